/*
 * Fetches one stored image row into the record's row buffer and decodes it into a sample row or
 * three colour planes. File readers seek by the difference between the wanted offset and
 * reader.filePosition, so that shared count must be reset before a drawing's first row. Each
 * reader ends by calling the record's unpack slot, so 0 means the samples are ready too. Unpackers
 * decode through gather and sample_at, except that 8-bit single bands are used where they lie;
 * stretched and class forms then rework the plain result in place.
 */
#include "display/images/rows/band_rows.h"

#include <algorithm>
#include <cmath>

#include "raster/user_formats/drivers.h"

namespace zor::images {
namespace {

constexpr std::int32_t little_endian = 0x4949;

bool little(const ImageRecord& record) { return record.byteOrder == little_endian; }

/// Moves the file forward (or back) from where the last read ended to `target`, then reads
/// `count` bytes into the row buffer at `at`; false for a failed seek or a short read.
bool read_at(ImageRecord& record, std::int64_t target, std::size_t at, std::int64_t count) {
  if (!record.file || count < 0 || at + static_cast<std::size_t>(count) > record.rowBuffer.size())
    return false;
  // Seeks are relative, so offsets count from where the file stood when filePosition was set to 0.
  // After 20 bytes read at 310 the count is 330, and a next target of 410 moves the file by 80.
  if (fseeko(record.file.get(), target - record.reader.filePosition, SEEK_CUR) != 0) return false;
  const auto n = static_cast<std::size_t>(count);
  if (std::fread(record.rowBuffer.data() + at, 1, n, record.file.get()) != n) return false;
  record.reader.filePosition = target + count;
  return true;
}

int unpacked(ImageRecord& record) {
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

/// The owned row that samples of a depth are written to, made current.
template <int Depth>
auto& sample_row(ImageRecord& record) {
  if constexpr (Depth <= 8) {
    record.sampleRow8 = record.sampleRows8;
    return record.sampleRows8;
  } else if constexpr (Depth == 16) {
    record.sampleRow16 = record.sampleRows16;
    return record.sampleRows16;
  } else {
    record.sampleRow32 = record.sampleRows32;
    return record.sampleRows32;
  }
}

template <int Depth>
auto& plane_row(ImageRecord& record, int band) {
  if constexpr (Depth <= 8) {
    record.planes8[band] = record.planeBuffers8[band];
    return record.planeBuffers8[band];
  } else if constexpr (Depth == 16) {
    record.planes16[band] = record.planeBuffers16[band];
    return record.planeBuffers16[band];
  } else {
    record.planes32[band] = record.planeBuffers32[band];
    return record.planeBuffers32[band];
  }
}

/// Writes `windowColumns` samples (at most what `target` holds): element first + j x step.
template <int Depth, class Target>
void gather(std::span<const std::uint8_t> source, std::int64_t first, std::int64_t step,
            bool little_order, std::int32_t columns, Target& target) {
  // The count is cut to the target, and a negative one becomes 0. On the source side sample_at
  // answers 0 beyond the end, so a short row gives zero samples and not a failure.
  const std::size_t n = std::min<std::size_t>(std::max(columns, 0), target.size());
  using Value = typename Target::value_type;
  for (std::size_t j = 0; j < n; ++j)
    target[j] = static_cast<Value>(
        sample_at<Depth>(source, first + static_cast<std::int64_t>(j) * step, little_order));
}

std::span<const std::uint8_t> bytes_from(const ImageRecord& record, std::int64_t offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) > record.rowBuffer.size()) return {};
  return std::span<const std::uint8_t>(record.rowBuffer).subspan(static_cast<std::size_t>(offset));
}

/// The first window sample within the window's first byte.
template <int Depth>
std::int64_t first_in_byte(const ImageRecord& record) {
  // With 4-bit samples a bit offset of 4 starts at sample 1; from 8 bits up the offset is not
  // used.
  return Depth < 8 ? record.windowBitOffset / Depth : 0;
}

std::array<std::int64_t, 3> band_offsets(const ImageRecord& record) {
  return {record.redBandOffset, record.greenBandOffset, record.blueBandOffset};
}

}  // namespace

template <int Depth>
std::uint32_t sample_at(std::span<const std::uint8_t> bytes, std::int64_t index, bool little) {
  // The byte with the sample's last bit must exist: 16-bit sample 3 ends in byte (48 + 15) / 8 =
  // 7, so it needs 8 bytes.
  if (index < 0 || (index * Depth + Depth - 1) / 8 >= static_cast<std::int64_t>(bytes.size()))
    return 0;
  if constexpr (Depth == 1) {
    return (bytes[index / 8] >> (7 - index % 8)) & 1U;
  } else if constexpr (Depth == 4) {
    return index % 2 == 0 ? bytes[index / 2] >> 4 : bytes[index / 2] & 0x0FU;
  } else if constexpr (Depth == 8) {
    return bytes[index];
  } else {
    constexpr int width = Depth / 8;
    const std::size_t at = static_cast<std::size_t>(index) * width;
    std::uint32_t value = 0;
    for (int k = 0; k < width; ++k) {
      // Bytes are taken from the most significant down: 12 34 (hex) gives 0x1234 in big-endian
      // order and 0x3412 when `little`.
      const std::uint32_t byte = bytes[at + (little ? width - 1 - k : k)];
      value = (value << 8) | byte;
    }
    return value;
  }
}

int imgReadBandRow(ImageRecord& record, std::int32_t row) {
  // Only the window's part of the row is read, so buffer byte 0 is the window's first byte; the
  // unpacker paired with this reader must index from there, as unpack_band does.
  const std::int64_t target = row * record.rowBytes + record.windowByteOffset;
  if (!read_at(record, target, 0, record.windowBytes)) return -1;
  return unpacked(record);
}

int imgReadRow(ImageRecord& record, std::int32_t row) {
  if (!read_at(record, row * record.rowBytes, 0, record.rowBytes)) return -1;
  return unpacked(record);
}

int imgReadBsqRow(ImageRecord& record, std::int32_t row) {
  const std::int64_t first = row * record.rowBytes;
  // Distance between the same row in two planes. With 10 rows of 100 bytes and a gap of 20 it is
  // 900 + 20 + 100 = 1020, so row 3 is read at 300, 1320 and 2340 and lands at 0, 100 and 200.
  const std::int64_t plane =
      (record.rows - std::int64_t{1}) * record.rowBytes + record.bandGapBytes + record.rowBytes;
  for (std::int32_t band = 0; band < record.bands; ++band) {
    const auto at = static_cast<std::size_t>(band * record.rowBytes);
    if (!read_at(record, first + band * plane, at, record.rowBytes)) return -1;
  }
  // The next row of the first plane follows directly.
  if (fseeko(record.file.get(), first + record.rowBytes - record.reader.filePosition, SEEK_CUR) !=
      0)
    return -1;
  // The count must follow the extra seek, or the next relative move would start from the end of
  // the last plane's row.
  record.reader.filePosition = first + record.rowBytes;
  return unpacked(record);
}

// The driver is looked up by the record's imageType and fills rowBuffer itself, so filePosition
// plays no part here; an unknown type or a driver without a row reader is a failed read.
int imgReadUdfRow(ImageRecord& record, std::int32_t row) {
  const raster::UdfDriver* driver = raster::imgUdfByCode(record.imageType);
  if (driver == nullptr || driver->read_row == nullptr ||
      driver->read_row(row, record.rowBuffer) != Status::ok)
    return -1;
  return unpacked(record);
}

template <int Depth>
void unpack_band(ImageRecord& record) {
  // 8-bit samples need no decoding, so sampleRow8 refers to rowBuffer itself: it holds only until
  // the next read, and a change made through it changes the buffer.
  if constexpr (Depth == 8) {
    const std::size_t n =
        std::min<std::size_t>(std::max(record.windowColumns, 0), record.rowBuffer.size());
    record.sampleRow8 = std::span<std::uint8_t>(record.rowBuffer).first(n);
  } else {
    gather<Depth>(record.rowBuffer, first_in_byte<Depth>(record), 1, little(record),
                  record.windowColumns, sample_row<Depth>(record));
  }
}

// Samples of the bands alternate, so the step is the band count: with 3 bands, firstColumn 10 and
// bandOffset 1 the samples taken are 31, 34, 37 and on, counted from the start of the stored row.
template <int Depth>
void unpack_pixel_band(ImageRecord& record) {
  gather<Depth>(record.rowBuffer,
                std::int64_t{record.bands} * record.firstColumn + record.bandOffset, record.bands,
                little(record), record.windowColumns, sample_row<Depth>(record));
}

// The band offsets are byte distances here, each moved on by windowByteOffset; unpack_rgb_pixels
// uses the same fields as sample numbers within a pixel.
template <int Depth>
void unpack_rgb_line(ImageRecord& record) {
  const auto offsets = band_offsets(record);
  for (int b = 0; b < 3; ++b)
    gather<Depth>(bytes_from(record, offsets[b] + record.windowByteOffset),
                  first_in_byte<Depth>(record), 1, little(record), record.windowColumns,
                  plane_row<Depth>(record, b));
}

// Computes (sample - low) x scale, cut toward zero and then to the low byte, so it wraps and does
// not clamp. With low 100 and scale 0.5, sample 300 gives 100 and sample 700 gives 300, stored as
// 44.
template <int Depth>
void unpack_rgb_line_stretched(ImageRecord& record) {
  unpack_rgb_line<Depth>(record);
  const ColourTable& t = record.colourTable;
  for (int b = 0; b < 3; ++b) {
    // A band with scale 0 keeps its raw samples instead of becoming all zero.
    if (t.bandStretchScale[b] == 0) continue;
    auto& plane = plane_row<Depth>(record, b);
    const std::size_t n = std::min<std::size_t>(std::max(record.windowColumns, 0), plane.size());
    for (std::size_t j = 0; j < n; ++j) {
      const float v = (static_cast<float>(plane[j]) - static_cast<float>(t.bandStretchLow[b])) *
                      t.bandStretchScale[b];
      plane[j] = static_cast<std::uint8_t>(static_cast<std::int64_t>(v) & 0xFF);
    }
  }
}

template <int Depth>
void unpack_rgb_pixels(ImageRecord& record) {
  const auto offsets = band_offsets(record);
  for (int b = 0; b < 3; ++b)
    gather<Depth>(record.rowBuffer, std::int64_t{record.bands} * record.firstColumn + offsets[b],
                  record.bands, little(record), record.windowColumns, plane_row<Depth>(record, b));
}

template <int Depth>
void unpack_udf(ImageRecord& record) {
  gather<Depth>(record.rowBuffer, record.firstColumn, 1, little(record), record.windowColumns,
                sample_row<Depth>(record));
}

template <int Depth>
void unpack_udf_classes(ImageRecord& record) {
  unpack_udf<Depth>(record);
  const ColourTable& t = record.colourTable;
  if (t.count == 0) return;
  auto& row = sample_row<Depth>(record);
  const std::size_t n = std::min<std::size_t>(std::max(record.windowColumns, 0), row.size());
  using Value = typename std::remove_reference_t<decltype(row)>::value_type;
  for (std::size_t j = 0; j < n; ++j) {
    const std::int64_t v = row[j];
    // With a range of 10 to 20, 15 becomes 5 and 21 becomes 0; 10 becomes 0 as well, the same as a
    // value out of range.
    row[j] = v < t.minValue || v > t.maxValue ? Value{0} : static_cast<Value>(v - t.minValue);
  }
}

template <int Depth>
void unpack_udf_stretched(ImageRecord& record) {
  unpack_udf<Depth>(record);
  const ColourTable& t = record.colourTable;
  if (t.stretchScale == 0) return;
  auto& row = sample_row<Depth>(record);
  const std::size_t n = std::min<std::size_t>(std::max(record.windowColumns, 0), row.size());
  using Value = typename std::remove_reference_t<decltype(row)>::value_type;
  for (std::size_t j = 0; j < n; ++j) {
    const float v =
        (static_cast<float>(row[j]) - static_cast<float>(t.stretchLow)) * t.stretchScale;
    // Passing through a 64-bit integer lets a result outside the element's range wrap to its
    // width; converting such a float straight to a narrower integer is undefined in C++.
    row[j] = static_cast<Value>(static_cast<std::int64_t>(v));
  }
}

// Templates are defined here and only declared in the header, so each depth used elsewhere, such
// as by the header's imgUnpack constants, needs its line here or the program will not link.
template std::uint32_t sample_at<1>(std::span<const std::uint8_t>, std::int64_t, bool);
template std::uint32_t sample_at<4>(std::span<const std::uint8_t>, std::int64_t, bool);
template std::uint32_t sample_at<8>(std::span<const std::uint8_t>, std::int64_t, bool);
template std::uint32_t sample_at<16>(std::span<const std::uint8_t>, std::int64_t, bool);
template std::uint32_t sample_at<32>(std::span<const std::uint8_t>, std::int64_t, bool);
template void unpack_band<1>(ImageRecord&);
template void unpack_band<4>(ImageRecord&);
template void unpack_band<8>(ImageRecord&);
template void unpack_band<16>(ImageRecord&);
template void unpack_band<32>(ImageRecord&);
template void unpack_pixel_band<4>(ImageRecord&);
template void unpack_pixel_band<8>(ImageRecord&);
template void unpack_pixel_band<16>(ImageRecord&);
template void unpack_pixel_band<32>(ImageRecord&);
template void unpack_rgb_line<4>(ImageRecord&);
template void unpack_rgb_line<8>(ImageRecord&);
template void unpack_rgb_line<16>(ImageRecord&);
template void unpack_rgb_line<32>(ImageRecord&);
template void unpack_rgb_line_stretched<16>(ImageRecord&);
template void unpack_rgb_line_stretched<32>(ImageRecord&);
template void unpack_rgb_pixels<4>(ImageRecord&);
template void unpack_rgb_pixels<8>(ImageRecord&);
template void unpack_rgb_pixels<16>(ImageRecord&);
template void unpack_rgb_pixels<32>(ImageRecord&);
template void unpack_udf<1>(ImageRecord&);
template void unpack_udf<4>(ImageRecord&);
template void unpack_udf<8>(ImageRecord&);
template void unpack_udf<16>(ImageRecord&);
template void unpack_udf<32>(ImageRecord&);
template void unpack_udf_classes<1>(ImageRecord&);
template void unpack_udf_classes<4>(ImageRecord&);
template void unpack_udf_classes<8>(ImageRecord&);
template void unpack_udf_classes<16>(ImageRecord&);
template void unpack_udf_classes<32>(ImageRecord&);
template void unpack_udf_stretched<16>(ImageRecord&);
template void unpack_udf_stretched<32>(ImageRecord&);

void imgWiden8(std::span<const std::uint8_t> source, std::span<std::uint32_t> target,
               std::size_t n) {
  n = std::min({n, source.size(), target.size()});
  std::copy_n(source.begin(), n, target.begin());
}

void imgWiden16(std::span<const std::uint16_t> source, std::span<std::uint32_t> target,
                std::size_t n) {
  n = std::min({n, source.size(), target.size()});
  std::copy_n(source.begin(), n, target.begin());
}

namespace {

/// Values of `Bits` bits packed into words from the most significant end.
template <int Bits, class Target>
void split_high_first(std::span<const std::uint32_t> source, Target target, std::size_t n) {
  constexpr std::size_t per_word = 32 / Bits;
  n = std::min({n, target.size(), source.size() * per_word});
  for (std::size_t k = 0; k < n; ++k) {
    // For 4 bits, values 0 to 7 come from shifts 28 down to 0, so 0x12345678 splits into 1, 2, 3
    // and on to 8.
    const int shift = 32 - Bits * static_cast<int>(k % per_word + 1);
    target[k] = static_cast<typename Target::value_type>((source[k / per_word] >> shift) &
                                                         ((1U << Bits) - 1));
  }
}

/// Values of `Bits` bits in 96-bit groups of three words, the first word the lowest bits.
template <int Bits, class Target>
void split_groups(std::span<const std::uint32_t> source, Target target, std::size_t n) {
  constexpr std::size_t per_group = 96 / Bits;
  // Only whole groups count: 5 words hold one group, thus 16 values of 6 bits or 8 of 12, and the
  // last two words are left.
  n = std::min({n, target.size(), source.size() / 3 * per_group});
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t group = k / per_group * 3;
    const std::size_t bit = (k % per_group) * Bits;
    std::uint64_t value = source[group + bit / 32] >> (bit % 32);
    // A value can straddle two words: 6-bit value 5 starts at bit 30, takes 2 bits there and 4
    // from the next word, shifted up by 2. Both widths divide 96, so no value crosses into another
    // group.
    if (bit % 32 + Bits > 32)
      value |= std::uint64_t{source[group + bit / 32 + 1]} << (32 - bit % 32);
    target[k] = static_cast<typename Target::value_type>(value & ((1U << Bits) - 1));
  }
}

}  // namespace

void imgSplit2(std::span<const std::uint32_t> source, std::span<std::uint8_t> target,
               std::size_t n) {
  split_high_first<2>(source, target, n);
}
void imgSplit4(std::span<const std::uint32_t> source, std::span<std::uint8_t> target,
               std::size_t n) {
  split_high_first<4>(source, target, n);
}
void imgSplit6(std::span<const std::uint32_t> source, std::span<std::uint8_t> target,
               std::size_t n) {
  split_groups<6>(source, target, n);
}
void imgSplit12(std::span<const std::uint32_t> source, std::span<std::uint16_t> target,
                std::size_t n) {
  split_groups<12>(source, target, n);
}

}  // namespace zor::images
