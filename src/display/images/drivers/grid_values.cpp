/*
 * Turns remap texts into kinds and stretches, builds colour maps, and holds three pieces of
 * process-wide state: the no-data colour, the value ranges and the memory grid. Each lives in a
 * function's static variable and is shared by all callers. Both map readers finish by writing the
 * no-data colour into entry 0, so a later change of that colour does not reach maps already built.
 * Ranges need the table initialised before any is added. A memory grid is defined first, then
 * given its rows and window, and only then read row by row.
 */
#include "display/images/drivers/grid_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "display/images/colours/shade_colours.h"
#include "display/symbols/colour_models.h"
#include "raster/headers/standard_headers.h"
#include "window/colours/colours.h"

namespace zor::images {
namespace {

struct RemapWord {
  std::string_view capitals, small;
  RemapKind kind;
};
// Names are matched by their beginning, so "LINEARX" is linear too. No word begins another, so
// their order does not matter.
constexpr std::array remap_words{
    RemapWord{"IDENTITY", "identity", RemapKind::identity},
    RemapWord{"LINEAR", "linear", RemapKind::linear},
    RemapWord{"EQUALAREA", "equalarea", RemapKind::equal_area},
    RemapWord{"MEMORYTABLE", "memorytable", RemapKind::memory_table},
    RemapWord{"BINARY", "binary", RemapKind::binary},
};

// Only blanks separate words: "  LINEAR WRAP" gives "LINEAR". The result views the caller's text
// and is empty when there are only blanks.
std::string_view first_word(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  return text.substr(0, text.find(' '));
}

void grey_map(GridColourMap& map) {
  map = {};
  // Resizing fills with zeros, which leaves entry 0 black; entry i then holds grey i - 1, up to
  // 255 in entry 256.
  map.red.resize(257);
  for (std::size_t i = 1; i < map.red.size(); ++i)
    map.red[i] = static_cast<std::uint8_t>(i - 1);
  map.green = map.red;
  map.blue = map.red;
  map.minimum = 0;
  map.maximum = 255;
  map.kind = ColourKind::grey;
}

void nominal_map(GridColourMap& map) {
  map = {};
  // Entry 0 is no data; values 0 and 1 are black and white, the rest the display's named colours.
  map.red = {0, 0, 255};
  map.green = {0, 0, 255};
  map.blue = {0, 0, 255};
  // The range 0..15 needs 16 entries after no-data. Black and white are two of them, so the named
  // colours have to supply 14.
  for (const auto& c : window::named_colours) {
    map.red.push_back(static_cast<std::uint8_t>(c.red));
    map.green.push_back(static_cast<std::uint8_t>(c.green));
    map.blue.push_back(static_cast<std::uint8_t>(c.blue));
  }
  map.minimum = 0;
  map.maximum = 15;
  map.kind = ColourKind::colours;
}

/// A colour file's or the shade set's arrays and range as the map.
template <class Colours>
void take_colours(GridColourMap& map, Colours& colours) {
  // The reset also empties the device values, so a caller that has some must set them afterwards.
  map = {};
  map.red = std::move(colours.red);
  map.green = std::move(colours.green);
  map.blue = std::move(colours.blue);
  map.minimum = colours.minimum;
  map.maximum = colours.maximum;
}

NoDataColour& no_data() {
  static NoDataColour colour;
  return colour;
}

// Three parallel arrays sorted by `from`: index r describes one range in all of them. Capacity 0
// means the table was never initialised.
struct Ranges {
  std::size_t capacity = 0;
  std::vector<float> from, to;
  std::vector<std::int32_t> values;
};
Ranges& ranges() {
  static Ranges table;
  return table;
}

// `held` borrows the caller's cells without copying them. The end column and row are exclusive,
// and `lastHeld` of -1 below `firstHeld` of 0 means that no row is held yet.
struct MemoryGrid {
  bool defined = false;
  std::int32_t rows = 0, columns = 0;
  std::vector<std::uint8_t> header;
  std::int32_t firstHeld = 0, lastHeld = -1;
  std::vector<std::span<const std::int32_t>> held;
  std::int32_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
};
MemoryGrid& memory_grid() {
  static MemoryGrid grid;
  return grid;
}

}  // namespace

RemapKind imgRemapKind(std::string_view name) {
  if (name.empty() || name.front() == ' ') return RemapKind::identity;
  for (const auto& word : remap_words)
    if (name.starts_with(word.capitals) || name.starts_with(word.small)) return word.kind;
  return RemapKind::table;
}

bool imgParseRemapText(std::string_view text, std::string& name) {
  const auto first = first_word(text);
  // The single blank is what imgRemapKind reads as identity, so an empty text means identity
  // without wrapping.
  name = first.empty() ? std::string(" ") : std::string(first);
  if (first.empty()) return false;
  // Only blanks can precede the first word, so the search finds that word itself. "LINEAR WRAP"
  // leaves " WRAP", which asks for wrapping.
  const auto second = first_word(text.substr(text.find(first) + first.size()));
  return !second.empty() && !second.starts_with("NOWRAP");
}

std::string imgRemapText(std::string_view name, bool wrap) {
  return std::string(name) + (wrap ? " WRAP" : " NOWRAP");
}

void imgSetGridStretch(GridStatistics& statistics, double levels) {
  // Written so that a range that is not a number fails as well. With 255 levels, 50..100 gives 255
  // / 50 = 5.1.
  if (statistics.maximum - statistics.minimum > 0) {
    statistics.stretch = levels / (statistics.maximum - statistics.minimum);
    return;
  }
  // A flat range 7..7 becomes 0..7 with stretch 1, and -5..-5 becomes 0..0.
  statistics.minimum = 0;
  statistics.stretch = 1;
  // The remaps clamp values into the range, which must be in order.
  if (!(statistics.maximum >= 0)) statistics.maximum = 0;
}

int imgReadColourMap(std::string_view name, GridColourMap& map) {
  if (name.starts_with("GRAY") || name.starts_with("gray")) {
    grey_map(map);
  } else if (name.starts_with("NOMINAL") || name.starts_with("nominal")) {
    nominal_map(map);
  } else {
    raster::StandardColours colours;
    // The map is not touched until the file has given colours, so it keeps its old content on
    // failure.
    if (imgReadColourFile(name, colours) < 1 || colours.red.empty()) return -1;
    take_colours(map, colours);
  }
  imgApplyNoDataColour(map);
  return map.entries();
}

int imgReadShadeSetColours(GridColourMap& map) {
  ShadeSetColours shades;
  if (imgShadeSetColours(shades) < 1) return -1;
  take_colours(map, shades);
  map.deviceValues = std::move(shades.deviceValues);
  imgApplyNoDataColour(map);
  return map.entries();
}

// Resets entry 0 first, so applying a new mode leaves nothing of the previous one. The transparent
// mode keeps black here. The three colour arrays must have equal length.
void imgApplyNoDataColour(GridColourMap& map) {
  if (map.red.empty()) return;
  map.red[0] = map.green[0] = map.blue[0] = 0;
  if (!map.deviceValues.empty()) map.deviceValues[0] = -1;
  const NoDataColour& colour = no_data();
  if (colour.mode == NoDataMode::index && colour.index >= map.minimum &&
      colour.index <= map.maximum) {
    // Entry 0 is no-data, hence the added 1: index 7 in a map from 5 is entry 3. The subtraction
    // is done in 64 bits because the two values can lie further apart than 32 bits hold.
    const auto k = static_cast<std::size_t>(std::int64_t{colour.index} - map.minimum + 1);
    // The range of a map may claim more values than its arrays have entries; such an index leaves
    // no-data black.
    if (k >= map.red.size()) return;
    map.red[0] = map.red[k];
    map.green[0] = map.green[k];
    map.blue[0] = map.blue[k];
    if (!map.deviceValues.empty()) map.deviceValues[0] = map.deviceValues[k];
  } else if (colour.mode == NoDataMode::rgb) {
    map.red[0] = static_cast<std::uint8_t>(colour.red);
    map.green[0] = static_cast<std::uint8_t>(colour.green);
    map.blue[0] = static_cast<std::uint8_t>(colour.blue);
  }
}

// Everything is checked before it is stored, so a refused call keeps the former colour. The index
// and the components are kept separately, and a change to one mode leaves the other's values in
// place.
int imgSetNoDataColour(NoDataMode mode, std::int32_t index, const window::ColorRecord& colour) {
  NoDataColour& stored = no_data();
  if (mode == NoDataMode::index && index < 0) return -1;
  if (mode == NoDataMode::rgb) {
    const auto rgb = symbols::CLRRGB(colour);
    if (!rgb) return -1;
    // Clamps before the cast and cuts the fraction off: 127.9 becomes 127 and 300 becomes 255.
    const auto byte = [](float v) {
      return static_cast<std::int32_t>(std::clamp(v, 0.0F, 255.0F));
    };
    stored.red = byte(rgb->first);
    stored.green = byte(rgb->second);
    stored.blue = byte(rgb->third);
  }
  if (mode == NoDataMode::index) stored.index = index;
  stored.mode = mode;
  return 1;
}

NoDataColour imgNoDataColour() { return no_data(); }

bool imgNoDataTransparent() { return no_data().mode == NoDataMode::transparent; }

int imgRangeTableInit(std::int32_t capacity) {
  if (capacity < 1) return -1;
  Ranges& table = ranges();
  table = {};
  table.capacity = static_cast<std::size_t>(capacity);
  table.from.reserve(table.capacity);
  table.to.reserve(table.capacity);
  table.values.reserve(table.capacity);
  return 1;
}

int imgRangeTableAdd(std::int32_t slot, float from, float to, std::int32_t value) {
  Ranges& table = ranges();
  if (table.capacity == 0 || slot < 0 || static_cast<std::size_t>(slot) >= table.capacity ||
      table.from.size() >= table.capacity)
    return -1;
  if (to < from) std::swap(from, to);
  // With 10..20 held, 12..15 is refused, while 12..25 passes its end and 5..25 begins before it,
  // so both are accepted. With the single value 10..10 held, any range that begins at 10 is
  // refused.
  for (std::size_t r = 0; r < table.from.size(); ++r)
    if (table.from[r] <= from && from <= table.to[r] &&
        (table.from[r] == table.to[r] || to <= table.to[r]))
      return -1;
  // A range with the same start as one held, such as 10..30 after 10..20, goes behind it. The one
  // offset is used for all three arrays to keep them in step.
  const auto at = static_cast<std::size_t>(
      std::upper_bound(table.from.begin(), table.from.end(), from) - table.from.begin());
  const auto offset = static_cast<std::ptrdiff_t>(at);
  table.from.insert(table.from.begin() + offset, from);
  table.to.insert(table.to.begin() + offset, to);
  table.values.insert(table.values.begin() + offset, value);
  return 1;
}

int imgRangeTable(RangeTable& table) {
  const Ranges& held = ranges();
  if (held.capacity == 0 || held.from.empty()) return -1;
  // These are views of the table's own storage; adding a range or initialising the table again
  // makes them stale.
  table = {held.from, held.to, held.values};
  return static_cast<int>(held.from.size());
}

void imgGridStackHook() {}

bool imgIsMemGridName(std::string_view name) { return name.starts_with("__grdmem__"); }

int imgMemGridSet(std::int32_t rows, std::int32_t columns,
                  std::span<const std::uint8_t, memory_grid_header_bytes> header) {
  MemoryGrid& grid = memory_grid();
  // Defining a grid drops the rows and the window of the previous one, so both have to be set
  // again.
  grid = {};
  grid.rows = rows;
  grid.columns = columns;
  grid.header.assign(header.begin(), header.end());
  grid.defined = true;
  return 1;
}

int imgMemGridSetRows(std::int32_t first, std::int32_t last,
                      std::span<const std::span<const std::int32_t>> rows) {
  MemoryGrid& grid = memory_grid();
  // The count is worked out in 64 bits because last - first + 1 can exceed 32 bits.
  if (!grid.defined || last < first ||
      std::int64_t{last} - first + 1 != static_cast<std::int64_t>(rows.size()))
    return -1;
  // Rows must cover the full grid width, since imgMemGridRow cuts the window's columns out of them
  // without another check.
  if (std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return static_cast<std::int64_t>(row.size()) < grid.columns;
      }))
    return -1;
  grid.firstHeld = first;
  grid.lastHeld = last;
  // Copies the spans, not the cells behind them.
  grid.held.assign(rows.begin(), rows.end());
  return 1;
}

int imgMemGridHeader(MemoryGridHeader& header) {
  const MemoryGrid& grid = memory_grid();
  if (!grid.defined) return -1;
  header = {grid.header, grid.rows, grid.columns};
  return 1;
}

std::optional<MemoryGridCells> imgMemGridCells(std::span<const std::uint8_t> header) {
  if (header.size() < 4 * sizeof(std::int32_t)) return std::nullopt;
  const auto word = [&](std::size_t i) {
    std::int32_t w = 0;
    // Copying the bytes avoids reading a 32-bit word from an address that may not be aligned for
    // it.
    std::memcpy(&w, header.data() + i * sizeof w, sizeof w);
    return w;
  };
  const std::int32_t type = word(1);
  if (type != 1 && type != 2) return std::nullopt;
  MemoryGridCells cells;
  cells.depth = word(0);
  cells.type = type == 1 ? gridio::CellType::integer : gridio::CellType::floating;
  // Runs are possible only for integer cells; a floating-point layer counts as stored by values
  // whatever word 2 holds.
  cells.storage =
      type == 1 && word(2) == 0 ? gridio::CellStorage::runs : gridio::CellStorage::values;
  cells.runRatio = std::bit_cast<float>(word(3));
  return cells;
}

int imgMemGridWindow(std::int32_t column, std::int32_t row, std::int32_t columns,
                     std::int32_t rows) {
  MemoryGrid& grid = memory_grid();
  // The start must lie inside the grid even for an empty window. With 100 columns, column 90 and
  // 10 columns fit and 11 do not; the 64-bit sums keep huge counts from wrapping past the test.
  if (!grid.defined || column < 0 || row < 0 || column >= grid.columns || row >= grid.rows ||
      columns < 0 || rows < 0 || std::int64_t{column} + columns > grid.columns ||
      std::int64_t{row} + rows > grid.rows)
    return -1;
  grid.firstColumn = column;
  grid.endColumn = column + columns;
  grid.firstRow = row;
  grid.endRow = row + rows;
  return 1;
}

// `row` counts from the top of the grid, not of the window, and is tested against the held rows
// only. With rows from 10 held, row 12 is the third span.
int imgMemGridRow(std::int32_t row, std::span<std::uint32_t> destination) {
  const MemoryGrid& grid = memory_grid();
  if (!grid.defined || row < grid.firstHeld || row > grid.lastHeld) return -1;
  const auto columns = static_cast<std::size_t>(grid.endColumn - grid.firstColumn);
  if (destination.size() < columns) return -1;
  const auto source = grid.held[static_cast<std::size_t>(row - grid.firstHeld)].subspan(
      static_cast<std::size_t>(grid.firstColumn), columns);
  // The conversion keeps the bits, so a cell of -2147483647 arrives as the no-data word
  // 0x80000001.
  std::transform(source.begin(), source.end(), destination.begin(),
                 [](std::int32_t v) { return static_cast<std::uint32_t>(v); });
  return 1;
}

// Only the flag is cleared, which is enough to make the other calls refuse; the old spans stay
// stored but unread until the next definition replaces them.
void imgMemGridClear() { memory_grid().defined = false; }

}  // namespace zor::images
