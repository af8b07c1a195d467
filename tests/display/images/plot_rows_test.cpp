// The plot path through a recording output driver, on a page 200 device rows high.
#include "display/images/entries/plot_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/images/colours/conversion.h"
#include "display/images/placement/placement.h"
#include "display/images/rows/band_rows.h"
#include "harness/workspace.h"
#include "platform/vkbase/break_checks.h"

namespace zor::images {
namespace {

// One UPDCEL call. `where` keeps its first six arguments in call order: x, y, width, height,
// columns, rows. So `where[5]` is the number of rows in the strip.
struct Cells {
  std::array<std::int32_t, 6> where;
  std::vector<std::int32_t> values;
};

/// Records the header and strips; the value of the source cell (c, r) is 4r + c.
class PlotRowsTest : public testing::Test {
 protected:
  test::TempWorkspace workspace;  // tests run at once each write their picture in their own
  void SetUp() override {
    std::string bytes;
    for (int r = 0; r < 40; ++r)
      for (int c = 0; c < 10; ++c)
        bytes += static_cast<char>(4 * r + c);
    test::write_file("tall.bil", bytes);
    // The lambda reads `resolution` when it is called, so a test may change the member at any
    // point before it plots.
    plot_output().set_image_resolution = [this](std::int32_t) { return resolution; };
    plot_output().UPDIMG = [this](auto kind, auto columns, auto rows, auto width, auto height,
                                  auto x, auto y) {
      headers.push_back({kind, columns, rows, width, height, x, y});
    };
    // The span only borrows the caller's values, so they are copied here to outlive the call.
    plot_output().UPDCEL = [this](auto x, auto y, auto width, auto height, auto columns, auto rows,
                                  std::span<const std::int32_t> values) {
      strips.push_back({{x, y, width, height, columns, rows}, {values.begin(), values.end()}});
    };
  }
  void TearDown() override {
    // The recording lambdas hold `this`. Both the output table and QBREAK outlive the fixture, so
    // they are reset before the next test can meet a dangling pointer or a pending break.
    plot_output() = {};
    QBREAK = false;
  }
  // Fills in by hand an 8-bit record of one band, then takes it through placement, window, row
  // buffers and start in that order. The file must already exist, so this relies on SetUp.
  ImageRecord placed(const ImageTransform& m) {
    ImageRecord record;
    record.file.reset(std::fopen("tall.bil", "rb"));
    record.bitsPerSample = 8;
    record.columns = 10;
    record.rows = 40;
    record.rowBytes = 10;
    record.rowBuffer.assign(10, 0);
    record.readRow = imgReadBandRow;
    record.unpack = imgUnpackBand8;
    record.convert = imgConvIdx8;
    // An identity table: each sample value is its own pixel, so the strips can be compared
    // directly with the source cells.
    for (int v = 0; v < 256; ++v)
      record.pixelTable.push_back(v);
    Placement p;
    EXPECT_EQ(IMGSCL(m, {0, 0, 199, 199}, p), 0);
    EXPECT_EQ(imgSetWindow(record, 8, p), 1);
    EXPECT_EQ(imgAllocSampleRows(record), 1);
    EXPECT_EQ(imgAllocIndexRows(record, 'p'), 1);
    imgStartRows(record);
    return record;
  }
  std::int32_t resolution = 1;
  std::vector<std::array<std::int32_t, 7>> headers;
  std::vector<Cells> strips;
};

TEST_F(PlotRowsTest, EnlargedImageGoesOutOnePixelACellInStripsOfSixteen) {
  ImageRecord record = placed({2, 0, 0, 2, 0, 0});
  ASSERT_EQ(imgPlotRows(record, 2, 2, 200, 1, false), 1);
  ASSERT_EQ(headers.size(), 1U);
  // Ten columns and 40 rows at scale 2 make 20 by 80 device units. The lower edge is at 200 - 80 =
  // 120 because y counts upwards from the foot of the page.
  EXPECT_EQ(headers[0], (std::array<std::int32_t, 7>{1, 10, 40, 20, 80, 0, 120}));
  ASSERT_EQ(strips.size(), 3U);
  // Sixteen rows at scale 2 are 32 high, so the strips start at 168 and 136. The last holds 8 rows
  // but only 15 device rows, as 79 are placed: 32 + 32 + 15 = 79, and 200 - 79 = 121.
  EXPECT_EQ(strips[0].where, (std::array<std::int32_t, 6>{0, 168, 20, 32, 10, 16}));
  EXPECT_EQ(strips[1].where, (std::array<std::int32_t, 6>{0, 136, 20, 32, 10, 16}));
  EXPECT_EQ(strips[2].where, (std::array<std::int32_t, 6>{0, 121, 20, 15, 10, 8}));
  // The strips join into the source rows.
  std::vector<std::int32_t> joined;
  for (const Cells& s : strips)
    joined.insert(joined.end(), s.values.begin(), s.values.end());
  ASSERT_EQ(joined.size(), 400U);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 10; ++c)
      ASSERT_EQ(joined[r * 10 + c], (4 * r + c) & 0xFF) << r << c;
}

TEST_F(PlotRowsTest, CoarseResolutionResamplesTheRows) {
  resolution = 4;
  ImageRecord record = placed({2, 0, 0, 2, 0, 0});
  ASSERT_EQ(imgPlotRows(record, 2, 2, 200, 1, false), 1);
  ASSERT_EQ(headers.size(), 1U);
  // 19 placed columns and 79 rows become 5 and 20 at a quarter.
  EXPECT_EQ(headers[0][1], 5);
  EXPECT_EQ(headers[0][2], 20);
  EXPECT_EQ(headers[0][3], 20);
  ASSERT_EQ(strips.size(), 2U);
  // Twenty output rows are one full strip of 16 and a rest of 4.
  EXPECT_EQ(strips[1].where[5], 4);
  // Output pixel (i, j) shows source (2i, 2j).
  EXPECT_EQ(strips[0].values[1 * 5 + 2], 4 * 2 + 4);
  // The second strip starts at output row 16, which is source row 32, so its first value is 128.
  EXPECT_EQ(strips[1].values[0], 4 * 32);
}

TEST_F(PlotRowsTest, ABreakDropsTheUnfinishedStrip) {
  ImageRecord record = placed({2, 0, 0, 2, 0, 0});
  // The break comes while the second strip is filling: rows 0 to 15 have gone out, rows 16 to 20
  // are discarded. The plot still returns 1, so a break is not reported as a failure.
  record.readRow = [](ImageRecord& r, std::int32_t row) {
    if (row == 20) QBREAK = true;
    return imgReadBandRow(r, row);
  };
  ASSERT_EQ(imgPlotRows(record, 2, 2, 200, 1, false), 1);
  ASSERT_EQ(strips.size(), 1U);
  EXPECT_EQ(strips[0].where[5], 16);
}

TEST_F(PlotRowsTest, AnImageOfNoRowsSendsNothing) {
  ImageRecord enlarged = placed({2, 0, 0, 2, 0, 0});
  enlarged.windowRows = 0;
  EXPECT_EQ(imgPlotRows(enlarged, 2, 2, 200, 1, false), 1);
  resolution = 4;
  ImageRecord reduced = placed({2, 0, 0, 2, 0, 0});
  reduced.outputRows = 1;  // a quarter of a row rounds to none
  EXPECT_EQ(imgPlotRows(reduced, 2, 2, 200, 1, false), 1);
  EXPECT_THAT(headers, testing::IsEmpty());
  EXPECT_THAT(strips, testing::IsEmpty());
}

TEST_F(PlotRowsTest, FailuresAndKinds) {
  ImageRecord record = placed({2, 0, 0, 2, 0, 0});
  record.readRow = [](ImageRecord&, std::int32_t) { return -1; };
  EXPECT_EQ(imgPlotRows(record, 2, 2, 200, 1, false), -1);
  // With the table cleared there is no driver function left to call, and plotting must report -1
  // instead of calling an empty one.
  plot_output() = {};
  ImageRecord absent = placed({2, 0, 0, 2, 0, 0});
  EXPECT_EQ(imgPlotRows(absent, 2, 2, 200, 1, false), -1);
  ImageRecord mono;
  mono.colourTable.count = 2;
  mono.colourTable.red = mono.colourTable.green = mono.colourTable.blue = {255, 0};
  // With the same second argument a record without colours gives 0 below, so the -1 here comes
  // from the table of white and black.
  EXPECT_EQ(plot_kind(mono, 2), -1);
  EXPECT_EQ(plot_kind(ImageRecord{}, 1), 1);
  EXPECT_EQ(plot_kind(ImageRecord{}, 2), 0);
}

}  // namespace
}  // namespace zor::images
