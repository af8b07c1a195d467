/*
 * Stores an image as a run of graphics-file records and plays it back row by row through the image
 * record. The writers funnel into CPWRIT, and the readers go through `read` or `expect`, so a
 * record of the wrong kind or length stops the caller. Opening takes the size, the colour kind
 * and, for kinds 1 and 2, three colour planes, which leaves the channel at the first row record.
 * From there rows come only in file order, counted by `reader.nextRow`, and closing runs on to the
 * end record so that whatever follows the image can be read next.
 */
#include "display/images/drivers/graphics_images.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>

#include "display/images/record/allocation.h"
#include "platform/vkgridio/rows/compressed_rows.h"

namespace zor::images {
namespace {

/// The most words a record can hold: two counts of 16 bits.
constexpr std::size_t largest_record = 2 * 65535;
// A colour plane is one record of integers, and a record counts its integers in 16 bits.
constexpr std::int32_t most_colours = 65535;
/// A row record holds at most 65535 integers, whose bytes code at most 129 values for every two.
constexpr std::int32_t widest_coded_row = 65535 * 4 / 2 * 129;
// The length is given because the text ends in a NUL that belongs to the marker; without it the
// view would stop at 10 characters.
constexpr std::string_view drape_text{"DRAPEIMAGE\0", 11};
/// Image records carry no points, so the box they widen is never asked.
constexpr PageBox any_page{-9.99e9F, -9.99e9F, 9.99e9F, 9.99e9F};

// One buffer shared by every caller and kept between calls. The words of one read must be used or
// copied before the next routine that calls this, so it suits neither nested reads nor several
// threads.
std::span<GraphicsWord> scratch() {
  static std::vector<GraphicsWord> words(largest_record);
  return words;
}

// Reinterprets the bits, with no numeric conversion: a word of all ones is -1.
std::int32_t as_int(GraphicsWord w) { return std::bit_cast<std::int32_t>(w); }
double as_real(GraphicsWord w) { return std::bit_cast<float>(w); }

// Packs the integers first and the reals after them, the order in which the counts describe them.
// Reals are narrowed to 32-bit floats, so coefficients and boxes come back with about seven
// significant digits.
int write(ImageRecordCode code, std::span<const std::int32_t> ints, std::span<const double> reals) {
  std::vector<GraphicsWord> data;
  data.reserve(ints.size() + reals.size());
  for (const std::int32_t v : ints)
    data.push_back(std::bit_cast<GraphicsWord>(v));
  for (const double v : reals)
    data.push_back(std::bit_cast<GraphicsWord>(static_cast<float>(v)));
  const GraphicsRecord record{static_cast<std::int32_t>(code),
                              static_cast<std::int32_t>(ints.size()),
                              static_cast<std::int32_t>(reals.size())};
  return CPWRIT(record, data, any_page) == Status::ok ? 1 : -1;
}

// Writes words that are already packed, counted as reals. Text must go this way, because passing
// it through `double` and `float` could change its bits.
int write_words(ImageRecordCode code, std::span<const GraphicsWord> reals) {
  const GraphicsRecord record{static_cast<std::int32_t>(code), 0,
                              static_cast<std::int32_t>(reals.size())};
  return CPWRIT(record, reals, any_page) == Status::ok ? 1 : -1;
}

/// The next record into `buffer`, which it must fit; nothing when it cannot be read.
std::optional<GraphicsRecord> read(GraphicsChannel channel, std::span<GraphicsWord> buffer) {
  auto record = CPREAD(channel, buffer);
  if (!record) return std::nullopt;
  return *record;
}

/// The next record, which must be `code` with exactly these counts; its words in `buffer`.
bool expect(GraphicsChannel channel, ImageRecordCode code, std::int32_t ints, std::int32_t reals,
            std::span<GraphicsWord> buffer) {
  // The record is consumed even when it turns out to be the wrong one; a caller that wants to look
  // at it again must save the position first, as imgReadWorldRecord does.
  const auto record = read(channel, buffer);
  return record && record->kind == static_cast<std::int32_t>(code) && record->integers == ints &&
         record->reals == reals;
}

// Takes the most significant byte of each word first, the inverse of the packing in
// imgWriteDrapeMarker and independent of the machine's byte order: 0x44524150 gives "DRAP".
std::array<char, 24> bytes_of(std::span<const GraphicsWord, 6> words) {
  std::array<char, 24> bytes{};
  for (std::size_t i = 0; i < 24; ++i)
    bytes[i] = static_cast<char>((words[i / 4] >> (24 - 8 * (i % 4))) & 0xFFU);
  return bytes;
}

/// The reader's words, and the values of the window's columns.
struct GraphicsState : DriverState {
  std::vector<GraphicsWord> words;
  // Allocated only for packed images, at four bytes for each entry of `words`.
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> values;
};

// Null when the record has no driver state or holds that of another driver.
GraphicsState* state_of(ImageRecord& record) {
  return dynamic_cast<GraphicsState*>(record.driver.get());
}

/// Reads row records up to row `row`; the last one's words in the state; false when one fails.
bool read_row_words(ImageRecord& record, GraphicsState& state, std::int32_t row,
                    std::int32_t& count) {
  const GraphicsChannel channel{record.handle};
  // Reads at least one record, then goes on until `row` has been passed. With nextRow 0 and row 2
  // it reads three records and leaves nextRow at 3. The channel never moves back, so rows must be
  // asked for in rising order.
  do {
    if (imgReadRowRecord(
            channel,
            std::span(reinterpret_cast<std::int32_t*>(state.words.data()), state.words.size()),
            count) != 1)
      return false;
  } while (record.reader.nextRow++ < row);
  return true;
}

// Copies the window's part of a full row into the record. The count is the least of the window's
// width, the room in `sampleRows32` and the columns left after the first one; a window that starts
// beyond the row yields an empty `sampleRow32`.
void window_values(ImageRecord& record, std::span<const std::int32_t> row) {
  const auto first = static_cast<std::size_t>(std::max(record.firstColumn, 0));
  const std::size_t stored = first < row.size() ? row.size() - first : 0;
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(record.windowColumns, 0)),
                                  record.sampleRows32.size(), stored});
  for (std::size_t j = 0; j < n; ++j)
    record.sampleRows32[j] = static_cast<std::uint32_t>(row[first + j]);
  record.sampleRow32 = std::span<std::uint32_t>(record.sampleRows32).first(n);
}

// Clearing the handle makes a second close do nothing; otherwise it would run on through the
// records of a later image.
void skip_to_end(ImageRecord& record) {
  if (record.handle > 0) (void)imgSkipToEndRecord(GraphicsChannel{record.handle});
  record.handle = 0;
}

// For this image type the band argument carries the number of the graphics channel, and the path
// is not used.
int open_graphics(ImageRecord& record, std::string_view, std::int32_t band, std::int32_t kind,
                  std::int32_t) {
  return imgOpenGraphicsImage(record, band, kind);
}

}  // namespace

int imgWriteWorldRecord(const WorldCoefficients& m) { return write(ImageRecordCode::world, {}, m); }

// The marker has the same code and the same six reals as true coefficients, so only its bytes tell
// them apart. The 11 characters fill the first three words, the rest staying zero.
int imgWriteDrapeMarker() {
  std::array<GraphicsWord, 6> words{};
  for (std::size_t i = 0; i < drape_text.size(); ++i)
    words[i / 4] |= GraphicsWord{static_cast<unsigned char>(drape_text[i])} << (24 - 8 * (i % 4));
  return write_words(ImageRecordCode::world, words);
}

int imgReadWorldRecord(GraphicsChannel channel, WorldCoefficients& m) {
  // The position is taken before reading, so that a record of another kind can be given back to
  // the channel.
  const auto position = CPPOS(channel);
  if (!position) return -1;
  const auto words = scratch();
  const auto record = read(channel, words);
  if (!record) return -1;
  if (record->kind != static_cast<std::int32_t>(ImageRecordCode::world))
    return CPREW(channel, *position) == Status::ok ? -2 : -1;
  if (record->integers != 0 || record->reals != 6) return -1;
  // The marker is looked for before the words are taken as numbers, and `m` is changed only when
  // the answer is 1.
  const auto bytes = bytes_of(words.first<6>());
  if (std::string_view(bytes.data(), drape_text.size()) == drape_text) return 2;
  for (std::size_t i = 0; i < m.size(); ++i)
    m[i] = as_real(words[i]);
  return 1;
}

int imgWriteBoxRecord(const ImageBox& box) { return write(ImageRecordCode::box, {}, box); }

int imgReadBoxRecord(GraphicsChannel channel, ImageBox& box) {
  std::array<GraphicsWord, 4> words{};
  if (!expect(channel, ImageRecordCode::box, 0, 4, words)) return -1;
  for (std::size_t i = 0; i < box.size(); ++i)
    box[i] = as_real(words[i]);
  return 1;
}

int imgWriteSizeRecord(std::int32_t rows, std::int32_t columns) {
  return write(ImageRecordCode::size, std::array{rows, columns}, {});
}

int imgReadSizeRecord(GraphicsChannel channel, std::int32_t& rows, std::int32_t& columns) {
  std::array<GraphicsWord, 2> words{};
  if (!expect(channel, ImageRecordCode::size, 2, 0, words)) return -1;
  rows = as_int(words[0]);
  columns = as_int(words[1]);
  // Both sides are already stored when a size below 1 is refused, so they mean nothing after -1.
  return rows >= 1 && columns >= 1 ? 1 : -1;
}

int imgWriteColourKindRecord(std::int32_t kind, std::int32_t count) {
  return write(ImageRecordCode::colour_kind, std::array{kind, count}, {});
}

int imgReadColourKindRecord(GraphicsChannel channel, std::int32_t& kind, std::int32_t& count) {
  std::array<GraphicsWord, 2> words{};
  if (!expect(channel, ImageRecordCode::colour_kind, 2, 0, words)) return -1;
  kind = as_int(words[0]);
  count = as_int(words[1]);
  return 1;
}

int imgWriteColourRecords(std::span<const std::uint8_t> red, std::span<const std::uint8_t> green,
                          std::span<const std::uint8_t> blue) {
  for (const auto plane : {red, green, blue}) {
    const std::vector<std::int32_t> values(plane.begin(), plane.end());
    if (write(ImageRecordCode::colours, values, {}) != 1) return -1;
  }
  return 1;
}

int imgReadColourRecords(GraphicsChannel channel, std::span<std::uint8_t> red,
                         std::span<std::uint8_t> green, std::span<std::uint8_t> blue) {
  // The red plane sets the expected length; a green or blue span of another size fails before its
  // record is read.
  std::vector<GraphicsWord> words(red.size());
  for (const auto plane : {red, green, blue}) {
    if (plane.size() != words.size() || !expect(channel, ImageRecordCode::colours,
                                                static_cast<std::int32_t>(words.size()), 0, words))
      return -1;
    // Stored integers are clamped, not cut to their low byte: 300 becomes 255 and -5 becomes 0.
    std::ranges::transform(words, plane.begin(), [](GraphicsWord w) {
      return static_cast<std::uint8_t>(std::clamp(as_int(w), 0, 255));
    });
  }
  return 1;
}

int imgWriteRowRecord(std::span<const std::int32_t> values) {
  return write(ImageRecordCode::row, values, {});
}

int imgReadRowRecord(GraphicsChannel channel, std::span<std::int32_t> buffer, std::int32_t& count) {
  // Reads straight into the caller's integers, sparing a copy of each row.
  const auto words =
      std::span(reinterpret_cast<GraphicsWord*>(buffer.data()), buffer.size());  // same width
  const auto record = read(channel, words);
  if (!record || record->kind != static_cast<std::int32_t>(ImageRecordCode::row) ||
      record->reals != 0 || record->integers < 0 ||
      static_cast<std::size_t>(record->integers) > buffer.size())
    return -1;
  count = record->integers;
  return 1;
}

// Writes two records of the same code: the pair (j, k), then the reals. Here k is half the number
// of reals rounded down, so 7 reals give k = 3 and six are written.
int imgWriteDrapePart(std::int32_t j, std::span<const double> reals) {
  const auto k = static_cast<std::int32_t>(reals.size() / 2);
  if (write(ImageRecordCode::drape_part, std::array{j, k}, {}) != 1) return -1;
  return write(ImageRecordCode::drape_part, {}, reals.first(2 * std::size_t(k)));
}

int imgReadDrapePart(GraphicsChannel channel, std::int32_t& j, std::int32_t& k,
                     std::vector<double>& reals) {
  std::array<GraphicsWord, 2> pair{};
  if (!expect(channel, ImageRecordCode::drape_part, 2, 0, pair)) return -1;
  j = as_int(pair[0]);
  k = as_int(pair[1]);
  // Checked before k is used, as it comes from the file: this keeps the scratch slice inside its
  // buffer and 2 * k within 32 bits.
  if (k < 0 || 2 * std::size_t(k) > largest_record) return -1;
  const auto words = scratch().first(2 * std::size_t(k));
  if (!expect(channel, ImageRecordCode::drape_part, 0, 2 * k, words)) return -1;
  reals.resize(words.size());
  std::ranges::transform(words, reals.begin(), as_real);
  return 1;
}

int imgWriteEndRecord() { return write(ImageRecordCode::end, std::array{0}, {}); }

// A failed read ends the loop with -1, so a file without an end record does not hold it up
// forever.
int imgSkipToEndRecord(GraphicsChannel channel) {
  const auto words = scratch();
  for (;;) {
    const auto record = read(channel, words);
    if (!record) return -1;
    if (record->kind == static_cast<std::int32_t>(ImageRecordCode::end)) return 1;
  }
}

int imgWriteTrailerRecord(const ImageBox& box) { return write(ImageRecordCode::trailer, {}, box); }

int imgOpenGraphicsImage(ImageRecord& record, std::int32_t channel, std::int32_t) {
  // Set before anything can fail, so that closing the record can still find the channel.
  record.handle = channel;
  record.imageType = graphics_file_image;
  const GraphicsChannel from{channel};
  if (imgReadSizeRecord(from, record.rows, record.columns) != 1 ||
      record.columns > widest_coded_row)
    return -1;
  record.bitsPerSample = 32;
  const auto columns = static_cast<std::size_t>(record.columns);
  (void)gridio::UpdateCompBuffer(2 * std::int64_t{record.columns} + 4);
  // Four bytes for each of 2 * columns + 4 words: 100 columns give 204 words and 816 bytes.
  record.rowBytes = 8 * std::int64_t{record.columns} + 16;
  auto state = std::make_unique<GraphicsState>();
  // A row record holds at most the words of an uncompressed row and the filling of a stream.
  if (!allocate(state->words, std::min<std::size_t>(2 * columns + 4, 65535)) ||
      !allocate(state->values, columns))
    return -1;
  // The reference stays good after the move below, since only the ownership of the state passes to
  // the record.
  GraphicsState& s = *state;
  record.driver = std::move(state);
  ColourTable& t = record.colourTable;
  t.count = 0;
  t.stretchScale = 0;
  std::int32_t kind = 0, count = 0;
  if (imgReadColourKindRecord(from, kind, count) != 1 || kind < 0 || kind > 2) return -1;
  t.kind = static_cast<ColourKind>(kind);
  // Kind 0 has no colour records, so the channel already stands at the first row and the table
  // keeps its count of 0.
  if (kind == 0) {
    if (record.columns > 65535) return -1;  // no row record holds more integers
    record.readRow = gfxReadRow;
    return 1;
  }
  record.readRow = gfxReadPackedRow;
  if (count < 1 || count > most_colours) return -1;
  const auto n = static_cast<std::size_t>(count);
  if (!allocate(t.red, n) || !allocate(t.green, n) || !allocate(t.blue, n) ||
      !allocate(s.bytes, 4 * s.words.size()))
    return -1;
  // The three planes must be read here, even if no colour is wanted, because the rows lie behind
  // them.
  if (imgReadColourRecords(from, t.red, t.green, t.blue) != 1) return -1;
  t.count = count;
  t.firstEntry = 0;
  t.minValue = 0;
  // Samples index the table directly: 256 colours cover the values 0 to 255.
  t.maxValue = count - 1;
  return 1;
}

// An uncompressed row must hold exactly one integer for each column. Success is 0 here, while the
// record routines above answer 1.
int gfxReadRow(ImageRecord& record, std::int32_t row) {
  GraphicsState* state = state_of(record);
  std::int32_t count = 0;
  if (state == nullptr || !read_row_words(record, *state, row, count) || count != record.columns)
    return -1;
  window_values(record, std::span(reinterpret_cast<const std::int32_t*>(state->words.data()),
                                  static_cast<std::size_t>(count)));
  return 0;
}

int gfxReadPackedRow(ImageRecord& record, std::int32_t row) {
  GraphicsState* state = state_of(record);
  std::int32_t count = 0;
  if (state == nullptr || !read_row_words(record, *state, row, count)) return -1;
  // The stream's bytes as the file holds them: each word most significant byte first.
  const auto n = static_cast<std::size_t>(count);
  // `count` is at most the size of `words`, which imgReadRowRecord checks, so 4 * n bytes fit in
  // `bytes`. The word 0x01020304 becomes 1, 2, 3, 4.
  for (std::size_t i = 0; i < 4 * n; ++i)
    state->bytes[i] = static_cast<std::uint8_t>(state->words[i / 4] >> (24 - 8 * (i % 4)));
  if (gridio::DecompressRow(state->bytes, static_cast<std::int64_t>(4 * n), record.columns, 1,
                            state->values) < 0)
    return -1;
  // The whole row is decoded first and the window cut from it afterwards.
  window_values(record, state->values);
  return 0;
}

void install_graphics_images() {
  ImageDriver driver;
  driver.open = open_graphics;
  driver.close = skip_to_end;
  install_image_driver(graphics_file_image, driver);
}

}  // namespace zor::images
