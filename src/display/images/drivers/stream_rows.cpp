/*
 * Reads rows of Sun raster, Impell and ERDAS images from the file held by the record's driver.
 * Uncompressed rows are fetched by offset and may come in any order; run-length Sun rows and
 * Impell rows go through a ForwardReader and must be asked for forwards, until imgRestartStream
 * begins again. The unpack functions turn the row buffer into sample views, some of which point
 * straight into that buffer and so last only until the next row. Unpacking is cut to the buffers'
 * sizes, and bytes missing from a buffer count as 0.
 */
#include "display/images/drivers/stream_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zor::images {
namespace {

constexpr std::size_t read_chunk = std::size_t{1} << 16;
constexpr std::int32_t little_endian_order = 0x4949;
constexpr std::uint64_t erdas_header_bytes = 128;

// Null when the record has no driver state or one of another type; the row functions then answer
// -1.
StreamSource* source_of(ImageRecord& record) {
  return dynamic_cast<StreamSource*>(record.driver.get());
}

std::size_t held(std::int64_t n, std::size_t room) {
  return n > 0 ? std::min(static_cast<std::size_t>(n), room) : 0;
}

std::uint32_t byte_at(std::span<const std::uint8_t> bytes, std::int64_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < bytes.size() ? bytes[static_cast<std::size_t>(i)]
                                                              : 0;
}

/// The `width`-byte value at byte `at`, little-endian when `little`, else big-endian.
std::uint32_t value_at(std::span<const std::uint8_t> bytes, std::int64_t at, int width,
                       bool little) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    // Bytes are taken from the most significant down: 0x12 0x34 gives 0x1234, or 0x3412 when
    // little.
    const std::uint32_t b = byte_at(bytes, at + (little ? width - 1 - i : i));
    v = (v << 8) | b;
  }
  return v;
}

/// Reads `count` bytes at `offset` into the front of the row buffer.
bool read_bytes(StreamSource& source, ImageRecord& record, std::uint64_t offset,
                std::int64_t count) {
  if (count < 0 || static_cast<std::uint64_t>(count) > record.rowBuffer.size()) return false;
  const auto bytes = std::span<char>(reinterpret_cast<char*>(record.rowBuffer.data()),
                                     static_cast<std::size_t>(count));
  return source.file.read_at(offset, bytes) == File::Read::ok;
}

/// Reads the stored bytes of a row at stream offset `at` and unpacks them.
int read_and_unpack(ImageRecord& record, std::int64_t at, std::int64_t count) {
  StreamSource* source = source_of(record);
  if (source == nullptr || at < 0) return -1;
  if (!read_bytes(*source, record, source->dataStart + static_cast<std::uint64_t>(at), count))
    return -1;
  // Counted from the start of the data, not of the file, and left unchanged when the read fails.
  record.reader.streamPosition = at + count;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

// Takes the next code from the stream. Byte 5 is a run of one 5; 128, 0 is a single 128; 128, 3, 7
// is four 7s. On success at least one byte is left in the run, so the loops that call this always
// move on.
bool next_run(ForwardReader& stream, RunState& runs) {
  std::uint8_t b = 0;
  if (!stream.next(b)) return false;
  runs.left = 1;
  runs.value = b;
  if (b != 128) return true;
  std::uint8_t n = 0;
  if (!stream.next(n)) return false;
  if (n == 0) return true;
  // 128, n, v with n of 1 or more: n + 1 bytes v, the pair 128, 1, v included.
  if (!stream.next(runs.value)) return false;
  runs.left = std::int64_t{n} + 1;
  return true;
}

// Each sample is put together from single bytes, so neither alignment nor the host's byte order
// matters. The row view points into samples and ends at the window or the vector's size, whichever
// is less.
template <class Sample>
void unpack_wide(ImageRecord& record, std::span<const std::uint8_t> bytes, bool little,
                 std::vector<Sample>& samples, std::span<Sample>& row) {
  constexpr int width = sizeof(Sample);
  const std::size_t n = held(record.windowColumns, samples.size());
  for (std::size_t j = 0; j < n; ++j)
    samples[j] =
        static_cast<Sample>(value_at(bytes, std::int64_t{width} * std::int64_t(j), width, little));
  row = std::span<Sample>(samples).first(n);
}

/// The row buffer from byte `offset` on, empty beyond it.
std::span<std::uint8_t> from(ImageRecord& record, std::int64_t offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) > record.rowBuffer.size()) return {};
  return std::span<std::uint8_t>(record.rowBuffer).subspan(static_cast<std::size_t>(offset));
}

void point_at_bytes(ImageRecord& record, std::int64_t offset) {
  const auto bytes = from(record, offset);
  record.sampleRow8 = bytes.first(held(record.windowColumns, bytes.size()));
}

bool little_endian(const ImageRecord& record) { return record.byteOrder == little_endian_order; }

std::array<std::int64_t, 3> band_offsets(const ImageRecord& record) {
  return {record.redBandOffset + record.windowByteOffset,
          record.greenBandOffset + record.windowByteOffset,
          record.blueBandOffset + record.windowByteOffset};
}

}  // namespace

// Loads the next chunk of at most 65536 bytes. position_ is where the following chunk starts, so
// it moves only after a good read; after a failed one the emptied buffer makes the next call try
// the same place.
bool ForwardReader::refill() {
  const std::uint64_t size = file_->size();
  if (position_ >= size) return false;
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(read_chunk, size - position_));
  buffer_.resize(n);
  at_ = 0;
  if (file_->read_at(position_, buffer_) != File::Read::ok) {
    buffer_.clear();
    return false;
  }
  position_ += n;
  return true;
}

bool ForwardReader::next(std::uint8_t& byte) {
  if (at_ >= buffer_.size() && !refill()) return false;
  byte = static_cast<std::uint8_t>(buffer_[at_++]);
  return true;
}

bool ForwardReader::read(std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (at_ >= buffer_.size() && !refill()) return false;
    const std::size_t n = std::min(bytes.size() - done, buffer_.size() - at_);
    std::memcpy(bytes.data() + done, buffer_.data() + at_, n);
    done += n;
    at_ += n;
  }
  return true;
}

bool ForwardReader::skip(std::uint64_t count) {
  const std::size_t buffered = buffer_.size() - at_;
  if (count <= buffered) {
    at_ += static_cast<std::size_t>(count);
    return true;
  }
  // position_ already lies past the buffered bytes, so only the rest is added: with 10 bytes
  // buffered, a skip of 25 moves it by 15. Landing exactly on the end of the file succeeds.
  position_ += count - buffered;
  buffer_.clear();
  at_ = 0;
  return position_ <= file_->size();
}

void imgRestartStream(ImageRecord& record) {
  StreamSource* source = source_of(record);
  if (source == nullptr) return;
  // Both parts start again together: a run left over from the old position would be written before
  // the first new byte.
  source->stream = ForwardReader(source->file, source->dataStart);
  source->runs = RunState{};
}

// Writes the decoded bytes from start on into target, dropping those before it. Decoding only goes
// forwards, so a start already passed is refused. From a fresh state with a run of 10, start 4 and
// a target of 3 bytes, 4 are dropped and 3 written; 3 stay in the run and decoded stands at 7.
bool sunDecodeRuns(ForwardReader& stream, RunState& runs, std::int64_t start,
                   std::span<std::uint8_t> target) {
  if (start < runs.decoded) return false;
  while (runs.decoded < start) {
    if (runs.left == 0 && !next_run(stream, runs)) return false;
    const std::int64_t n = std::min(runs.left, start - runs.decoded);
    runs.left -= n;
    runs.decoded += n;
  }
  std::size_t at = 0;
  while (at < target.size()) {
    if (runs.left == 0 && !next_run(stream, runs)) return false;
    const auto n = std::min(static_cast<std::size_t>(runs.left), target.size() - at);
    std::fill_n(target.begin() + static_cast<std::ptrdiff_t>(at), n, runs.value);
    at += n;
    runs.left -= static_cast<std::int64_t>(n);
    runs.decoded += static_cast<std::int64_t>(n);
  }
  return true;
}

int sunReadRow(ImageRecord& record, std::int32_t row) {
  return read_and_unpack(record, std::int64_t{row} * record.rowBytes + record.windowByteOffset,
                         record.windowBytes);
}

int sunReadRunRow(ImageRecord& record, std::int32_t row) {
  StreamSource* source = source_of(record);
  if (source == nullptr || record.windowBytes < 0 ||
      static_cast<std::uint64_t>(record.windowBytes) > record.rowBuffer.size())
    return -1;
  const auto window =
      std::span<std::uint8_t>(record.rowBuffer).first(static_cast<std::size_t>(record.windowBytes));
  if (!sunDecodeRuns(source->stream, source->runs,
                     std::int64_t{row} * record.rowBytes + record.windowByteOffset, window))
    return -1;
  // Counts decoded bytes up to the end of the current run, not bytes of the file.
  record.reader.streamPosition = source->runs.decoded + source->runs.left;
  record.reader.runValue = source->runs.value;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

void sunUnpack1(ImageRecord& record) {
  const std::size_t n = held(record.windowColumns, record.sampleRows8.size());
  for (std::size_t j = 0; j < n; ++j) {
    const std::int64_t bit = record.windowBitOffset + std::int64_t(j);
    // The leftmost pixel is the high bit: bit 10 is in byte 1 and is shifted down by 5.
    record.sampleRows8[j] =
        static_cast<std::uint8_t>((byte_at(record.rowBuffer, bit / 8) >> (7 - bit % 8)) & 1U);
  }
  record.sampleRow8 = std::span<std::uint8_t>(record.sampleRows8).first(n);
}

void sunUnpack8(ImageRecord& record) { point_at_bytes(record, 0); }

void sunUnpack16(ImageRecord& record) {
  unpack_wide(record, record.rowBuffer, false, record.sampleRows16, record.sampleRow16);
}

void sunUnpack24(ImageRecord& record) {
  const std::size_t n = held(record.windowColumns, record.sampleRows32.size());
  for (std::size_t j = 0; j < n; ++j)
    record.sampleRows32[j] = value_at(record.rowBuffer, 3 * std::int64_t(j), 3, false);
  record.sampleRow32 = std::span<std::uint32_t>(record.sampleRows32).first(n);
}

void sunUnpack32(ImageRecord& record) {
  unpack_wide(record, record.rowBuffer, false, record.sampleRows32, record.sampleRow32);
}

// Impell rows differ in length, so earlier rows have to be stepped over one at a time: a two-byte
// pair count, then 4 bytes a pair, 12 for a count of 3. nextRow grows only after a whole row was
// passed.
int impellSkipRows(ImageRecord& record, std::int32_t row) {
  StreamSource* source = source_of(record);
  if (source == nullptr) return -1;
  while (record.reader.nextRow < row) {
    std::array<std::uint8_t, 2> count{};
    if (!source->stream.read(count) ||
        !source->stream.skip(4 * std::uint64_t{value_at(count, 0, 2, false)}))
      return -1;
    ++record.reader.nextRow;
  }
  return 0;
}

namespace {

/// Reads row `row`'s pairs and marks its set positions in `setBits`; false when it cannot.
bool read_impell_row(ImageRecord& record, StreamSource& source, std::int32_t row) {
  if (impellSkipRows(record, row) == -1) return false;
  std::array<std::uint8_t, 2> count{};
  if (!source.stream.read(count)) return false;
  const std::uint32_t pairs = value_at(count, 0, 2, false);
  ++record.reader.nextRow;
  // Bounds the pair count before the buffer is sized from it: 10 columns allow at most 5 pairs.
  if (std::int64_t{pairs} > record.columns / 2) return false;
  source.pairBytes.resize(4 * std::size_t{pairs});
  if (!source.stream.read(source.pairBytes)) return false;
  const auto columns = static_cast<std::size_t>(std::max(record.columns, 0));
  source.setBits.assign(columns, 0);
  for (std::size_t i = 0; i < pairs; ++i) {
    // A pair marks from its first position up to but not including its second: 3 and 7 set 3 to 6.
    // Both are cut to the number of columns, and an empty or reversed pair sets nothing.
    const std::size_t a =
        std::min<std::size_t>(value_at(source.pairBytes, 4 * i, 2, false), columns);
    const std::size_t b =
        std::min<std::size_t>(value_at(source.pairBytes, 4 * i + 2, 2, false), columns);
    if (a < b) std::fill(source.setBits.begin() + a, source.setBits.begin() + b, 1);
  }
  return true;
}

}  // namespace

int impellReadRow(ImageRecord& record, std::int32_t row) {
  StreamSource* source = source_of(record);
  if (source == nullptr || !read_impell_row(record, *source, row)) return -1;
  // Positions run from the right edge, so the window is mirrored: with 100 columns and first
  // column 10, offset 0 reads position 89. Anything outside the row is 0.
  const auto value = [&](std::int64_t offset) -> std::uint8_t {
    const std::int64_t p = record.columns - record.firstColumn - 1 - offset;
    return p >= 0 && p < record.columns ? source->setBits[static_cast<std::size_t>(p)] : 0;
  };
  // With a direct column map the values go straight to the index row, and sampleRow8 is left as it
  // was.
  if (record.directColumns && !record.columnMap.empty()) {
    const std::size_t n =
        std::min({held(record.outputColumns, record.indexRow.size()), record.columnMap.size()});
    for (std::size_t t = 0; t < n; ++t)
      record.indexRow[t] = value(record.columnMap[t]);
    return 0;
  }
  const std::size_t n = held(record.windowColumns, record.sampleRows8.size());
  for (std::size_t j = 0; j < n; ++j)
    record.sampleRows8[j] = value(std::int64_t(j));
  record.sampleRow8 = std::span<std::uint8_t>(record.sampleRows8).first(n);
  return 0;
}

// Describes the full row, not the window, and answers 1 on success. With 8 columns and positions 5
// to 7 set, the lengths are 3 and 5 and the values 0 and 1.
int impellReadRuns(ImageRecord& record, std::int32_t row, ImpellRuns& runs) {
  StreamSource* source = source_of(record);
  if (source == nullptr || !read_impell_row(record, *source, row)) return -1;
  runs = {};
  // From the left edge, position columns - 1, towards the right: set runs 0, gaps 1.
  for (std::int32_t c = 0; c < record.columns;) {
    const std::uint8_t set = source->setBits[static_cast<std::size_t>(record.columns - 1 - c)];
    std::int32_t end = c;
    while (end < record.columns &&
           source->setBits[static_cast<std::size_t>(record.columns - 1 - end)] == set)
      ++end;
    runs.lengths.push_back(end - c);
    runs.values.push_back(set != 0 ? 0 : 1);
    c = end;
  }
  // A row that is one single gap gets the value 0, as a fully set row does.
  if (record.columns > 0 && runs.lengths.size() == 1 && runs.values[0] == 1) runs.values[0] = 0;
  return 1;
}

// Fetches only the window's bytes of one band, which is why the erdasUnpackBand functions start at
// byte 0 of the buffer.
int erdasReadBandRow(ImageRecord& record, std::int32_t row) {
  return read_and_unpack(
      record, record.windowByteOffset + std::int64_t{row} * record.rowBytes + record.bandOffset,
      record.windowBytes);
}

// Fetches the whole row with all its bands; the erdasUnpackRow and erdasUnpackRgb functions then
// add the band and window offsets themselves.
int erdasReadRow(ImageRecord& record, std::int32_t row) {
  return read_and_unpack(record, std::int64_t{row} * record.rowBytes, record.rowBytes);
}

int erdasRead4BitRow(ImageRecord& record, std::int32_t row) {
  StreamSource* source = source_of(record);
  if (source == nullptr) return -1;
  // Rows are padded to an even number of samples, and two samples share a byte. With 5 columns,
  // row 1 and first column 1, first is 1 * 6 + 1 = 7, the high half of byte 3; a window of 4
  // samples then needs (1 + 4 + 1) / 2 = 3 bytes.
  const std::int64_t even = record.columns + record.columns % 2;
  const std::int64_t first = std::int64_t{row} * even + record.firstColumn;
  // Only the bytes the window spans, so that the last row's window ends inside the file.
  const std::int64_t count = (first % 2 + record.windowColumns + 1) / 2;
  if (!read_bytes(*source, record, erdas_header_bytes + static_cast<std::uint64_t>(first / 2),
                  count))
    return -1;
  imgUnpackNibbles(record, record.rowBuffer, first % 2 != 0, record.sampleRows8);
  record.sampleRow8 = std::span<std::uint8_t>(record.sampleRows8)
                          .first(held(record.windowColumns, record.sampleRows8.size()));
  return 0;
}

// The low half of a byte comes first: 0x21 0x43 gives 1, 2, 3, 4. With highFirst the first low
// half is passed over, giving 2, 3, 4.
void imgUnpackNibbles(const ImageRecord& record, std::span<const std::uint8_t> source,
                      bool highFirst, std::span<std::uint8_t> target) {
  const std::size_t n = held(record.windowColumns, target.size());
  const std::int64_t lead = highFirst ? 1 : 0;
  for (std::size_t j = 0; j < n; ++j) {
    const std::int64_t k = lead + std::int64_t(j);
    const std::uint32_t b = byte_at(source, k / 2);
    target[j] = static_cast<std::uint8_t>(k % 2 != 0 ? b >> 4 : b & 0xFU);
  }
}

void erdasUnpackBand4(ImageRecord& record) {
  imgUnpackNibbles(record, record.rowBuffer, record.windowBitOffset != 0, record.sampleRows8);
  record.sampleRow8 = std::span<std::uint8_t>(record.sampleRows8)
                          .first(held(record.windowColumns, record.sampleRows8.size()));
}
void erdasUnpackBand8(ImageRecord& record) { point_at_bytes(record, 0); }
void erdasUnpackBand16(ImageRecord& record) {
  unpack_wide(record, record.rowBuffer, little_endian(record), record.sampleRows16,
              record.sampleRow16);
}
void erdasUnpackBand32(ImageRecord& record) {
  unpack_wide(record, record.rowBuffer, little_endian(record), record.sampleRows32,
              record.sampleRow32);
}

void erdasUnpackRow4(ImageRecord& record) {
  imgUnpackNibbles(record, from(record, record.bandOffset + record.windowByteOffset),
                   record.windowBitOffset != 0, record.sampleRows8);
  record.sampleRow8 = std::span<std::uint8_t>(record.sampleRows8)
                          .first(held(record.windowColumns, record.sampleRows8.size()));
}
void erdasUnpackRow8(ImageRecord& record) {
  point_at_bytes(record, record.bandOffset + record.windowByteOffset);
}
void erdasUnpackRow16(ImageRecord& record) {
  unpack_wide(record, from(record, record.bandOffset + record.windowByteOffset),
              little_endian(record), record.sampleRows16, record.sampleRow16);
}
void erdasUnpackRow32(ImageRecord& record) {
  unpack_wide(record, from(record, record.bandOffset + record.windowByteOffset),
              little_endian(record), record.sampleRows32, record.sampleRow32);
}

void erdasUnpackRgb4(ImageRecord& record) {
  const auto offsets = band_offsets(record);
  for (std::size_t b = 0; b < 3; ++b) {
    auto& plane = record.planeBuffers8[b];
    imgUnpackNibbles(record, from(record, offsets[b]), record.windowBitOffset != 0, plane);
    record.planes8[b] =
        std::span<std::uint8_t>(plane).first(held(record.windowColumns, plane.size()));
  }
}
void erdasUnpackRgb8(ImageRecord& record) {
  const auto offsets = band_offsets(record);
  for (std::size_t b = 0; b < 3; ++b) {
    const auto bytes = from(record, offsets[b]);
    // The 8-bit planes are views of the row buffer itself; the 4-bit and 16-bit versions need
    // plane buffers of their own to expand into.
    record.planes8[b] = bytes.first(held(record.windowColumns, bytes.size()));
  }
}
void erdasUnpackRgb16(ImageRecord& record) {
  const auto offsets = band_offsets(record);
  for (std::size_t b = 0; b < 3; ++b)
    unpack_wide(record, from(record, offsets[b]), little_endian(record), record.planeBuffers16[b],
                record.planes16[b]);
}

void imgReverseBits(std::span<std::uint8_t> bytes) {
  // Built once at compile time; 0x06 becomes 0x60, and reversing twice restores the byte.
  static constexpr auto table = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) {
      unsigned r = 0;
      for (unsigned bit = 0; bit < 8; ++bit)
        r |= ((v >> bit) & 1U) << (7 - bit);
      t[v] = static_cast<std::uint8_t>(r);
    }
    return t;
  }();
  for (auto& b : bytes)
    b = table[b];
}

// Rounds a depth up to the sample size that stores it: 12 gives 16, 24 gives 32, and 33 gives -1.
int imgStorageBits(std::int32_t bits) {
  if (bits <= 8) return 8;
  if (bits <= 16) return 16;
  return bits <= 32 ? 32 : -1;
}

void imgMapBytes16(std::span<const std::uint16_t> table, std::span<const std::uint8_t> indexes,
                   std::span<std::uint16_t> target, std::size_t n) {
  // The shortest of the three lengths wins, so neither span is overrun; an index beyond the table
  // maps to 0.
  n = std::min({n, indexes.size(), target.size()});
  for (std::size_t i = 0; i < n; ++i)
    target[i] = indexes[i] < table.size() ? table[indexes[i]] : 0;
}

}  // namespace zor::images
