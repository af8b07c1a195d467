// Grids written by gridmake drawn on a headless canvas through the entry points: colour maps,
// stretches, wrap, floats, no-data, stacks as RGB and HSV, and the opens that fail.
#include "display/images/drivers/grid_images.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/blocks/block_display.h"
#include "display/images/blocks/block_drivers.h"
#include "display/images/colours/colour_allocation.h"
#include "display/images/colours/shade_bridges.h"
#include "display/images/drivers/grid_values.h"
#include "display/images/entries/display_entries.h"
#include "display/images/placement/placement.h"
#include "display/images/record/image_record.h"
#include "display/images/rows/display_rows.h"
#include "display/images/rows/grid_work.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/shade_symbols.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "raster/headers/standard_headers.h"

namespace zor::images {
namespace {

/// A layer of `columns` x `rows` cells from `cells`, blocks of 4 x 4, cells of 1 unit from (0, 0).
void make_layer(const std::string& name, const std::string& type, const std::string& storage,
                int columns, int rows, const std::string& cells) {
  // The cells go through a file because the tool reads them from standard input, and the shell is
  // there for the redirection.
  test::write_file("cells.txt", cells);
  const auto made =
      test::run_program({"sh", "-c",
                         fmt::format("{} layer {} {} {} {} {} 4 4 1 0 0 < cells.txt",
                                     (test::program_directory() / "gridmake").string(), name, type,
                                     storage, columns, rows)});
  // A failed ASSERT returns from this helper only, so the calling test goes on and then fails at
  // its own drawing.
  ASSERT_EQ(made.status, 0) << made;
}

// Both drawing paths are installed: ROWDSP draws row by row and IMGDSP block by block. The no-data
// colour is shared state outside any request, so it is put back to none before and after each
// test; otherwise a test that paints no-data cells would change the next one.
class GridImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_grid_images();
    install_block_display();
    ASSERT_EQ(imgSetNoDataColour(NoDataMode::none, 0, {}), 1);
  }
  void TearDown() override {
    ASSERT_EQ(imgSetNoDataColour(NoDataMode::none, 0, {}), 1);
    CanvasFixture::TearDown();
  }
  /// Cell (c, r) fills pixels 4c..4c + 3, 4r..4r + 3.
  static ImageRequest request(std::string_view name, std::string_view remap,
                              std::string_view colours) {
    return {.imageType = grid_image_type,
            .name = name,
            .band = 1,
            .transform = {4, 0, 0, 4, 2, 2},
            .window = {0, 0, 99, 99},
            .remapText = remap,
            .colourText = colours};
  }
  // One pixel inside the cell's square stands for the whole cell: cell (7, 1) is read at (29, 6).
  [[nodiscard]] window_system::Pixel cell(int c, int r) const { return at(4 * c + 1, 4 * r + 2); }
  // The 32 x 16 pixels are those of a layer of 8 x 4 cells, listed row by row, so two drawings can
  // be compared as whole vectors.
  [[nodiscard]] std::vector<window_system::Pixel> pixels() const {
    std::vector<window_system::Pixel> all;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x)
        all.push_back(at(x, y));
    return all;
  }
  // Painting the window back to the background keeps pixels of an earlier drawing from passing for
  // those of the next.
  void clear() {
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        window_system::surface_of(drawing_)->set(x, y, blue);
  }
};

// The bar after each text marks where one message ends, so a comparison also shows how many there
// were.
std::string joined(const MessageCapture& capture) {
  std::string all;
  for (const auto& text : capture.texts())
    all += text + "|";
  return all;
}

// The values 0 to 15 each have a nominal colour, while 99 has none and takes entry 0. The third
// row, eight equal cells, gives the run storage long runs.
const std::string nominal_cells =
    "0 1 2 3 4 5 6 7  8 9 10 11 12 13 14 15  99 99 99 99 99 99 99 99  3 2 1 0 15 8 99 0";

TEST_F(GridImagesTest, NominalColoursByValuesAndByRuns) {
  make_layer("v", "INTEGER", "VALUES", 8, 4, nominal_cells);
  make_layer("r", "INTEGER", "RUNS", 8, 4, nominal_cells);
  ASSERT_EQ(ROWDSP(request("v", "IDENTITY", "NOMINAL")), drawn);
  EXPECT_EQ(cell(0, 0), rgb(0, 0, 0));
  EXPECT_EQ(cell(1, 0), rgb(255, 255, 255));
  EXPECT_EQ(cell(2, 0), rgb(255, 0, 0));
  EXPECT_EQ(cell(3, 0), rgb(0, 255, 0));
  // This cell holds 8, and the next one checked holds 15, the last nominal colour.
  EXPECT_EQ(cell(0, 1), rgb(255, 165, 0));
  EXPECT_EQ(cell(7, 1), rgb(105, 105, 105));
  // The value 99 lies past the table and is drawn as entry 0, black.
  EXPECT_EQ(cell(0, 2), rgb(0, 0, 0));
  EXPECT_TRUE(blue_outside(0, 0, 32, 16));
  std::vector<window_system::Pixel> byValues;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      byValues.push_back(at(x, y));
  ASSERT_EQ(ROWDSP(request("r", "IDENTITY", "NOMINAL")), drawn);
  // The index only matches because these loops walk the pixels in the order in which the vector
  // was filled.
  std::size_t i = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(at(x, y), byValues[i++]) << x << "," << y;
}

TEST_F(GridImagesTest, BlocksDrawWhatRowsDraw) {
  make_layer("v", "INTEGER", "VALUES", 8, 4, nominal_cells);
  make_layer("r", "INTEGER", "RUNS", 8, 4, nominal_cells);
  ASSERT_EQ(ROWDSP(request("v", "IDENTITY", "NOMINAL")), drawn);
  // The row drawing is the reference. Both storages must give it through the block path too, pixel
  // for pixel.
  const auto byRows = pixels();
  for (const char* name : {"v", "r"}) {
    // Without this the reference picture would still be on the canvas, and a block drawing that
    // painted nothing would match it.
    clear();
    ASSERT_EQ(IMGDSP(request(name, "IDENTITY", "NOMINAL")), drawn) << name;
    EXPECT_EQ(pixels(), byRows) << name;
    EXPECT_TRUE(blue_outside(0, 0, 32, 16)) << name;
  }
  // No-data transparent leaves the canvas; painted magenta covers it.
  clear();
  ASSERT_EQ(imgSetNoDataColour(NoDataMode::transparent, 0, {}), 1);
  make_layer("n", "INTEGER", "VALUES", 2, 1, "nodata 2");
  ASSERT_EQ(IMGDSP(request("n", "IDENTITY", "NOMINAL")), drawn);
  // In transparent mode the no-data cell is skipped, so the background shows through while its
  // neighbour is drawn.
  EXPECT_EQ(cell(0, 0), blue);
  EXPECT_EQ(cell(1, 0), rgb(255, 0, 0));
  symbols::ColorRecord magenta{};
  ASSERT_EQ(symbols::RGBCLR(255, 0, 255, 100, magenta), symbols::ColourStatus::ok);
  // The colour is taken at drawing time, so the same layer now gets a magenta cell without being
  // written again.
  ASSERT_EQ(imgSetNoDataColour(NoDataMode::rgb, 0, magenta), 1);
  ASSERT_EQ(IMGDSP(request("n", "IDENTITY", "NOMINAL")), drawn);
  EXPECT_EQ(cell(0, 0), rgb(255, 0, 255));
}

TEST_F(GridImagesTest, DamagedBlocksEndTheDrawing) {
  make_layer("v", "INTEGER", "RUNS", 8, 4, nominal_cells);
  std::string data = test::read_file("v/cell.dat");
  // The layer must be stored as runs for this byte to be a count. The header is left as it was, so
  // the layer opens and the fault is met while drawing.
  data[data.size() - 6] = '\x7F';  // a run count past its block row, in the second block
  test::write_file("v/cell.dat", data);
  std::string said;
  {
    // The capture ends with this block, and the joined text is kept outside it so that the check
    // can print it on failure.
    const MessageCapture capture;
    EXPECT_EQ(IMGDSP(request("v", "IDENTITY", "NOMINAL")), not_drawn);
    said = joined(capture);
  }
  EXPECT_NE(said.find("Error in cell layer data"), std::string::npos) << said;
  // A data file cut inside its last block is refused at open.
  make_layer("c", "INTEGER", "VALUES", 8, 4, nominal_cells);
  const std::string cut = test::read_file("c/cell.dat");
  test::write_file("c/cell.dat", cut.substr(0, cut.size() - 10));
  EXPECT_EQ(IMGDSP(request("c", "IDENTITY", "NOMINAL")), not_drawn);
  // A stack whose member is missing: no three-band drawing, and no one-band one either.
  ASSERT_EQ(test::run_program(
                {(test::program_directory() / "gridmake").string(), "stack", "s", "c", "gone", "w"})
                .status,
            0);
  ImageRequest stack = request("s", "IDENTITY", "RGB");
  stack.threeBand = true;
  stack.bandParameters = {1, 2, 3};
  EXPECT_EQ(IMGDSP(stack), not_drawn);
  make_layer("w", "INTEGER", "VALUES", 8, 4, nominal_cells);
  // A whole layer draws after the failures, with value 15 in its usual colour, so the failed opens
  // do not block later ones.
  EXPECT_EQ(IMGDSP(request("w", "IDENTITY", "NOMINAL")), drawn);
  EXPECT_EQ(cell(7, 1), rgb(105, 105, 105));
}

// The image's size comes from the extent and the cell size: a header whose extent is not its
// columns and rows of cells is refused before a row of it is allocated.
TEST_F(GridImagesTest, AHeaderWhoseExtentIsNotItsCellsIsRefused) {
  make_layer("g", "INTEGER", "VALUES", 8, 4, nominal_cells);
  const std::string good = test::read_file("g/cell.hdr");
  // The text from the key to the end of its line is replaced and the rest of the header kept. The
  // key must be present: if it were not, the last substr would throw.
  const auto with = [&](std::string_view key, std::string_view value) {
    const auto at = good.find(key);
    const auto end = good.find('\n', at);
    return good.substr(0, at) + std::string(key) + " " + std::string(value) + good.substr(end);
  };
  // The layer has 8 x 4 cells of one unit. The first extent is 2^32 wide, which would wrap to 0 in
  // 32 bits. The second gives 8 / 0.0000002 = 40 million columns. The third is one row too tall,
  // and the fourth has a negative width.
  for (const std::string& header :
       {with("EXTENT", "0 0 4294967296 60"), with("CELLSIZE", "0.0000002 10"),
        with("EXTENT", "0 0 8 5"), with("EXTENT", "0 0 -8 4")}) {
    test::write_file("g/cell.hdr", header);
    // The callback reports through its result: 1 for a layer that was drawn, 2 for other messages,
    // 0 for the refusal with this one message. Comparing with returned(0) also catches a run that
    // ended at the memory limit.
    const auto refused = test::run_within_memory([&] {
      const MessageCapture capture;
      if (IMGDSP(request("g", "IDENTITY", "NOMINAL")) != not_drawn) return 1;
      return joined(capture) == "Grid g has a damaged header\n|" ? 0 : 2;
    });
    EXPECT_EQ(refused, test::LimitedEnd::returned(0)) << header;
  }
  // Within half a cell the extent is the header's own.
  test::write_file("g/cell.hdr", with("EXTENT", "0 0 8.4 3.6"));
  // The extent is 0.4 of a cell too wide and 0.4 too low, and rounds to 8 and 4.
  EXPECT_EQ(IMGDSP(request("g", "IDENTITY", "NOMINAL")), drawn);
}

TEST(GridBlocks, GeometryFollowsTheLayerBlocksAtScale) {
  ImageRecord record;
  // The record is filled by hand, with no file or canvas, because the geometry needs only the
  // layer's block size, the output size and the window's rows.
  ASSERT_EQ(imgAllocGridState(record), 1);
  record.gridState->blockColumns = record.gridState->blockRows = 128;
  record.outputColumns = 100;
  record.outputRows = 40;
  record.windowRows = 9;
  BlockGeometry blocks;
  ASSERT_EQ(imgSetupBlocks(record, grid_image_type, 0.25, 0.25, blocks), 1);
  // 128 cells at a scale of 0.25 make 32 pixels. The counts are rounded up so that the last,
  // partial block is included: 40 rows give 32 and 8.
  EXPECT_EQ(blocks.width, 32);
  EXPECT_EQ(blocks.height, 32);
  EXPECT_EQ(blocks.across, 4);  // 32, 32, 32 and 4 columns
  EXPECT_EQ(blocks.down, 2);
  // The row map turns an output row into a source row by dividing by the scale. A result past the
  // window is held at its last row.
  EXPECT_EQ(record.rowMap[3], 8);  // 3 / 0.25 = 12 lies past the window's 9 rows
  EXPECT_EQ(record.rowMap[1], 4);
  // A scale of zero cannot be divided by and is refused, as is a layer without a block size below.
  EXPECT_EQ(imgSetupBlocks(record, grid_image_type, 0, 0.25, blocks), -1);
  record.gridState->blockColumns = 0;
  EXPECT_EQ(imgSetupBlocks(record, grid_image_type, 0.25, 0.25, blocks), -1);
}

TEST(GridBlocks, APartOfTheOutputIsCutIntoBlocksOfItsOwn) {
  ImageRecord record;
  ASSERT_EQ(imgAllocGridState(record), 1);
  record.gridState->blockColumns = record.gridState->blockRows = 16;
  record.outputColumns = 100;
  record.outputRows = 40;
  record.windowRows = 40;
  struct Case {
    std::int32_t x, y, width, height;
    int result;
    BlockGeometry expected;
  };
  // At scale 1 a block is 16 pixels. Starts are given in output pixels, and an expected start is
  // where the clipped part begins: -5 with a width of 10 leaves five columns from column 0.
  const Case cases[] = {
      // Inside: 16, 16, 16 and 2 columns from column 10; 16 and 4 rows from row 5.
      {10,
       5,
       50,
       20,
       1,
       {.outputColumns = 50,
        .outputRows = 20,
        .width = 16,
        .height = 16,
        .across = 4,
        .down = 2,
        .columnStart = 10,
        .rowStart = 5}},
      // Clipped to the output, and blocks no larger than what is left.
      {90,
       30,
       50,
       50,
       1,
       {.outputColumns = 10,
        .outputRows = 10,
        .width = 10,
        .height = 10,
        .across = 1,
        .down = 1,
        .columnStart = 90,
        .rowStart = 30}},
      {-5,
       -5,
       10,
       10,
       1,
       {.outputColumns = 5,
        .outputRows = 5,
        .width = 5,
        .height = 5,
        .across = 1,
        .down = 1,
        .columnStart = 0,
        .rowStart = 0}},
      // Nothing of the output.
      {100, 0, 10, 10, -1, {}},
      {0, 0, 0, 10, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.width << ", " << c.height);
    BlockGeometry blocks;
    ASSERT_EQ(
        imgSetupBlocksRect(record, grid_image_type, 1, 1, c.x, c.y, c.width, c.height, blocks),
        c.result);
    // A refused rectangle has no geometry to compare.
    if (c.result != 1) continue;
    const auto& e = c.expected;
    // Tying the fields compares all eight in one check, and a failure prints both sets of numbers.
    EXPECT_EQ(std::tie(blocks.outputColumns, blocks.outputRows, blocks.width, blocks.height,
                       blocks.across, blocks.down, blocks.columnStart, blocks.rowStart),
              std::tie(e.outputColumns, e.outputRows, e.width, e.height, e.across, e.down,
                       e.columnStart, e.rowStart));
    // The map covers the 40 rows of the whole image even when the part is only five rows high.
    EXPECT_EQ(record.rowMap.size(), 40U);
  }
}

TEST_F(GridImagesTest, GreyStretchesAndColourFallbacks) {
  // The values run 0, 8, 16 up to 31 * 8 = 248, so with no remap and no colour file each grey
  // equals the cell's value.
  std::string ramp;
  for (int v = 0; v < 32; ++v)
    ramp += fmt::format("{} ", v * 8);
  make_layer("ramp", "INTEGER", "VALUES", 8, 4, ramp);
  ASSERT_EQ(ROWDSP(request("ramp", "IDENTITY", "")), drawn);
  EXPECT_EQ(cell(1, 0), grey(8));
  EXPECT_EQ(cell(7, 3), grey(248));
  make_layer("ones", "INTEGER", "VALUES", 2, 1, "1 0");
  ASSERT_EQ(ROWDSP(request("ones", "LINEAR", "")), drawn);
  // The span of this layer is 0 to 1, so 1 is stretched to 255.
  EXPECT_EQ(cell(0, 0), grey(255));
  EXPECT_EQ(cell(1, 0), grey(0));
  // Both cells are equal, so a span taken from the least value to the greatest would be empty;
  // starting at 0 gives one to divide by.
  make_layer("hundred", "INTEGER", "VALUES", 2, 1, "100 100");
  ASSERT_EQ(ROWDSP(request("hundred", "LINEAR", "")), drawn);
  EXPECT_EQ(cell(0, 0), grey(255));  // stretched 0..100 by 2.55
  std::string said;
  {
    const MessageCapture capture;
    ASSERT_EQ(ROWDSP(request("v", "IDENTITY", "NOPE")), not_drawn);  // no such grid
    make_layer("v", "INTEGER", "VALUES", 8, 4, nominal_cells);
    // The missing colour file does not stop the drawing: a message is given and the default
    // colours are used, in which 2 is red as in NOMINAL.
    ASSERT_EQ(ROWDSP(request("v", "IDENTITY", "NOPE")), drawn);
    said = joined(capture);
  }
  EXPECT_NE(said.find("Colormap file NOPE not found, using default"), std::string::npos) << said;
  EXPECT_EQ(cell(2, 0), rgb(255, 0, 0));
}

TEST_F(GridImagesTest, WrapFoldsValuesIntoTheColourFile) {
  raster::StandardColours file;
  // Entry v is red 20 * v, so the red of a drawn pixel tells which entry was used: 40 is entry 2
  // and 100 is entry 5.
  for (int v = 1; v <= 10; ++v) {
    file.red.push_back(static_cast<std::uint8_t>(20 * v));
    file.green.push_back(0);
    file.blue.push_back(0);
  }
  // The limits say which values the ten entries belong to, so the first entry is for 1 and not for
  // 0.
  file.minimum = 1;
  file.maximum = 10;
  ASSERT_EQ(raster::bilWriteColors("ten.clr", file), Status::ok);
  make_layer("w", "INTEGER", "VALUES", 3, 1, "12 0 5");
  ASSERT_EQ(ROWDSP(request("w", "IDENTITY WRAP", "ten.clr")), drawn);
  // 12 lies 11 above the minimum; 11 modulo 10 is 1, and one above the minimum is entry 2.
  EXPECT_EQ(cell(0, 0), rgb(40, 0, 0));
  // 0 lies one below the minimum, and the distance is folded without its sign, so it also lands on
  // entry 2 and not on entry 10.
  EXPECT_EQ(cell(1, 0), rgb(40, 0, 0));
  EXPECT_EQ(cell(2, 0), rgb(100, 0, 0));
  ASSERT_EQ(ROWDSP(request("w", "IDENTITY NOWRAP", "ten.clr")), drawn);
  // Without wrap, 12 and 0 lie outside the file's values and are drawn black.
  EXPECT_EQ(cell(0, 0), rgb(0, 0, 0));
  EXPECT_EQ(cell(1, 0), rgb(0, 0, 0));
}

TEST_F(GridImagesTest, FloatsAndNoData) {
  make_layer("f", "FLOAT", "VALUES", 4, 1, "3.9 -3.9 nodata 7");
  std::string said;
  {
    const MessageCapture capture;
    // An equal-area remap is not used for floats. The drawing still succeeds, with a linear remap
    // in its place and a message that says so.
    ASSERT_EQ(ROWDSP(request("f", "EQUALAREA", "GRAY")), drawn);
    said = joined(capture);
  }
  EXPECT_NE(said.find("Floating Point Data : Using Linear Remap "), std::string::npos) << said;
  ASSERT_EQ(ROWDSP(request("f", "IDENTITY", "GRAY")), drawn);
  // The fraction is dropped towards zero, so 3.9 is drawn as 3 and -3.9 is taken as -3.
  EXPECT_EQ(cell(0, 0), grey(3));
  EXPECT_EQ(cell(1, 0), grey(0));  // -3 lies below the map: entry 0
  // With the no-data mode at none the cell is drawn as entry 0, like the value below the map.
  EXPECT_EQ(cell(2, 0), grey(0));
  symbols::ColorRecord magenta{};
  ASSERT_EQ(symbols::RGBCLR(255, 0, 255, 100, magenta), symbols::ColourStatus::ok);
  ASSERT_EQ(imgSetNoDataColour(NoDataMode::rgb, 0, magenta), 1);
  ASSERT_EQ(ROWDSP(request("f", "IDENTITY", "GRAY")), drawn);
  EXPECT_EQ(cell(2, 0), rgb(255, 0, 255));
  // The no-data colour touches only the no-data cell; the valid cell beside it keeps its grey.
  EXPECT_EQ(cell(0, 0), grey(3));
}

TEST_F(GridImagesTest, MemoryTableRanges) {
  // Value 1 is red 200 and value 2 is red 100, so the two ranges below can be told apart on the
  // canvas.
  raster::StandardColours file{{200, 100}, {0, 0}, {0, 0}, 1, 2};
  ASSERT_EQ(raster::bilWriteColors("two.clr", file), Status::ok);
  // The table is kept outside the request, so it has to be started and filled before the drawing
  // that names MEMORYTABLE. Each range gives its index, its lower and upper limit and the value it
  // maps to.
  ASSERT_EQ(imgRangeTableInit(4), 1);
  ASSERT_EQ(imgRangeTableAdd(0, 0, 10, 1), 1);
  ASSERT_EQ(imgRangeTableAdd(1, 10.5F, 20, 2), 1);
  make_layer("m", "INTEGER", "VALUES", 3, 1, "3 15 25");
  ASSERT_EQ(ROWDSP(request("m", "MEMORYTABLE", "two.clr")), drawn);
  // 3 falls in the first range and becomes 1, 15 falls in the second and becomes 2. 25 falls in
  // neither and is drawn black.
  EXPECT_EQ(cell(0, 0), rgb(200, 0, 0));
  EXPECT_EQ(cell(1, 0), rgb(100, 0, 0));
  EXPECT_EQ(cell(2, 0), rgb(0, 0, 0));
}

// Only the entries that a memory table shorter than the shade set leaves in use can take the
// table's device colours.
TEST_F(GridImagesTest, AShadeSetCutToItsMemoryTableKeepsOnlyTheDeviceColoursInUse) {
  // Symbols are stored in the shared shade table under their number. An ASSERT in the lambda only
  // leaves the lambda, so a failure is recorded while the loop continues.
  const auto define = [](int n, const ColorRecord& colour) {
    ShadeLayer layer = symbols::short_record_layer();
    layer.type = 8;
    layer.colour = colour;
    ASSERT_EQ(cshputC(n, 1, layer), 0);
  };
  const ColorRecord red{static_cast<std::int32_t>(0xFFFF0000U), 32000 << 16 | 32000, 0};
  // The device number 4 is held in the upper half of the first word, and it is what the colour
  // table's deviceValues are expected to give back.
  const ColorRecord device_four{4 << 16, 0, 0};
  struct Case {
    std::vector<ColorRecord> symbols;  ///< of shade symbols 1, 2, ...
    std::int32_t ranges;
    std::int32_t count;
    std::vector<std::int32_t> device;
    bool has;
  };
  // Entry 0 belongs to no symbol and stays -1, and symbol n fills entry n. The count is the number
  // of ranges plus one. The device list keeps its four entries after the cut, so hasDeviceValues
  // must be judged against the count: a 4 in entry 1 counts with one range, a 4 in entry 3 only
  // with three.
  const Case cases[] = {
      // Symbol 3, the device colour, lies past the one range: count 2, entries 0 and 1.
      {{red, red, device_four}, 1, 2, {-1, -1, -1, 4}, false},
      {{device_four, red, red}, 1, 2, {-1, 4, -1, -1}, true},
      {{red, red, device_four}, 3, 4, {-1, -1, -1, 4}, true},
  };
  make_layer("m", "INTEGER", "VALUES", 2, 1, "1 2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges);
    // The shade table outlives a case, so it is emptied before the next set of symbols is defined.
    drawing::maps::reset_symbol_tables();
    for (std::size_t n = 0; n < c.symbols.size(); ++n)
      define(static_cast<int>(n) + 1, c.symbols[n]);
    // Starting the table again drops the previous case's ranges; otherwise the third case could
    // not be told from leftovers of the first two.
    ASSERT_EQ(imgRangeTableInit(4), 1);
    // Range k runs from k + 0.5 to k + 1 and gives k + 1, so the first takes 0.5 to 1 and gives 1.
    for (std::int32_t k = 0; k < c.ranges; ++k)
      ASSERT_EQ(imgRangeTableAdd(k, static_cast<float>(k) + 0.5F, static_cast<float>(k) + 1, k + 1),
                1);
    ImageRecord record;
    // Only the opening is needed, since the colour table is built there. The record is released in
    // each round.
    ASSERT_EQ(imgOpen(record, "m", grid_image_type, 1, kind_display, "MEMORYTABLE", "_SHADESET_"),
              1);
    EXPECT_EQ(record.colourTable.count, c.count);
    EXPECT_EQ(record.colourTable.deviceValues, c.device);
    EXPECT_EQ(record.colourTable.hasDeviceValues, c.has);
    imgRelease(record);
  }
  // The symbols are removed again so that later tests find the shade table empty.
  drawing::maps::reset_symbol_tables();
}

TEST_F(GridImagesTest, StacksAsRgbAndHsv) {
  // Each layer has two cells. The first cell of a, b and c gives the bands 10, 20, 30 and the
  // second 0, 120, 100.
  make_layer("a", "INTEGER", "VALUES", 2, 1, "10 0");
  make_layer("b", "INTEGER", "VALUES", 2, 1, "20 120");
  make_layer("c", "INTEGER", "VALUES", 2, 1, "30 100");
  make_layer("h", "INTEGER", "VALUES", 2, 1, "0 120");
  make_layer("s", "INTEGER", "VALUES", 2, 1, "100 100");
  make_layer("l", "INTEGER", "VALUES", 2, 1, "100 50");
  // The members are listed in band order, so bands 1, 2 and 3 of hsv are hue, saturation and
  // value. The third stack is deliberately one member short.
  for (const auto& [stack, members] : {std::pair{"rgb", std::vector<std::string>{"a", "b", "c"}},
                                       std::pair{"hsv", std::vector<std::string>{"h", "s", "l"}},
                                       std::pair{"two", std::vector<std::string>{"a", "b"}}}) {
    std::vector<std::string> args{(test::program_directory() / "gridmake").string(), "stack",
                                  stack};
    args.insert(args.end(), members.begin(), members.end());
    ASSERT_EQ(test::run_program(args).status, 0);
  }
  ImageRequest rgbRequest = request("rgb", "IDENTITY", "RGB");
  rgbRequest.threeBand = true;
  rgbRequest.bandParameters = {1, 2, 3};
  ASSERT_EQ(ROWDSP(rgbRequest), drawn);
  EXPECT_EQ(cell(0, 0), rgb(10, 20, 30));
  // The picture of the row path is wiped, so what follows was painted by the block path alone.
  clear();
  ASSERT_EQ(IMGDSP(rgbRequest), drawn);  // block by block
  EXPECT_EQ(cell(0, 0), rgb(10, 20, 30));
  EXPECT_EQ(cell(1, 0), rgb(0, 120, 100));
  ImageRequest hsvRequest = request("hsv", "IDENTITY", "HSV");
  hsvRequest.threeBand = true;
  hsvRequest.bandParameters = {1, 2, 3};
  ASSERT_EQ(ROWDSP(hsvRequest), drawn);
  EXPECT_EQ(cell(0, 0), rgb(255, 0, 0));
  // Hue 120 at full saturation and a value of 50 percent is green at 0.5 * 255 = 127.5, cut to
  // 127.
  EXPECT_EQ(cell(1, 0), rgb(0, 127, 0));
  clear();
  ASSERT_EQ(IMGDSP(hsvRequest), drawn);
  EXPECT_EQ(cell(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(cell(1, 0), rgb(0, 127, 0));
  // Two members asked for three: the one-band drawing of the first member follows.
  ImageRequest two = request("two", "IDENTITY", "NOMINAL");
  two.threeBand = true;
  two.bandParameters = {1, 2, 3};
  ASSERT_EQ(ROWDSP(two), drawn);
  // The first member holds 0 in its second cell, which is black in the nominal colours.
  EXPECT_EQ(cell(1, 0), rgb(0, 0, 0));
}

/// The block display's steps for one band, each row's conversion and each read of the source
/// counted; a break raised by the first conversion, when `interrupt` is set, stops the loop after
/// the block in hand.
struct CountedBlocks {
  static inline int conversions = 0;
  static inline int reads = 0;
  static inline bool interrupt = false;
  static inline int (*convert)(ImageRecord&, std::int32_t, std::span<const std::int32_t>) = nullptr;
  static inline decltype(BlockGeometry::read) read = nullptr;
  static int counted(ImageRecord& record, std::int32_t count,
                     std::span<const std::int32_t> columns) {
    // The break is raised before the real conversion runs, and that conversion is still made, so
    // the loop meets the break with a block half converted.
    if (++conversions == 1 && interrupt) QBREAK = true;
    return convert(record, count, columns);
  }
  static int counted_read(ImageRecord& record, std::int32_t column, std::int32_t row,
                          std::int32_t columns, std::int32_t rows) {
    ++reads;
    return read(record, column, row, columns, rows);
  }

  // The result is that of the drawing loop, or -1 if a step before it fails. The counters start at
  // zero on each call, while interrupt is left as the test set it.
  static int draw(std::string_view name, const ImageTransform& m) {
    conversions = reads = 0;
    ImageRecord record;
    Placement placed;
    BlockGeometry blocks;
    int status = -1;
    // The steps stop at the first failure, and their order matters: the placement gives the scales
    // that the blocks and resample arrays are built from, and the window must be set before the
    // blocks are laid out. The steps report success differently, some with 1, IMGSCL with 0,
    // others with anything but -1.
    if (imgOpen(record, name, grid_image_type, 1, kind_display, "IDENTITY", "NOMINAL") == 1 &&
        imgSetGridIoMode(record) == 1 && IMGSCL(m, {0, 0, 99, 99}, placed) == 0 &&
        imgSetDisplayDepth(record) == 1 && imgSetWindow(record, grid_image_type, placed) == 1 &&
        imgSetupBlocks(record, grid_image_type, placed.sx, placed.sy, blocks) == 1 &&
        imgAllocResampleArrays(record, 0, placed.sx, placed.sy) == 1 &&
        imgAllocGridBlocks(record, 's') != -1 && imgAllocBlockDisplay(record, 's') != -1 &&
        imgGreyLevels(record, false, 0) != -1) {
      (void)imgSetBlockStages(record, false, blocks);
      // The real function is saved before the counting one takes its place. In the other order the
      // wrapper would save itself and call itself without end.
      convert = blocks.convert;
      blocks.convert = counted;
      read = blocks.read;
      blocks.read = counted_read;
      status = imgDrawGridBlocks(record, blocks, DisplayMode::normal, false);
    }
    // These run on both paths, so a setup that stopped halfway is released as well.
    imgFreeResampleArrays(record);
    (void)imgFreeGridBlocks(record);
    imgRelease(record);
    return status;
  }
};

TEST_F(GridImagesTest, EachBlockIsReadOnceEachSourceRowConvertedOnceAndABreakEndsTheLoop) {
  // Cells three pixels square: two blocks of 4 x 4 cells, 12 output rows each from 4 source rows,
  // each block's cells read in one request, by values or by runs, and drawn as rows draw them.
  const ImageTransform three{3, 0, 0, 3, 1.5, 1.5};
  // Eight cells by four at three pixels each cover 24 x 12 pixels, so the fixture's own pixels()
  // does not fit here.
  const auto drawn_pixels = [&] {
    std::vector<window_system::Pixel> all;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x)
        all.push_back(at(x, y));
    return all;
  };
  make_layer("v", "INTEGER", "VALUES", 8, 4, nominal_cells);
  make_layer("r", "INTEGER", "RUNS", 8, 4, nominal_cells);
  ImageRequest byRows = request("v", "IDENTITY", "NOMINAL");
  byRows.transform = three;
  ASSERT_EQ(ROWDSP(byRows), drawn);
  const auto expected = drawn_pixels();
  for (const char* name : {"v", "r"}) {
    SCOPED_TRACE(name);
    clear();
    ASSERT_EQ(CountedBlocks::draw(name, three), 1);
    // Eight columns in blocks of four are two blocks, each read in one request.
    EXPECT_EQ(CountedBlocks::reads, 2);
    // Two blocks of four source rows make 8 conversions, although each source row fills three
    // output rows.
    EXPECT_EQ(CountedBlocks::conversions, 8);
    EXPECT_EQ(drawn_pixels(), expected);
    EXPECT_TRUE(blue_outside(0, 0, 24, 12));
  }
  clear();
  CountedBlocks::interrupt = true;
  // A break is not a failure: the loop still returns 1.
  EXPECT_EQ(CountedBlocks::draw("v", three), 1);
  // The flag is static and would otherwise interrupt later counted drawings too.
  CountedBlocks::interrupt = false;
  EXPECT_EQ(CountedBlocks::reads, 1);
  // All four rows of the first block are converted although the break came at the first, so a
  // block is never left half drawn.
  EXPECT_EQ(CountedBlocks::conversions, 4);
  EXPECT_EQ(at(3 * 2 + 1, 1), rgb(255, 0, 0));  // cell (2, 0) drawn, in the first block
  // The second block would begin at column 12, and nothing there has been painted.
  EXPECT_TRUE(blue_outside(0, 0, 12, 12));
}

}  // namespace
}  // namespace zor::images
