// The entry points on a headless canvas, over formats of the tests' own: raw 8-bit rows of a
// 4 x 4 picture (type 60, and type 10 standing in for a grid) and raw 1-bit rows of 8 x 2 (type 61).
#include "display/images/entries/display_entries.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/plot_rows.h"
#include "display/images/rows/band_rows.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

constexpr std::int32_t grey_type = 60, mono_type = 61, grid_type = 10, wide_type = 62;
int opens = 0;
/// The output columns of each drawing of the wide type, as its rows are read.
std::vector<std::int32_t> strip_columns;

int read_wide_row(ImageRecord& record, std::int32_t row) {
  if (!strip_columns.empty()) strip_columns.back() = record.outputColumns;
  return imgReadBandRow(record, row);
}

int open_raw(ImageRecord& record, std::string_view path, std::int32_t columns, std::int32_t rows,
             std::int32_t bits, std::int32_t type) {
  ++opens;
  record.file.reset(std::fopen(std::string(path).c_str(), "rb"));
  if (!record.file) return -1;
  record.imageType = type;
  record.bitsPerSample = bits;
  record.columns = columns;
  record.rows = rows;
  record.rowBytes = (columns * bits + 7) / 8;
  record.rowBuffer.assign(static_cast<std::size_t>(record.rowBytes), 0);
  record.readRow = imgReadBandRow;
  record.unpack = bits == 1 ? imgUnpackBand1 : imgUnpackBand8;
  return 0;
}

void install_test_formats() {
  ImageDriver grey;
  grey.open = [](ImageRecord& r, std::string_view path, std::int32_t, std::int32_t,
                 std::int32_t type) { return open_raw(r, path, 4, 4, 8, type); };
  install_image_driver(grey_type, grey);
  install_image_driver(grid_type, grey);
  // 40000 columns of 40 rows, so fine that 20 cells fall on a device cell each way.
  ImageDriver wide;
  wide.open = [](ImageRecord& r, std::string_view path, std::int32_t, std::int32_t,
                 std::int32_t type) {
    strip_columns.push_back(0);
    const int opened = open_raw(r, path, 40000, 40, 8, type);
    r.readRow = read_wide_row;
    return opened;
  };
  install_image_driver(wide_type, wide);
  ImageDriver mono;
  mono.open = [](ImageRecord& r, std::string_view path, std::int32_t, std::int32_t,
                 std::int32_t type) { return open_raw(r, path, 8, 2, 1, type); };
  install_image_driver(mono_type, mono);
}

class DisplayEntriesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_test_formats();
    // Whatever another test installed, these drawings have no block display.
    block_display() = {};
    opens = 0;
    // Two rows of eight: 10110000, 01000001.
    test::write_file("mono.bil", std::string{'\xB0', '\x41'});
  }
  static ImageRequest request(std::string_view name, std::int32_t type, ImageTransform m) {
    return {.imageType = type, .name = name, .band = 1, .transform = m, .window = {0, 0, 99, 99}};
  }
};

TEST_F(DisplayEntriesTest, EnlargedGreyImageIsDrawnThroughItsCells) {
  ASSERT_EQ(IMGDSP(request("grey.bil      ", grey_type, {4, 0, 0, 4, 10, 20})), drawn);
  EXPECT_EQ(at(8, 18), grey(grey_at(0, 0)));
  EXPECT_EQ(at(11, 21), grey(grey_at(0, 0)));
  EXPECT_EQ(at(12, 18), grey(grey_at(1, 0)));
  EXPECT_EQ(at(23, 33), grey(grey_at(3, 3)));
  EXPECT_TRUE(blue_outside(8, 18, 24, 34));
}

TEST_F(DisplayEntriesTest, RotatedOrUnplaceableTransformationsDrawNothing) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (const ImageTransform& m :
       {ImageTransform{1, 0.5, 0, 1, 0, 0}, ImageTransform{0, 0, 0, 1, 0, 0},
        ImageTransform{nan, 0, 0, 1, 0, 0}}) {
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request("T.TIF", grey_type, m)), rotated);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "Cannot display image T.TIF because the map transformation involves rotation."}));
  }
  EXPECT_EQ(opens, 0);
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
  // Small cross terms are no rotation.
  EXPECT_EQ(IMGDSP(request("grey.bil", grey_type, {1, 0.002, 0, 1, 0, 0})), drawn);
}

TEST_F(DisplayEntriesTest, EmptyWindowSucceedsAndFailuresSayWhy) {
  EXPECT_EQ(IMGDSP(request("grey.bil", grey_type, {1, 0, 0, 1, 500, 0})), drawn);
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
  EXPECT_EQ(IMGDSP(request("missing.bil", grey_type, {1, 0, 0, 1, 0, 0})), not_drawn);
  EXPECT_EQ(IMGDSP(request(std::string(129, 'x'), grey_type, {1, 0, 0, 1, 0, 0})), not_drawn);
  // Rows cut short: what was read stays, and the drawing fails.
  test::write_file("short.bil", std::string(6, '\x50'));
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(request("short.bil", grey_type, {1, 0, 0, 1, 0, 0})), not_drawn);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in image file data\n"}));
  EXPECT_EQ(at(0, 0), grey(0x50));
  EXPECT_EQ(at(0, 1), blue);
}

TEST_F(DisplayEntriesTest, ThreeBandsFallBackToTheBandArgument) {
  ImageRequest r = request("grey.bil", grey_type, {1, 0, 0, 1, 0, 0});
  r.threeBand = true;
  r.bandParameters = {1, 2, 3};
  EXPECT_EQ(IMGDSP(r), drawn);
  EXPECT_EQ(at(3, 3), grey(grey_at(3, 3)));
}

TEST_F(DisplayEntriesTest, MonochromeTextsColourTheCells) {
  ImageRequest opaque = request("mono.bil", mono_type, {1, 0, 0, 1, 0, 0});
  opaque.bandParameters = {2, 0, 0};
  opaque.colourText = "mono_opq rgb 0 0 0 rgb 255 255 0";
  ASSERT_EQ(IMGDSP(opaque), drawn);
  EXPECT_EQ(at(0, 0), rgb(0, 0, 0));
  EXPECT_EQ(at(1, 0), rgb(255, 255, 0));
  EXPECT_EQ(at(7, 1), rgb(0, 0, 0));

  ImageRequest transparent = request("mono.bil", mono_type, {1, 0, 0, 1, 0, 10});
  transparent.bandParameters = {1, 0, 0};
  transparent.colourText = "MONO_TRN RGB 255 0 0";
  ASSERT_EQ(IMGDSP(transparent), drawn);
  EXPECT_EQ(at(0, 10), rgb(255, 0, 0));
  EXPECT_EQ(at(1, 10), blue);
  EXPECT_EQ(at(1, 11), rgb(255, 0, 0));

  // A text that does not read: drawn as it is, entry 0 white and 1 black.
  ImageRequest unread = request("mono.bil", mono_type, {1, 0, 0, 1, 0, 20});
  unread.bandParameters = {1, 0, 0};
  unread.colourText = "MONO_TRN RGB 300 0 0";
  ASSERT_EQ(IMGDSP(unread), drawn);
  EXPECT_EQ(at(0, 20), rgb(0, 0, 0));
  EXPECT_EQ(at(1, 20), rgb(255, 255, 255));

  // Blank fill paints the area white and reads nothing.
  ImageRequest blank = request("mono.bil", mono_type, {1, 0, 0, 1, 20, 30});
  blank.bandParameters = {3, 0, 0};
  ASSERT_EQ(IMGDSP(blank), drawn);
  EXPECT_EQ(at(20, 30), rgb(255, 255, 255));
  EXPECT_EQ(at(27, 31), rgb(255, 255, 255));
}

TEST_F(DisplayEntriesTest, FineGridsAreDrawnInStripsCoarseOnesInBlocks) {
  // 0.05 device cells a cell over 2000 device columns: 40000 cells, strips of 1024 and 976.
  ImageRequest fine = request("grey.bil", grid_type, {0.05, 0, 0, 0.05, 0, 0});
  fine.window = {0, 0, 1999, 99};
  EXPECT_EQ(GRDDSP(fine), drawn);
  EXPECT_EQ(opens, 2);
  test::write_file("wide.bil", std::string(40000 * 40, '\x40'));
  ImageRequest wide = request("wide.bil", wide_type, {0.05, 0, 0, 0.05, 0, 0});
  wide.window = {0, 0, 1999, 99};
  strip_columns.clear();
  EXPECT_EQ(GRDDSP(wide), drawn);
  EXPECT_EQ(strip_columns, (std::vector<std::int32_t>{1024, 976}));
  // Over 1000 columns the grid goes to the block display, which is not there.
  fine.window = {0, 0, 999, 99};
  opens = 0;
  EXPECT_EQ(IMGDSP(fine), not_drawn);
  EXPECT_EQ(opens, 0);
  // A strip that fails makes the drawing fail, whatever the strips after it give.
  ImageRequest missing = fine;
  missing.name = "missing.bil";
  missing.window = {0, 0, 1999, 99};
  EXPECT_EQ(GRDDSP(missing), not_drawn);
}

TEST_F(DisplayEntriesTest, PlotsGoToTheOutputDriverOpaquely) {
  std::vector<std::array<std::int32_t, 7>> headers;
  std::vector<std::int32_t> values;
  plot_output().set_image_resolution = [](std::int32_t) { return 1; };
  plot_output().UPDIMG = [&](auto k, auto c, auto r, auto w, auto h, auto x, auto y) {
    headers.push_back({k, c, r, w, h, x, y});
  };
  plot_output().UPDCEL = [&](auto, auto, auto, auto, auto, auto, auto cells) {
    values.insert(values.end(), cells.begin(), cells.end());
  };
  ImageRequest transparent = request("mono.bil", mono_type, {2, 0, 0, 2, 0, 0});
  transparent.bandParameters = {1, 0, 0};
  transparent.colourText = "MONO_TRN RGB 255 0 0";
  MessageCapture messages;
  ASSERT_EQ(IMGPLT(transparent, 200), drawn);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"TRANSPARENT mode not supported for plotting",
                                      "Plotting image in OPAQUE mode"}));
  ASSERT_EQ(headers.size(), 1U);
  EXPECT_EQ(headers[0], (std::array<std::int32_t, 7>{0, 8, 2, 16, 4, 0, 196}));
  // Set cells red, clear ones white (the transparent text's background when plotted opaquely).
  ASSERT_EQ(values.size(), 16U);
  EXPECT_EQ(values[0], values[2]);
  EXPECT_EQ(values[1], values[4]);
  EXPECT_NE(values[0], values[1]);

  transparent.colourText = "MONO_TRN RGB 255 0";
  EXPECT_EQ(IMGPLT(transparent, 200), not_drawn);
  messages.clear();
  EXPECT_EQ(IMGPLT(request("T.TIF", grey_type, {1, 0.5, 0, 1, 0, 0}), 200), rotated);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{
                "Cannot plot image T.TIF because the map transformation involves rotation."}));
  plot_output() = {};
}

}  // namespace
}  // namespace zor::images
