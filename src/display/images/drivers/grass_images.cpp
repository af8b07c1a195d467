/*
 * Opens a GRASS cell layer, reads its rows in any order and turns each cell into a display value.
 * Opening finds the layer that holds the cells, following a reclass to its source, takes the size
 * from that layer's header, chooses a row reader by the kind of storage and sets up the colours of
 * the layer that was asked for. Both row readers leave a full row of big-endian cells of the
 * header's width in `rowBuffer`; the `unpack` routine then cuts out the window and applies reclass
 * and colour mapping through `display_value`. The last header read is kept in one static that all
 * records share.
 */
#include "display/images/drivers/grass_images.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "display/images/record/allocation.h"
#include "platform/vkbase/messages.h"
#include "raster/grass/cell_headers.h"
#include "raster/grass/colour_tables.h"
#include "raster/information/image_types.h"
#include "raster/library/messages.h"
#include "support/file.h"

namespace zor::images {
namespace {

// Keeps the byte length of a row within a signed 32-bit integer.
constexpr std::int64_t largest_row = std::numeric_limits<std::int32_t>::max();
/// Colour tables beyond this many entries are refused: no display shows more.
constexpr std::int64_t most_colour_entries = std::int64_t{1} << 20;
// The three bytes that open a file of the older compressed form; its row offsets follow them
// directly.
constexpr std::array<std::uint8_t, 3> old_compression_mark{0xFB, 0xFF, 0xFB};

// Plain rows lie back to back. The old form has 4-byte little-endian offsets and runs of
// full-width cells. The current form begins with a byte giving the width of its big-endian
// offsets, and each row begins with a byte giving the width of its own values.
enum class Storage : std::int32_t { old_compressed = -1, plain = 0, compressed = 1 };

/// What the rows of one layer need beyond the record.
struct GrassState : DriverState {
  explicit GrassState(File f) : file(std::move(f)) {}
  File file;
  Storage storage = Storage::plain;
  std::vector<std::uint64_t> rowOffsets;  ///< rows + 1 rising offsets within the file
  bool reclassed = false;
  // Filled only when `reclassed` is set; it turns source cells into the values of the layer asked
  // for.
  raster::GrassReclass reclass;
  bool mapped = false;  ///< values go to colour-table entries
  // The range of values that have their own table entry, set together with `mapped`; empty until
  // then.
  std::int64_t displayMin = 0, displayMax = -1;
};

// Lives outside any record, so the header can still be asked for after the record that read it has
// gone.
struct Saved {
  std::optional<raster::CellHead> header;
};
Saved& saved() {
  static Saved s;
  return s;
}

GrassState* state_of(ImageRecord& record) { return dynamic_cast<GrassState*>(record.driver.get()); }

/// The big-endian value of `width` bytes at `at`.
std::uint64_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t v = 0;
  // Shifts in one byte at a time: 0x01, 0x2C gives 1 * 256 + 44 = 300.
  for (std::size_t i = 0; i < width; ++i)
    v = (v << 8) | bytes[at + i];
  return v;
}

bool read_at(File& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  return file.read_at(offset, std::span<char>(reinterpret_cast<char*>(bytes.data()),
                                              bytes.size())) == File::Read::ok;
}

int read_plain_row(ImageRecord& record, std::int32_t row) {
  GrassState* state = state_of(record);
  if (state == nullptr ||
      !read_at(state->file, std::uint64_t(row) * std::uint64_t(record.rowBytes), record.rowBuffer))
    return -1;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

/// Writes `count` copies of the `width`-byte value at `value` as cells of the header's width
/// from cell `cell` on; false when they pass the row's end.
bool put_cells(ImageRecord& record, std::span<const std::uint8_t> value, std::size_t width,
               std::size_t count, std::size_t& cell) {
  const auto columns = static_cast<std::size_t>(record.columns);
  const auto k = static_cast<std::size_t>(record.sampleBytes);
  // Tested before anything is written, so a damaged run cannot pass the end of `rowBuffer`. `cell`
  // never exceeds `columns`, which keeps the subtraction from wrapping.
  if (count > columns - cell) return false;
  for (std::size_t n = 0; n < count; ++n, ++cell) {
    std::uint8_t* out = record.rowBuffer.data() + cell * k;
    // Cells are big-endian, so the filling goes in front: the one-byte value 7 in a 4-byte cell
    // becomes 0, 0, 0, 7. `width` must not exceed the cell's width.
    std::fill_n(out, k - width, 0);  // a narrower row's values are widened
    std::copy_n(value.begin(), width, out + (k - width));
  }
  return true;
}

/// Expands the items of a stored row of `width`-byte values; false for a damaged row.
/// Rows of the current form that runs would not shorten are stored plainly.
bool expand_row(ImageRecord& record, std::span<const std::uint8_t> items, std::size_t width,
                bool mayBePlain) {
  const auto columns = static_cast<std::size_t>(record.columns);
  std::size_t cell = 0;
  // Length alone tells the two forms apart: a row with at least `width` bytes for each column is
  // taken as plain, a shorter one as runs.
  if (mayBePlain && items.size() >= width * columns) {
    for (std::size_t c = 0; c < columns; ++c)
      if (!put_cells(record, items.subspan(c * width, width), width, 1, cell)) return false;
    return true;
  }
  // Each item is a count byte followed by the value. For five columns of one byte, the items 3, 7,
  // 2, 9 expand to 7, 7, 7, 9, 9.
  for (std::size_t at = 0; at + 1 + width <= items.size(); at += 1 + width)
    if (!put_cells(record, items.subspan(at + 1, width), width, items[at], cell)) return false;
  // The runs must fill the row exactly and leave no part of an item over; otherwise the end of
  // `rowBuffer` would still hold cells of an earlier row.
  return cell == columns && items.size() % (1 + width) == 0;
}

int read_compressed_row(ImageRecord& record, std::int32_t row) {
  GrassState* state = state_of(record);
  // The table has one offset more than there are rows, and a row's length is the distance to the
  // next offset, so `row + 1` must exist too.
  if (state == nullptr || std::size_t(row) + 1 >= state->rowOffsets.size()) return -1;
  const std::uint64_t from = state->rowOffsets[std::size_t(row)];
  const auto length = static_cast<std::size_t>(state->rowOffsets[std::size_t(row) + 1] - from);
  if (length > record.workBuffer.size()) return -1;
  const auto stored = std::span<std::uint8_t>(record.workBuffer).first(length);
  if (!read_at(state->file, from, stored)) return -1;
  std::size_t width = static_cast<std::size_t>(record.sampleBytes);
  auto items = std::span<const std::uint8_t>(stored);
  // Only the current form gives each row its own value width. It may be narrower than the header's
  // cells but not wider, since put_cells can only widen.
  if (state->storage == Storage::compressed) {
    if (items.empty()) return -1;
    width = items[0];
    items = items.subspan(1);
    if (width < 1 || width > static_cast<std::size_t>(record.sampleBytes)) return -1;
  }
  if (!expand_row(record, items, width, state->storage == Storage::compressed)) return -1;
  if (record.unpack != nullptr) record.unpack(record);
  return 0;
}

/// One cell's display value: reclassed, then put into the colour table's entries.
std::uint32_t display_value(const GrassState& state, std::int64_t v, std::int64_t cap) {
  // Reclassing comes first, because the colour table is that of the reclassed layer. Cells outside
  // the reclass table become 0.
  if (state.reclassed) {
    const auto& r = state.reclass;
    if (v < r.min || v > r.max || std::size_t(v - r.min) >= r.table.size()) return 0;
    v = r.table[std::size_t(v - r.min)];
  }
  // 0 keeps entry 0 whatever the range is. With a range of 10 to 20, value 10 goes to entry 2, 20
  // to entry 12 and 25 to entry 1, the black one. `cap` holds the entry within what the sample can
  // carry.
  if (v == 0 || !state.mapped) return static_cast<std::uint32_t>(v);
  if (v < state.displayMin || v > state.displayMax) return 1;
  return static_cast<std::uint32_t>(std::min(v - state.displayMin + 2, cap));
}

template <class Sample>
void unpack_cells(ImageRecord& record, std::vector<Sample>& samples, std::span<Sample>& row,
                  std::int64_t cap) {
  const GrassState* state = state_of(record);
  const auto k = static_cast<std::size_t>(record.sampleBytes);
  const auto first = static_cast<std::size_t>(std::max<std::int64_t>(record.windowByteOffset, 0));
  const std::size_t stored = first < record.rowBuffer.size() ? record.rowBuffer.size() - first : 0;
  // Counts only whole cells behind the window's first byte, so a window reaching past the row's
  // end gives a shorter span and no read beyond the buffer.
  const std::size_t n = std::min(
      {static_cast<std::size_t>(std::max(record.windowColumns, 0)), samples.size(), stored / k});
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint64_t raw = big_endian(record.rowBuffer, first + j * k, k);
    std::int64_t v = static_cast<std::int64_t>(raw);
    // Four-byte cells hold a sign bit and a magnitude, not two's complement: 0x80000005 is -5.
    // Narrower cells have no sign.
    if (k == 4 && (raw & 0x80000000U) != 0) v = -static_cast<std::int64_t>(raw & 0x7FFFFFFFU);
    samples[j] = static_cast<Sample>(state != nullptr ? display_value(*state, v, cap) : 0);
  }
  row = std::span<Sample>(samples).first(n);
}

// 255 is the largest entry an 8-bit sample can name; values that would go higher share it.
void unpack_bytes(ImageRecord& record) {
  unpack_cells(record, record.sampleRows8, record.sampleRow8, 255);
}
void unpack_shorts(ImageRecord& record) {
  unpack_cells(record, record.sampleRows16, record.sampleRow16, 511);
}
// This cap is never reached, as colour tables are held to `most_colour_entries`.
void unpack_words(ImageRecord& record) {
  unpack_cells(record, record.sampleRows32, record.sampleRow32,
               std::numeric_limits<std::uint32_t>::max());
}

/// The table of row offsets, each checked to rise and to lie in the file.
bool read_row_offsets(ImageRecord& record, GrassState& state, std::uint64_t at) {
  const std::uint64_t size = state.file.size();
  std::size_t width = 4;
  // The current form states its offset width in one byte, which must be stepped over to reach the
  // table.
  if (state.storage == Storage::compressed) {
    std::array<std::uint8_t, 1> n{};
    if (!read_at(state.file, at, n) || n[0] < 1 || n[0] > 8) return false;
    width = n[0];
    ++at;
  }
  const std::size_t count = std::size_t(record.rows) + 1;
  // Checked before allocating, so a row count the file cannot back does not ask for a huge buffer.
  if (count * width > size) return false;
  std::vector<std::uint8_t> bytes;
  if (!allocate(bytes, count * width) || !read_at(state.file, at, bytes) ||
      !allocate(state.rowOffsets, count))
    return false;
  std::size_t longest = 0;
  for (std::size_t r = 0; r < count; ++r) {
    std::uint64_t v = big_endian(bytes, r * width, width);
    // The old form's bytes run the other way: 0x10, 0x27, 0, 0 is 10000.
    if (state.storage == Storage::old_compressed) {  // little-endian words
      v = 0;
      for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint64_t{bytes[r * 4 + i]} << (8 * i);
    }
    state.rowOffsets[r] = v;
    // Offsets must rise strictly, so every row length is positive and the subtraction in
    // read_compressed_row cannot wrap. The last offset may equal the file's size, since it marks
    // the end of the last row.
    if (v > size || (r > 0 && v <= state.rowOffsets[r - 1])) return false;
    if (r > 0) longest = std::max<std::size_t>(longest, v - state.rowOffsets[r - 1]);
  }
  // Holds the longest stored row, and at least a row of single-cell runs: a count and four value
  // bytes for each column, plus the width byte.
  return allocate(record.workBuffer,
                  std::max<std::size_t>(longest, 5 * std::size_t(record.columns) + 1));
}

struct Layer {
  std::string name, mapset;
};

/// The layer whose cells are read: the layer itself or its reclass source; nothing after the
/// message.
std::optional<Layer> layer_to_read(raster::ReclassReading& reading,
                                   const raster::GrassRasterPath& path) {
  // Result 0 means an ordinary layer and 1 a reclass; anything else stops the opening. The
  // source's own cells are read without asking whether it is a reclass itself.
  reading = raster::grsReadReclass(path.name, path.mapset);
  if (reading.result == 0) return Layer{path.name, path.mapset};
  if (reading.result != 1) return std::nullopt;
  const auto& source = reading.reclass;
  const auto cell = raster::grsPath("cell", source.name, source.mapset);
  std::error_code error;
  if (!cell || !std::filesystem::is_regular_file(*cell, error)) {
    raster::imgInform(
        MESSUB("reclass source %1% in %2%  does not exist\n", source.name, source.mapset));
    return std::nullopt;
  }
  return Layer{source.name, source.mapset};
}

// Checks the whole header before it changes the record. The format field is the cell width less
// one, so 0 stands for one byte and 3 for four.
bool set_cells(ImageRecord& record, const raster::CellHead& header) {
  if (header.format < 0) {
    raster::imgInform("Invalid format field in header\n");
    return false;
  }
  if (header.format + 1 > 4) {
    raster::imgInform("More than 4 bytes per cell\n");
    return false;
  }
  // Held in 64 bits so that the product with the columns below cannot overflow before it is
  // compared.
  const std::int64_t k = header.format + 1;
  if (header.rows < 1 || header.cols < 1 || k * header.cols > largest_row) {
    raster::imgInform("Invalid size in GRASS cell header\n");
    return false;
  }
  record.sampleBytes = static_cast<std::int32_t>(k);
  record.bitsPerSample = static_cast<std::int32_t>(8 * k);
  record.rows = header.rows;
  record.columns = header.cols;
  record.rowBytes = k * header.cols;
  return true;
}

/// How the rows are stored, with the offsets of compressed rows; false after the message.
bool prepare_rows(ImageRecord& record, GrassState& state, std::int32_t compressed) {
  state.storage = compressed == 1    ? Storage::compressed
                  : compressed == -1 ? Storage::old_compressed
                                     : Storage::plain;
  std::uint64_t table_at = 0;
  // The header's -1 is not enough: a file that does not begin with the mark is read as plain rows.
  if (state.storage == Storage::old_compressed) {
    std::array<std::uint8_t, 3> mark{};
    if (!read_at(state.file, 0, mark) || mark != old_compression_mark)
      state.storage = Storage::plain;
    table_at = mark.size();
  }
  if (state.storage == Storage::plain) {
    record.readRow = read_plain_row;
    // Settles once, at opening, that every plain row lies inside the file.
    if (std::uint64_t(record.rowBytes) * std::uint64_t(record.rows) > state.file.size()) {
      raster::imgInform("GRASS cell file is shorter than its header says\n");
      return false;
    }
    return allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes));
  }
  record.readRow = read_compressed_row;
  // An item of a compressed row stands for at most 255 cells.
  if (std::uint64_t(record.columns) > 255 * state.file.size() ||
      !read_row_offsets(record, state, table_at)) {
    raster::imgInform("Cannot read row ptrs in GRASS compressed file\n");
    return false;
  }
  return allocate(record.rowBuffer, static_cast<std::size_t>(record.rowBytes));
}

bool colours_from_table(ImageRecord& record, GrassState& state, raster::GrassColors& colours) {
  const std::int64_t min = colours.range.minimum, max = colours.range.maximum;
  // Three more than the difference: both ends of the range, and entries 0 and 1. A range of 10 to
  // 20 gives 13 entries, 0 to 12. A count below 3 means the maximum lies under the minimum.
  const std::int64_t count = max - min + 3;
  if (count < 3 || count > most_colour_entries) {
    raster::imgInform("GRASS colormap covers too many values\n");
    return false;
  }
  ColourTable& t = record.colourTable;
  const auto n = static_cast<std::size_t>(count);
  if (!allocate(t.red, n) || !allocate(t.green, n) || !allocate(t.blue, n)) return false;
  // Entry 0 is the colour of value 0, entry 1 black, entry k that of value min + k - 2.
  std::vector<std::int32_t> values(n);
  values[0] = 0;
  for (std::size_t k = 2; k < n; ++k)
    values[k] = static_cast<std::int32_t>(min + std::int64_t(k) - 2);
  raster::grsColorLookup(values, t.red, t.green, t.blue, colours);
  // Entry 1 went through the lookup as value 0, so black has to be set afterwards. It is the
  // colour of values outside the range.
  t.red[1] = t.green[1] = t.blue[1] = 0;
  t.count = static_cast<std::int32_t>(count);
  t.firstEntry = 0;
  t.minValue = 0;
  t.maxValue = t.count - 1;
  // From here on `display_value` sends cells to table entries; the range must match the table just
  // built.
  state.mapped = true;
  state.displayMin = min;
  state.displayMax = max;
  return true;
}

// The fallback for a layer without a colour table: no entries are made, cells keep their values,
// and a linear stretch over the layer's range is set instead.
bool colours_from_range(ImageRecord& record, const raster::GrassRasterPath& path) {
  raster::imgInform("No GRASS colormap found\n");
  const auto range = raster::grsReadRange(path.name, path.mapset);
  if (range.result != 1) {
    raster::imgInform("No GRASS range structure found, cannot display data\n");
    return false;
  }
  if (range.range.negative_min != 0 || range.range.negative_max != 0) {
    raster::imgInform("Cannot Display Grass Negative Data\n");
    return false;
  }
  ColourTable& t = record.colourTable;
  t.stretchLow = range.range.positive_min;
  t.stretchHigh = range.range.positive_max;
  // 256 steps over the range: 0 to 128 gives a scale of 2. A range of a single value takes 256,
  // which avoids dividing by zero.
  t.stretchScale =
      t.stretchHigh > t.stretchLow ? 256.0F / float(t.stretchHigh - t.stretchLow) : 256.0F;
  return true;
}

int open_one(ImageRecord& record, std::string_view path, std::int32_t, std::int32_t kind,
             std::int32_t) {
  return imgOpenGrass(record, path, kind);
}

}  // namespace

int imgOpenGrass(ImageRecord& record, std::string_view path, std::int32_t) {
  record.imageType = static_cast<std::int32_t>(raster::ImageType::grass);
  const auto split = raster::grsSplitPath(path);
  if (!split) {
    raster::imgInform("Invalid format for GRASS name\n");
    return -1;
  }
  // Must come before the calls below, which pass only a name and a mapset and no root.
  if (raster::grsSetBase(split->root) != Status::ok) return -1;
  raster::ReclassReading reclass;
  const auto layer = layer_to_read(reclass, *split);
  if (!layer) return -1;
  const auto cell = raster::grsPath("cell", layer->name, layer->mapset);
  if (!cell) return -1;
  auto file = File::open(*cell, File::Mode::read);
  if (!file) {
    raster::imgInform(
        MESSUB("GRASS cell file %1% cannot be opened: %2%\n", *cell, file.error().message()));
    return -1;
  }
  const auto header = raster::grsReadCellHeader(layer->name, layer->mapset);
  if (!header) return -1;
  // Kept as soon as it is read, so it is replaced even if a later step of this opening fails.
  saved().header = *header;
  auto state = std::make_unique<GrassState>(std::move(*file));
  state->reclassed = reclass.result == 1;
  if (state->reclassed) state->reclass = reclass.reclass;
  // Still valid after the move below, which hands the state to the record without relocating it.
  GrassState& s = *state;
  record.driver = std::move(state);
  // The order matters: prepare_rows works from the rows, columns and row length that set_cells
  // stores.
  if (!set_cells(record, *header) || !prepare_rows(record, s, header->compressed)) return -1;
  // Cells of three bytes go to 32-bit samples along with those of four.
  record.unpack = record.sampleBytes == 1   ? unpack_bytes
                  : record.sampleBytes == 2 ? unpack_shorts
                                            : unpack_words;
  record.colourTable.count = 0;
  record.colourTable.stretchScale = 0;
  raster::GrassColors colours;
  // Colours come from the layer asked for, while header and cells come from `layer`, its source if
  // it is a reclass.
  const int found = raster::grsReadColors(split->name, split->mapset, colours);
  if (found == -1) {
    raster::imgInform("Invalid GRASS colormap found\n");
    return -1;
  }
  if (found == 1) return colours_from_table(record, s, colours) ? 0 : -1;
  if (found == 0) return colours_from_range(record, *split) ? 0 : -1;
  return 0;
}

// Refuses every request: a cell layer has one value for each cell and no bands to combine.
int imgOpenGrassRgb(ImageRecord&, std::string_view, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, std::int32_t) {
  return -1;
}

// The header is that of the last GRASS layer opened, whichever record opened it; the colours are
// those of the record passed in.
int imgSavedGrassHeader(const ImageRecord& record, raster::CellHead& header, ColourTable* colours) {
  if (!saved().header) return -1;
  header = *saved().header;
  if (colours != nullptr) *colours = record.colourTable;
  return 0;
}

// Sets no close routine; the open file is held by the GrassState that the record's `driver` owns.
void install_grass_images() {
  ImageDriver driver;
  driver.open = open_one;
  driver.openRgb = imgOpenGrassRgb;
  install_image_driver(static_cast<std::int32_t>(raster::ImageType::grass), driver);
}

}  // namespace zor::images
