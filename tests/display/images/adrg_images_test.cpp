// ADRG images of 2 x 2 tiles, written beside their general-information files, drawn block by
// block on a headless canvas, read row by row for plot, and damaged.
#include "display/images/drivers/adrg_images.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/blocks/block_drivers.h"
#include "display/images/drivers/header_snapshots.h"
#include "display/images/entries/display_entries.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

/// Tile index entries in the order (0, 0), (1, 0), (0, 1), (1, 1) (tile column, tile row).
void make_image(const std::string& name, const std::vector<int>& tim,
                std::vector<std::string> pad = {}) {
  // The script takes its arguments by position: the name, the four tile index entries, then the
  // optional padding. An index entry of 0 means that the tile is missing; otherwise it is the
  // place of the tile among the stored ones, counted from 1.
  std::vector<std::string> arguments{
      "python3", test::source_path("tests/display/images/make_adrg_image.py").string(),
      test::source_path("tests/raster/fixtures/make_adrg.py").string(), name};
  for (const int t : tim)
    arguments.push_back(std::to_string(t));
  arguments.insert(arguments.end(), pad.begin(), pad.end());
  const auto made = test::run_program(arguments);
  ASSERT_EQ(made.status, 0) << made;
}

// The bar after each text keeps a search from matching across two messages.
std::string joined(const MessageCapture& capture) {
  std::string all;
  for (const auto& text : capture.texts())
    all += text + "|";
  return all;
}

class AdrgImagesTest : public CanvasFixture {
 protected:
  // The base set-up comes first because the tests draw on its canvas. GOODIM01 has tile (1, 0)
  // missing and the other three stored as 1, 2 and 3.
  void SetUp() override {
    CanvasFixture::SetUp();
    install_adrg_images();
    install_block_display();
    make_image("GOODIM01", {1, 0, 2, 3});
  }
  /// Four cells to a pixel: pixel (x, y) covers columns 4x..4x + 3 and rows 4y..4y + 3.
  static ImageRequest request(std::string_view name) {
    // The offset of 0.125 keeps cells clear of pixel edges: cells 0 to 3 map to 0.125 up to 0.875,
    // inside pixel 0, and cell 4 maps to 1.125. The 256 cells of a side therefore fill 64 of the
    // window's 100 pixels.
    return {.imageType = adrg_image_type,
            .name = name,
            .band = 1,
            .transform = {0.25, 0, 0, 0.25, 0.125, 0.125},
            .window = {0, 0, 99, 99}};
  }
  static ImageRequest rgb_request(std::string_view name) {
    ImageRequest three = request(name);
    three.threeBand = true;
    three.bandParameters = {1, 2, 3};
    return three;
  }
  /// Red x, green y, blue 60 x the stored tile, black where tile (1, 0) has none.
  void expect_image(bool threeBand) const {
    // The sample points include corners of the image and both sides of the tile joins, which fall
    // at pixel 128 / 4 = 32.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {5, 7}, {31, 31}, {40, 3}, {63, 0}, {2, 33}, {31, 63}, {32, 32}, {63, 63}}) {
      // Tiles are numbered as in the index of GOODIM01. Pixel (63, 63) lies in stored tile 3 and
      // is (63, 63, 180) in three bands. The grey case expects band 1, whose value is x.
      const int tile = x < 32 ? (y < 32 ? 1 : 2) : (y < 32 ? 0 : 3);
      const auto expected = tile == 0   ? rgb(0, 0, 0)
                            : threeBand ? rgb(x, y, 60 * tile)
                                        : rgb(x, x, x);
      EXPECT_EQ(at(x, y), expected) << x << "," << y;
    }
    // The image covers 64 by 64 pixels, and the canvas beyond it must keep its blue background.
    EXPECT_TRUE(blue_outside(0, 0, 64, 64));
  }
  // Puts the blue background back, so that a later check cannot pass on pixels left by an earlier
  // drawing.
  void clear() {
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        window_system::surface_of(drawing_)->set(x, y, blue);
  }
};

TEST_F(AdrgImagesTest, OneBandShowsItsPlaneAsGreyAndAMissingTileBlack) {
  ASSERT_EQ(IMGDSP(request("GOODIM01.IMG")), drawn);
  expect_image(false);
  // Band 2 is the green plane.
  clear();
  // The green plane grows with y, so both samples have x different from y to tell it from the red
  // one.
  ImageRequest green = request("GOODIM01.IMG");
  green.band = 2;
  ASSERT_EQ(IMGDSP(green), drawn);
  EXPECT_EQ(at(5, 7), rgb(7, 7, 7));
  EXPECT_EQ(at(50, 40), rgb(40, 40, 40));
}

TEST_F(AdrgImagesTest, ThreeBandsShowTheImagesColours) {
  ASSERT_EQ(IMGDSP(rgb_request("GOODIM01.IMG")), drawn);
  expect_image(true);
}

TEST_F(AdrgImagesTest, BandsOutsideOneToThreeAreRefused) {
  ImageRequest fourth = request("GOODIM01.IMG");
  fourth.band = 4;
  EXPECT_EQ(IMGDSP(fourth), not_drawn);
  // An empty rectangle leaves nothing out, so the entire canvas must still be blue.
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
  ImageRecord record;
  // A band is refused in the first or the last place, and on either side of the range, 0 as well
  // as 4.
  EXPECT_EQ(imgOpenAdrgRgb(record, "GOODIM01.IMG", 1, 2, 4, kind_display), -1);
  EXPECT_EQ(imgOpenAdrgRgb(record, "GOODIM01.IMG", 0, 2, 3, kind_display), -1);
  EXPECT_EQ(imgOpenAdrg(record, "GOODIM01.IMG", 0, kind_display), -1);
  EXPECT_EQ(imgSavedAdrgHeader(record, nullptr), -1);
}

TEST_F(AdrgImagesTest, OpensWithSquareCellsAndRefusesRectanglesOutside) {
  ImageRecord record;
  ASSERT_EQ(imgOpenAdrg(record, "GOODIM01.IMG", 1, kind_display), 1);
  EXPECT_EQ(record.rows, 256);
  EXPECT_EQ(record.columns, 256);
  const GridWindowState& g = *record.gridState;
  EXPECT_EQ(g.cellX, g.cellY);
  // The cell size is the smaller of width / 256 and height / 256, used for both directions.
  EXPECT_DOUBLE_EQ(g.cellX, std::min((g.extent.xmax - g.extent.xmin) / 256,
                                     (g.extent.ymax - g.extent.ymin) / 256));
  // The buffers have rows of 10 cells, wider than any rectangle read here, and start at 7 so that
  // untouched cells can be told from written ones.
  std::array<std::vector<std::uint8_t>, 3> cells;
  for (auto& plane : cells)
    plane.assign(200 * 10, 7);
  // The planes refer to the vectors' storage. Assigning the same size again further down does not
  // reallocate, so they stay valid.
  const AdrgPlanes planes{cells[0], cells[1], cells[2]};
  struct Case {
    int column, row, columns, rows, result;
  };
  // Columns 250 to 255 just fit, and a seventh would be column 256. Likewise row 255 with two rows
  // runs past the end. Negative starts and an empty width are refused too.
  for (const Case c : {Case{250, 0, 6, 1, 1}, Case{250, 0, 7, 1, -1}, Case{0, -1, 4, 2, -1},
                       Case{-1, 0, 4, 2, -1}, Case{0, 255, 4, 2, -1}, Case{0, 0, 0, 1, -1}})
    EXPECT_EQ(imgAdrgReadRect(record, c.column, c.row, c.columns, c.rows, planes, 10), c.result)
        << c.column << "," << c.row << "," << c.columns << "," << c.rows;
  // The one accepted rectangle above has written into the buffers, so they are filled afresh for
  // the untouched check.
  for (auto& plane : cells)
    plane.assign(200 * 10, 7);
  // Across the missing tile's corner: zeros in all three planes right of column 128.
  ASSERT_EQ(imgAdrgReadRect(record, 126, 126, 4, 4, planes, 10), 1);
  // Red is the column divided by 4 and rounded down: 126 / 4 gives 31.
  EXPECT_EQ(cells[0][0], 31);  // (126, 126) of tile (0, 0)
  EXPECT_EQ(cells[0][2], 0);   // (128, 126): tile (1, 0) has none
  EXPECT_EQ(cells[2][2], 0);
  // With rows of 10 cells, this index is two rows down and two across; blue is 60 x 3 = 180.
  EXPECT_EQ(cells[2][2 * 10 + 2], 180);  // (128, 128) of stored tile 3
  EXPECT_EQ(cells[1][3 * 10 + 0], 32);   // (126, 129): green row / 4
  EXPECT_EQ(cells[0][4], 7);             // outside the rectangle: untouched
}

TEST_F(AdrgImagesTest, PlotRowsComeFromBlocksOfSixtyFourRows) {
  ImageRecord record;
  ASSERT_EQ(imgOpenAdrg(record, "GOODIM01.IMG", 2, kind_plot), 1);
  // The window has to be set before the first row is read, since it decides which columns the row
  // holds and how many.
  record.firstColumn = 0;
  record.windowColumns = 256;
  ASSERT_EQ(imgAdrgReadRow(record, 0), 0);
  EXPECT_EQ(record.sampleRow8.size(), 256U);
  EXPECT_EQ(record.sampleRow8[0], 0);
  EXPECT_EQ(record.sampleRow8[200], 0);  // no tile
  // Rows 1 to 63 are already read: changing the file does not reach them; row 64 reads anew.
  {
    std::fstream file("GOODIM01.IMG", std::ios::in | std::ios::out | std::ios::binary);
    const auto size = std::filesystem::file_size("GOODIM01.IMG");
    // The file ends with three stored tiles of 49152 bytes, each being three planes of 128 x 128 =
    // 16384. Going back three tiles and on by one plane reaches the green of the first tile, where
    // a row takes 128 bytes.
    const auto greenOfFirst = static_cast<std::streamoff>(size - 3 * 49152 + 16384);
    for (const int row : {63, 64}) {
      file.seekp(greenOfFirst + row * 128);
      file.put(char{99});
    }
  }
  // Row 63 still gives 63 / 4 = 15 from the block read with row 0, while row 64 gives the new 99
  // in place of 16. The stream was closed at the end of its scope, so the change is in the file by
  // then.
  ASSERT_EQ(imgAdrgReadRow(record, 63), 63);
  EXPECT_EQ(record.sampleRow8[0], 15);
  ASSERT_EQ(imgAdrgReadRow(record, 64), 64);
  EXPECT_EQ(record.sampleRow8[0], 99);
  EXPECT_EQ(imgAdrgReadRow(record, 256), -1);
  EXPECT_EQ(imgAdrgReadRow(record, -1), -1);

  ImageRecord three;
  // The planes follow the order of the bands asked for, here blue, red, green. That gives 60 x 2 =
  // 120, then 10 / 4 = 2, then 200 / 4 = 50.
  ASSERT_EQ(imgOpenAdrgRgb(three, "GOODIM01.IMG", 3, 1, 2, kind_plot), 1);
  three.windowColumns = 256;
  // Success is 0 here, whereas the one-band reader returns the row number.
  ASSERT_EQ(imgAdrgReadRowRgb(three, 200), 0);
  // Column 10 of row 200 lies in tile (0, 1), stored second.
  EXPECT_EQ(three.planes8[0][10], 120);
  EXPECT_EQ(three.planes8[1][10], 2);
  EXPECT_EQ(three.planes8[2][10], 50);
}

TEST_F(AdrgImagesTest, DamagedImagesFailAndTheNextDrawsRight) {
  // Only three tiles are stored, so index 5000 points far beyond them.
  make_image("BADTIM01", {1, 5000, 2, 3});
  make_image("BADPAD01", {1, 0, 2, 3}, {"999999", "11"});
  make_image("PADTXT01", {1, 0, 2, 3}, {"12X"});
  make_image("CUTIMG01", {1, 0, 2, 3});
  // The 5000 bytes come off the last stored tile, which has 49152; the header and the first two
  // tiles stay whole. The open therefore succeeds and the failure shows up in the cell data.
  std::filesystem::resize_file("CUTIMG01.IMG", std::filesystem::file_size("CUTIMG01.IMG") - 5000);
  for (const char* name : {"BADTIM01.IMG", "CUTIMG01.IMG"}) {
    const MessageCapture capture;
    EXPECT_EQ(IMGDSP(request(name)), not_drawn) << name;
    EXPECT_NE(joined(capture).find("Error in cell layer data"), std::string::npos) << name;
  }
  // Tiles that would start past the end, and a PAD length that is no number.
  for (const char* name : {"BADPAD01.IMG", "PADTXT01.IMG"}) {
    const MessageCapture capture;
    EXPECT_EQ(IMGDSP(request(name)), not_drawn) << name;
    EXPECT_NE(joined(capture).find("Can not open image data file"), std::string::npos) << name;
  }
  EXPECT_EQ(IMGDSP(request("NOSUCH01.IMG")), not_drawn);
  // Removes whatever the failed drawings left, so the last check sees one good drawing and shows
  // that the failures do not carry over.
  clear();
  ASSERT_EQ(IMGDSP(rgb_request("GOODIM01.IMG")), drawn);
  expect_image(true);
}

// Every count, size and offset of the general information and of the image file made huge, zero
// or negative in turn: each drawing, and each open for plot with its first row, ends within 256 MB
// as drawn or refused.
TEST_F(AdrgImagesTest, DamagedCountsAndOffsetsStayWithinTheirFiles) {
  const std::string general = test::read_file("GOODIM01.GEN");
  const std::string image = test::read_file("GOODIM01.IMG");
  // Offsets in the general information are counted from the last mention of the image name, so
  // they hold only for the layout that the script writes.
  const std::size_t area = general.rfind("GOODIM01") - 10;
  const std::size_t leader = area - 44;
  struct Case {
    std::string_view file;
    std::size_t at;
    std::string text;
  };
  std::vector<Case> cases;
  for (const std::size_t field : {area + 262, area + 265})
    for (const char* count : {"999", "000", "-01", "   ", "1x1"})
      cases.push_back({"GEN", field, count});
  for (const std::size_t field : {area + 136, area + 144})
    for (const char* resolution : {"99999999", "00000000", "-0000001"})
      cases.push_back({"GEN", field, resolution});
  for (const char* tile : {"99999", "65535", "00004", "-0001"})
    cases.push_back({"GEN", area + 345, tile});
  for (const std::size_t field : {leader, leader + 12, std::size_t{0}, std::size_t{12}})
    for (const char* length : {"99999", "00000", "00024", "-0001"})
      cases.push_back({"GEN", field, length});
  for (const std::size_t field :
       {std::size_t{0}, std::size_t{12}, std::size_t{30}, std::size_t{42}})
    for (const char* length : {"99999", "00000", "00024", "-0001"})
      cases.push_back({"IMG", field, length});
  for (const char* pad : {"999999999", "-00000001", "000000000"})
    cases.push_back({"IMG", 54 + 3, pad});
  for (const Case& c : cases) {
    std::string bytes = c.file == "GEN" ? general : image;
    // Overwrites as many bytes as the text has, so the file keeps its length and later fields stay
    // where they were.
    bytes.replace(c.at, c.text.size(), c.text);
    test::write_file(std::string("GOODIM01.") + std::string(c.file), bytes);
    const test::LimitedEnd end = test::run_within_memory([&] {
      const int shown = IMGDSP(request("GOODIM01.IMG"));
      const int shown_rgb = IMGDSP(rgb_request("GOODIM01.IMG"));
      ImageRecord record;
      // The record's columns are used only after a successful open, and may themselves come from
      // the damaged field.
      if (imgOpenAdrg(record, "GOODIM01.IMG", 1, kind_plot) == 1) {
        record.firstColumn = 0;
        record.windowColumns = record.columns;
        // The row's result is dropped because failing to read it is as acceptable as reading it.
        static_cast<void>(imgAdrgReadRow(record, 0));
      }
      // Narrows the outcome to two values, so any other end, such as a crash, fails the check
      // below.
      return shown == drawn && shown_rgb == drawn ? drawn : not_drawn;
    });
    EXPECT_TRUE(end == test::LimitedEnd::returned(drawn) ||
                end == test::LimitedEnd::returned(not_drawn))
        << c.file << " at " << c.at << " " << c.text << ": " << end;
    // Both files are put back, so each case has exactly one damaged field.
    test::write_file("GOODIM01.GEN", general);
    test::write_file("GOODIM01.IMG", image);
  }
}

TEST_F(AdrgImagesTest, ImagineLayersOpenEmptyAndDrawNothing) {
  ImageRequest imagine = request("layer.img");
  imagine.imageType = 12;
  // No layer.img is written by this test; the request still counts as drawn, with the whole canvas
  // left blue.
  EXPECT_EQ(IMGDSP(imagine), drawn);
  imagine.threeBand = true;
  imagine.bandParameters = {1, 2, 3};
  EXPECT_EQ(IMGDSP(imagine), drawn);
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
}

}  // namespace
}  // namespace zor::images
