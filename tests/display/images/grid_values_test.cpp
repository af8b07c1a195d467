// Grid values on their way to colour indices: the remap words, the passes worked out by hand,
// the colour maps with their no-data entry, the range table, the memory grid, and rows and
// rectangles of grids written by gridmake read by values and by runs.
#include "display/images/drivers/grid_values.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "display/images/drivers/grid_rows.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkgridio/remaps/remaps.h"
#include "raster/headers/standard_headers.h"

namespace zor::images {
namespace {

// The tests call the grid functions with small inputs and compare results worked out by hand.
// Cells travel as 32-bit words changed in place: a remap pass turns stored floats or integers into
// values, and the colour table turns values into entries counted from 1, with entry 0 for no-data.
// The last tests open an 8 x 4 layer through GridRows and read it with both steps done. The
// no-data colour, range table, memory grid and window are kept between calls, so the order of
// calls matters.
constexpr std::uint32_t no_data = 0x80000001U;

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint32_t bits(std::int32_t v) { return std::bit_cast<std::uint32_t>(v); }
std::vector<std::int32_t> as_ints(const std::vector<std::uint32_t>& v) {
  return {v.begin(), v.end()};
}

// The text is a remap name and an optional second word. Wrap is off when that word is absent or
// starts with NOWRAP, and on for the others tried here, even ANY. LINEARLY counts as linear by its
// start, while Linear, in mixed case, is taken as the name of a table. Blank text yields a name of
// one space.
TEST(GridValues, RemapWords) {
  struct Case {
    std::string_view text;
    std::string_view name;
    bool wrap;
    RemapKind kind;
  };
  for (const Case& c : {
           Case{"", " ", false, RemapKind::identity},
           Case{"   ", " ", false, RemapKind::identity},
           Case{"IDENTITY WRAP", "IDENTITY", true, RemapKind::identity},
           Case{"LINEAR NOWRAP", "LINEAR", false, RemapKind::linear},
           Case{"LINEARLY ANY", "LINEARLY", true, RemapKind::linear},
           Case{"linear", "linear", false, RemapKind::linear},
           Case{"Linear", "Linear", false, RemapKind::table},
           Case{"equalarea", "equalarea", false, RemapKind::equal_area},
           Case{"MEMORYTABLE WRAP", "MEMORYTABLE", true, RemapKind::memory_table},
           Case{"BINARY", "BINARY", false, RemapKind::binary},
           Case{"SOILS NOWRAPPING", "SOILS", false, RemapKind::table},
       }) {
    std::string name;
    EXPECT_EQ(imgParseRemapText(c.text, name), c.wrap) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(imgRemapKind(name), c.kind) << c.text;
  }
  EXPECT_EQ(imgRemapText("LINEAR", true), "LINEAR WRAP");
  EXPECT_EQ(imgRemapText("SOILS", false), "SOILS NOWRAP");
}

TEST(GridValues, ColourIndicesAndWrap) {
  ColourTable table;
  table.minValue = 1;
  table.maxValue = 10;
  // Values outside 1 to 10 are folded back into the range: 12, 0 and -19 land on 2, 2 and 1, which
  // fits |v - 1| % 10 + 1. No-data is not folded but goes to entry 0.
  std::vector<std::uint32_t> wrapped{12, 0, 5, no_data, bits(-19)};
  imgColourIndices32(table, true, wrapped);
  EXPECT_EQ(as_ints(wrapped), (std::vector<std::int32_t>{2, 2, 5, 0, 1}));
  std::vector<std::uint32_t> plain{12, 0, 5, 10, 1};
  imgColourIndices32(table, false, plain);
  EXPECT_EQ(as_ints(plain), (std::vector<std::int32_t>{0, 0, 5, 10, 1}));
  // The widest ranges stay in 64 bits: no overflow, the span of 1 folds all to entry 1.
  table.minValue = std::numeric_limits<std::int32_t>::min();
  table.maxValue = 0;
  // A value within the range gets entry value - minimum + 1, so -5 gives -5 + 2147483648 + 1 =
  // 2147483644.
  std::vector<std::uint32_t> wide{bits(2147483646), bits(-5)};
  imgColourIndices32(table, true, wide);
  EXPECT_EQ(as_ints(wide), (std::vector<std::int32_t>{1, 2147483644}));
  table.minValue = 1;
  table.maxValue = 10;
  std::vector<std::uint8_t> bytes{12, 0, 5, 255};
  imgColourIndices8(table, true, bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 2, 5, 0}));
}

TEST(GridValues, RemapPasses) {
  GridStatistics stats{0, 100, 0, 0, 2.5};
  GridRemap none;
  const BandValues identity{RemapKind::identity, gridio::CellType::floating, stats, none};
  // Floats lose their fraction towards zero, so -3.9 gives -3 and not -4. NaN and the missing
  // float both become no-data. Values too large for 32 bits stop at 0x7FFFFFFE and 0x80000002, so
  // a huge negative cell cannot turn into the no-data word 0x80000001.
  std::vector<std::uint32_t> floats{bits(3.9F),          bits(-3.9F),
                                    bits(std::nanf("")), bits(gridio::missing_float),
                                    bits(1e10F),         bits(-1e10F)};
  imgRemapValues32(identity, floats);
  EXPECT_EQ(floats,
            (std::vector<std::uint32_t>{3, bits(-3), no_data, no_data, 0x7FFFFFFEU, 0x80000002U}));
  const BandValues linear{RemapKind::linear, gridio::CellType::integer, stats, none};
  // Cells are clamped to 0..100 and multiplied by the stretch: 50 * 2.5 = 125, -7 becomes 0, and
  // 200 becomes 100 * 2.5 = 250. No-data must bypass this, since as a signed number it would clamp
  // to 0.
  std::vector<std::uint32_t> cells{50, bits(-7), 200, no_data};
  imgRemapValues32(linear, cells);
  EXPECT_EQ(cells, (std::vector<std::uint32_t>{125, 0, 250, no_data}));
  const BandValues binary{RemapKind::binary, gridio::CellType::integer, stats, none};
  // The binary remap has no no-data result: a missing cell becomes 0, the same as a cell of 0.
  cells = {0, 7, no_data};
  imgRemapValues32(binary, cells);
  EXPECT_EQ(cells, (std::vector<std::uint32_t>{0, 1, 0}));
  const std::vector<std::int32_t> lookup{70, 80, 90};
  // The table covers values 2 to 4, and a cell v takes lookup[v - 2]: 2 gives 70 and 4 gives 90.
  // Cells outside it become no-data.
  const GridRemap table{-1, gridio::remap_by_table, 2, 4, lookup};
  const BandValues remapped{RemapKind::table, gridio::CellType::integer, stats, table};
  cells = {2, 4, 5, 1, no_data};
  imgRemapValues32(remapped, cells);
  EXPECT_EQ(cells, (std::vector<std::uint32_t>{70, 90, no_data, no_data, no_data}));
  std::vector<std::uint8_t> bytes{3, 9, 255};
  ASSERT_EQ(imgRemapValues8(remapped, bytes), 1);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{80, 255, 255}));
  EXPECT_EQ(imgRemapValues8(identity, bytes), -1);  // floats are not read as bytes
  // Hue, saturation and value to red, green and blue.
  std::vector<std::uint32_t> h{0, 120}, s{100, 100}, v{100, 50};
  // Hue is in degrees, saturation and value in percent, and the three rows are overwritten with
  // red, green and blue. Hue 120 at value 50 is green at 0.5 * 255 = 127.5, cut to 127.
  imgHsvToRgb32(h, s, v);
  EXPECT_EQ(h, (std::vector<std::uint32_t>{255, 0}));
  EXPECT_EQ(s, (std::vector<std::uint32_t>{0, 127}));
  EXPECT_EQ(v, (std::vector<std::uint32_t>{0, 0}));
}

TEST(GridValues, StretchesOfRangesOutOfOrderReadFromZeroIntoARangeInOrder) {
  const struct {
    GridStatistics given;
    // In these cases the minimum ends at 0 and the maximum is not below it. The ordinary range
    // gets 255 / 100 = 2.55, but the stretch is 1 where the given numbers are equal, out of order
    // or not a number.
    GridStatistics stretched;
  } cases[] = {
      {{0, 100}, {0, 100, 0, 0, 2.55}},
      {{20, 20}, {0, 20, 0, 0, 1}},
      // A statistics file can give any two numbers, or none.
      {{0, -5555}, {0, 0, 0, 0, 1}},
      {{-10, -20}, {0, 0, 0, 0, 1}},
      {{std::nan(""), 50}, {0, 50, 0, 0, 1}},
  };
  GridRemap none;
  for (const auto& [given, stretched] : cases) {
    GridStatistics s = given;
    imgSetGridStretch(s, 255);
    EXPECT_EQ(s.minimum, stretched.minimum) << given.minimum << " " << given.maximum;
    EXPECT_EQ(s.maximum, stretched.maximum) << given.minimum << " " << given.maximum;
    EXPECT_DOUBLE_EQ(s.stretch, stretched.stretch) << given.minimum << " " << given.maximum;
    // The linear remaps clamp into the range.
    std::vector<std::uint8_t> bytes{3, 200};
    ASSERT_EQ(imgRemapValues8({RemapKind::linear, gridio::CellType::integer, s, none}, bytes), 1);
    std::vector<std::uint32_t> cells{3, 200};
    imgRemapValues32({RemapKind::linear, gridio::CellType::integer, s, none}, cells);
  }
}

TEST(GridValues, ColourMapsAndNoData) {
  test::TempWorkspace workspace;
  GridColourMap map;
  // The count includes entry 0, which is kept for no-data, so 16 colours give 17 entries.
  ASSERT_EQ(imgReadColourMap("NOMINAL", map), 17);
  EXPECT_EQ(map.kind, ColourKind::colours);
  EXPECT_EQ((std::vector<int>{map.red[9], map.green[9], map.blue[9]}),
            (std::vector<int>{255, 165, 0}));
  EXPECT_EQ((std::vector<int>{map.red[16], map.green[16], map.blue[16]}),
            (std::vector<int>{105, 105, 105}));
  ASSERT_EQ(imgReadColourMap("gray", map), 257);
  EXPECT_EQ(map.kind, ColourKind::grey);
  EXPECT_EQ(map.red[101], 100);
  EXPECT_EQ(imgReadColourMap("NOPE", map), -1);
  // Values 5..9 in a colour file; no-data takes the colour of value 7, entry 3.
  raster::StandardColours file{{10, 20, 30, 40, 50}, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, 5, 9};
  ASSERT_EQ(raster::bilWriteColors("five.clr", file), Status::ok);
  // The choice has to be made before the read, which fills entry 0 from it: red 30 and green 3 are
  // the third colour in the file.
  ASSERT_EQ(imgSetNoDataColour(NoDataMode::index, 7, {}), 1);
  ASSERT_EQ(imgReadColourMap("five.clr", map), 6);
  EXPECT_EQ(map.minimum, 5);
  EXPECT_EQ((std::vector<int>{map.red[0], map.green[0]}), (std::vector<int>{30, 3}));
  EXPECT_EQ(imgSetNoDataColour(NoDataMode::index, -1, {}), -1);
  ASSERT_EQ(imgSetNoDataColour(NoDataMode::transparent, 0, {}), 1);
  EXPECT_TRUE(imgNoDataTransparent());
  ASSERT_EQ(imgReadColourMap("five.clr", map), 6);
  EXPECT_EQ((std::vector<int>{map.red[0], map.green[0]}), (std::vector<int>{0, 0}));
  // The setting outlasts this test, so it is put back for other tests in the same process.
  ASSERT_EQ(imgSetNoDataColour(NoDataMode::none, 0, {}), 1);
}

TEST(GridValues, RangeTable) {
  RangeTable table;
  EXPECT_EQ(imgRangeTableInit(0), -1);
  ASSERT_EQ(imgRangeTableInit(3), 1);
  EXPECT_EQ(imgRangeTable(table), -1);
  EXPECT_EQ(imgRangeTableAdd(0, 30, 5, 1), 1);  // ends exchanged
  // 10 to 20 lies wholly inside 5 to 30 and is refused, while 25 to 40 below only overlaps its
  // upper end and is accepted.
  EXPECT_EQ(imgRangeTableAdd(1, 10, 20, 2), -1);
  EXPECT_EQ(imgRangeTableAdd(3, 40, 50, 2), -1);  // slot outside the capacity
  EXPECT_EQ(imgRangeTableAdd(0, 25, 40, 3), 1);
  EXPECT_EQ(imgRangeTableAdd(2, 1, 2, 4), 1);
  EXPECT_EQ(imgRangeTableAdd(2, 60, 70, 5), -1);  // full
  // Ranges come back in order of their lower ends, not of slots or calls: 1 to 2, added last, is
  // first with its value 4. Slot 0 was given twice, and both ranges are kept.
  ASSERT_EQ(imgRangeTable(table), 3);
  EXPECT_EQ(std::vector<float>(table.from.begin(), table.from.end()),
            (std::vector<float>{1, 5, 25}));
  EXPECT_EQ(std::vector<std::int32_t>(table.values.begin(), table.values.end()),
            (std::vector<std::int32_t>{4, 1, 3}));
}

TEST(GridValues, MemoryGrid) {
  const std::array<std::uint8_t, memory_grid_header_bytes> header{7};
  const std::vector<std::int32_t> row0{1, 2, 3}, row1{4, 5, 6};
  const std::vector<std::span<const std::int32_t>> rows{row0, row1};
  imgMemGridClear();
  EXPECT_EQ(imgMemGridSetRows(0, 1, rows), -1);
  EXPECT_TRUE(imgIsMemGridName("__grdmem__x"));
  EXPECT_FALSE(imgIsMemGridName("grdmem"));
  // The size is given as rows, then columns, while imgMemGridWindow takes columns before rows.
  ASSERT_EQ(imgMemGridSet(2, 3, header), 1);
  ASSERT_EQ(imgMemGridSetRows(0, 1, rows), 1);
  MemoryGridHeader got;
  ASSERT_EQ(imgMemGridHeader(got), 1);
  EXPECT_EQ(got.header[0], 7);
  EXPECT_EQ(imgMemGridWindow(0, 0, 3, 2), 1);
  EXPECT_EQ(imgMemGridWindow(0, 0, 4, 2), -1);
  EXPECT_EQ(imgMemGridWindow(3, 0, 0, 2), -1);
  ASSERT_EQ(imgMemGridWindow(1, 0, 2, 2), 1);
  std::vector<std::uint32_t> out(2);
  ASSERT_EQ(imgMemGridRow(1, out), 1);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{5, 6}));
  EXPECT_EQ(imgMemGridRow(2, out), -1);
  imgMemGridClear();
  EXPECT_EQ(imgMemGridRow(1, out), -1);
}

TEST(GridValues, MemoryGridHeaderWords) {
  // Words 0..3: depth, value type, storage, run ratio (float).
  const auto header_of = [](std::int32_t type, std::int32_t storage, float ratio) {
    std::array<std::uint8_t, memory_grid_header_bytes> bytes{};
    const std::array<std::int32_t, 4> words{32, type, storage, std::bit_cast<std::int32_t>(ratio)};
    std::memcpy(bytes.data(), words.data(), sizeof words);
    return bytes;
  };
  struct Case {
    std::int32_t type, storage;
    gridio::CellType cells;
    gridio::CellStorage kept;
  };
  // Type 1 is integer and 2 is float. Storage 0 means runs for integers, but float cells come back
  // as plain values even then. Types 0 and 3 are refused below.
  for (const Case c : {Case{1, 0, gridio::CellType::integer, gridio::CellStorage::runs},
                       Case{1, 1, gridio::CellType::integer, gridio::CellStorage::values},
                       Case{2, 0, gridio::CellType::floating, gridio::CellStorage::values}}) {
    const auto read = imgMemGridCells(header_of(c.type, c.storage, 2.5F));
    ASSERT_TRUE(read) << c.type;
    EXPECT_EQ(read->type, c.cells);
    EXPECT_EQ(read->storage, c.kept);
    EXPECT_EQ(read->depth, 32);
    EXPECT_EQ(read->runRatio, 2.5F);
  }
  EXPECT_FALSE(imgMemGridCells(header_of(0, 0, 0)));
  EXPECT_FALSE(imgMemGridCells(header_of(3, 0, 0)));
}

/// An 8 x 4 layer of `cells`, blocks of 4 x 4, cells of 1 map unit from (0, 0).
void make_layer(const std::string& name, const std::string& type, const std::string& storage,
                const std::string& cells) {
  // Blocks are 4 columns wide, so each row of cells spans two of them. The shell is there for the
  // redirect into standard input. If gridmake fails, the assertion leaves only this function, and
  // the calling test stops at its own check of gridState.
  test::write_file("cells.txt", cells);
  const auto made = test::run_program(
      {"sh", "-c",
       fmt::format("{} layer {} {} {} 8 4 4 4 1 0 0 < cells.txt",
                   (test::program_directory() / "gridmake").string(), name, type, storage)});
  ASSERT_EQ(made.status, 0) << made;
}

/// A record over the whole layer, sampling every other column into its index row.
struct GridRows {
  ImageRecord record;
  std::vector<std::uint32_t> samples = std::vector<std::uint32_t>(8);
  std::vector<std::int32_t> indices = std::vector<std::int32_t>(4);

  explicit GridRows(std::string_view name) {
    const auto layer = gridio::CellLyrOpen(name);
    if (!layer) return;
    EXPECT_EQ(imgAllocGridState(record), 1);
    record.gridState->layerHeader = layer->header;
    record.gridState->cellType = layer->header.type;
    record.gridState->remapKind = RemapKind::identity;
    record.handle = layer->handle;
    record.windowColumns = 8;
    // Reads write through the record into these vectors, where the tests look for the results.
    // With directColumns on, the entries arrive in indices by way of columnMap; with it off,
    // samples gets one for each of the 8 columns.
    record.sampleRow32 = samples;
    record.indexRow = indices;
    record.outputColumns = 4;
    record.columnMap = {0, 2, 4, 6};
    record.directColumns = true;
    record.colourTable.minValue = 0;
    record.colourTable.maxValue = 15;
    // The edges are drawn in by 0.02 so that they fall inside the outer cells and not on a cell
    // boundary.
    EXPECT_EQ(gridio::WindowSet({0.02, 0.02, 7.98, 3.98}, 1), 1);
  }
  // The window would otherwise stay set for the next GridRows. gridState is empty if the layer did
  // not open, and then there is no handle to close.
  ~GridRows() {
    gridio::WindowClear();
    if (record.gridState) gridio::CellLyrClose(record.handle);
  }
  GridRows(const GridRows&) = delete;
  GridRows& operator=(const GridRows&) = delete;
};

TEST(GridValues, RowsByValuesAndByRunsAgree) {
  test::TempWorkspace workspace;
  const std::string cells =
      "0 0 1 1 2 2 99 99  3 3 3 3 3 3 3 3  nodata nodata 15 15 8 8 -1 -1  1 2 3 4 5 6 7 8";
  make_layer("v", "INTEGER", "VALUES", cells);
  make_layer("r", "INTEGER", "RUNS", cells);
  // Columns 0, 2, 4 and 6 of row 0 hold 0, 1, 2 and 99, which give entries 1, 2, 3 and, above the
  // maximum of 15, 0. In row 2 the cells nodata, 15, 8 and -1 give 0, 16, 9 and 0.
  const std::vector<std::vector<std::int32_t>> expected{
      {1, 2, 3, 0}, {4, 4, 4, 4}, {0, 16, 9, 0}, {2, 4, 6, 8}};
  for (const char* name : {"v", "r"}) {
    GridRows rows(name);
    ASSERT_TRUE(rows.record.gridState) << name;
    for (std::int32_t r = 0; r < 4; ++r) {
      ASSERT_EQ(imgReadGridRow32(rows.record, r), 1) << name << r;
      EXPECT_EQ(rows.indices, expected[static_cast<std::size_t>(r)]) << name << r;
    }
    EXPECT_EQ(imgReadGridRow32(rows.record, 4), -1) << name;
    rows.record.columnMap.clear();
    EXPECT_EQ(imgReadGridRow32(rows.record, 0), -1) << name;
  }
}

TEST(GridValues, FloatRowsAndRectangles) {
  test::TempWorkspace workspace;
  make_layer("f", "FLOAT", "VALUES",
             "3.9 -3.9 nodata 0.5 1 2 3 4  5 6 7 8 9 10 11 12  0 0 0 0 0 0 0 0  1 1 1 1 1 1 1 1");
  GridRows rows("f");
  ASSERT_TRUE(rows.record.gridState);
  rows.record.directColumns = false;
  ASSERT_EQ(imgReadGridRow32(rows.record, 0), 1);
  // 3.9 is 3, entry 4; -3.9 is -3, below the map; no-data; 0.5 is 0, entry 1.
  EXPECT_EQ(as_ints(rows.samples), (std::vector<std::int32_t>{4, 0, 0, 1, 2, 3, 4, 5}));
  GridWindowState& g = *rows.record.gridState;
  g.sampleBlock32 = {2, 3, std::vector<std::uint32_t>(6)};
  ASSERT_EQ(imgReadGridRect32(rows.record, 1, 0, 3, 2), 1);
  EXPECT_EQ(as_ints(g.sampleBlock32.cells), (std::vector<std::int32_t>{0, 0, 1, 7, 8, 9}));
  EXPECT_EQ(imgReadGridRect32(rows.record, 0, 0, 4, 2), -1);  // wider than the block
  EXPECT_EQ(imgReadGridRect8(rows.record, 0, 0, 2, 2), -1);   // floats are not bytes
}

TEST(GridValues, RunRectanglesAndBytes) {
  test::TempWorkspace workspace;
  make_layer("r", "INTEGER", "RUNS",
             "1 1 1 2 2 2 2 2  3 3 3 3 3 3 3 3  nodata 4 4 4 4 4 4 4  5 5 5 5 5 5 5 5");
  GridRows rows("r");
  ASSERT_TRUE(rows.record.gridState);
  GridWindowState& g = *rows.record.gridState;
  g.rowTable.resize(4);
  g.resampleBlock = {4, 8, std::vector<std::int32_t>(32)};
  g.sampleBlock32 = {4, 8, std::vector<std::uint32_t>(32)};
  g.sampleBlock8 = {4, 8, std::vector<std::uint8_t>(32)};
  // Columns 2 to 5 of row 0 hold 1 2 2 2: two runs, with lengths 1 and 3 in resampleBlock and
  // entries 2 and 3 in sampleBlock32. rowTable gets the number of runs in each row. The 2s here
  // and the 3s of row 1 cross the block edge at column 4, yet each counts as one run.
  ASSERT_EQ(imgReadGridRectRuns32(rows.record, 2, 0, 4, 3), 1);
  EXPECT_EQ(std::vector<std::int32_t>(g.rowTable.begin(), g.rowTable.begin() + 3),
            (std::vector<std::int32_t>{2, 1, 1}));
  EXPECT_EQ((std::vector<std::int32_t>{g.resampleBlock.row(0)[0], g.resampleBlock.row(0)[1]}),
            (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ((std::vector<std::uint32_t>{g.sampleBlock32.row(0)[0], g.sampleBlock32.row(0)[1],
                                        g.sampleBlock32.row(2)[0]}),
            (std::vector<std::uint32_t>{2, 3, 5}));
  ASSERT_EQ(imgReadGridRect8(rows.record, 0, 2, 2, 2), 1);
  EXPECT_EQ((std::vector<std::uint8_t>{g.sampleBlock8.row(0)[0], g.sampleBlock8.row(0)[1],
                                       g.sampleBlock8.row(1)[0]}),
            (std::vector<std::uint8_t>{0, 5, 6}));
}

}  // namespace
}  // namespace zor::images
