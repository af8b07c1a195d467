// The row loop on a headless 100 x 100 canvas cleared to blue.
#include "display/images/rows/display_rows.h"

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/colours/conversion.h"
#include "display/images/placement/placement.h"
#include "display/images/rows/band_rows.h"
#include "platform/vkbase/break_checks.h"
#include "window/settings/display_settings.h"

namespace zor::images {
namespace {

namespace ws = window_system;

class DisplayRowsTest : public CanvasFixture {
 protected:
  /// The grey image opened as one band of 8 bits, placed by `m`, with grey pixels.
  ImageRecord placed(const ImageTransform& m) {
    ImageRecord record;
    record.file.reset(std::fopen("grey.bil", "rb"));
    record.imageType = 8;
    record.bitsPerSample = 8;
    record.rows = record.columns = 4;
    record.rowBytes = 4;
    record.rowBuffer.assign(4, 0);
    record.readRow = imgReadBandRow;
    record.unpack = imgUnpackBand8;
    record.convert = imgConvIdx8;
    for (int v = 0; v < 256; ++v)
      record.pixelTable.push_back(v | v << 8 | v << 16);
    Placement p;
    EXPECT_EQ(IMGSCL(m, {0, 0, 99, 99}, p), 0);
    EXPECT_EQ(imgSetWindow(record, 8, p), 1);
    EXPECT_EQ(imgAllocSampleRows(record), 1);
    EXPECT_EQ(imgAllocIndexRows(record, 's'), 1);
    EXPECT_EQ(imgSetDisplayDepth(record), 1);
    EXPECT_EQ(imgAllocDisplayRow(record), 1);
    imgStartRows(record);
    return record;
  }
};

TEST_F(DisplayRowsTest, EnlargedImageCoversItsCellsAndNothingElse) {
  ImageRecord record = placed({4, 0, 0, 4, 10, 20});
  ASSERT_EQ(imgDisplayRows(record, 4, 4, DisplayMode::normal), 0);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 18 && y < 34;
      const ws::Pixel expected = inside ? grey(grey_at((x - 8) / 4, (y - 18) / 4)) : blue;
      ASSERT_EQ(at(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(DisplayRowsTest, ReducedImageSkipsRowsAndColumns) {
  ImageRecord record = placed({0.5, 0, 0, 0.5, 0, 0});
  ASSERT_EQ(imgDisplayRows(record, 0.5f, 0.5f, DisplayMode::normal), 0);
  EXPECT_EQ(at(0, 0), grey(grey_at(0, 0)));
  EXPECT_EQ(at(1, 1), grey(grey_at(2, 2)));
  EXPECT_EQ(at(2, 0), blue);
  EXPECT_EQ(at(0, 2), blue);
}

TEST_F(DisplayRowsTest, ABreakEndsTheDrawingAfterTheRowInHand) {
  ImageRecord record = placed({4, 0, 0, 4, 0, 0});
  record.pack = [](std::span<const std::int32_t> source, std::span<std::uint8_t> target,
                   std::int32_t count) {
    imgPack24(source, target, count);
    QBREAK = true;  // the user breaks once the first row is packed
  };
  ASSERT_EQ(imgDisplayRows(record, 4, 4, DisplayMode::normal), 0);
  EXPECT_EQ(at(0, 0), grey(grey_at(0, 0)));
  EXPECT_EQ(at(0, 1), blue);
}

TEST_F(DisplayRowsTest, BlankModeReadsNothingAndPaintsTheBackground) {
  ImageRecord record = placed({4, 0, 0, 4, 10, 20});
  record.readRow = nullptr;
  ASSERT_EQ(imgDisplayRows(record, 4, 4, DisplayMode::blank), 0);
  EXPECT_EQ(at(8, 18), grey(255));
  EXPECT_EQ(at(23, 33), grey(255));
  EXPECT_EQ(at(24, 33), blue);
  window::display_settings().black_background = 1;
  ImageRecord dark = placed({4, 0, 0, 4, 10, 20});
  ASSERT_EQ(imgDisplayRows(dark, 4, 4, DisplayMode::blank), 0);
  EXPECT_EQ(at(8, 18), grey(0));
  window::display_settings() = {};
}

TEST_F(DisplayRowsTest, AFailedReadEndsWithFailureKeepingWhatWasDrawn) {
  ImageRecord record = placed({4, 0, 0, 4, 0, 0});
  record.readRow = [](ImageRecord& r, std::int32_t row) {
    return row == 2 ? -1 : imgReadBandRow(r, row);
  };
  EXPECT_EQ(imgDisplayRows(record, 4, 4, DisplayMode::normal), -1);
  // Cell centres at whole device cells: output rows 2 to 5 show source row 1, 6 on row 2.
  EXPECT_EQ(at(0, 5), grey(grey_at(0, 1)));
  EXPECT_EQ(at(0, 6), blue);
}

TEST(Packing, EachDepthLaysItsPixelsOut) {
  std::vector<std::uint8_t> out(12);
  const std::vector<std::int32_t> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  imgPack4(ten, out, 10);
  EXPECT_EQ(out[3], 0x12);  // the first word's top byte: pixels 0 and 1
  EXPECT_EQ(out[0], 0x78);
  EXPECT_EQ(out[7], 0x9A);  // the second word: pixels 8 and 9 in bits 28-31 and 24-27
  EXPECT_EQ(out[4], 0);
  std::fill(out.begin(), out.end(), 0);
  imgPack1(std::vector<std::int32_t>{1, 0, 7, 0, 0, 0, 0, 0, 1}, out, 9);
  EXPECT_EQ(out[0], 0x05);
  EXPECT_EQ(out[1], 0x01);
  std::fill(out.begin(), out.end(), 0);
  imgPack24(std::vector<std::int32_t>{0x00332211}, out, 1);
  EXPECT_EQ(out[0], 0x33);
  EXPECT_EQ(out[2], 0x11);
  std::fill(out.begin(), out.end(), 0);
  imgPack6(std::vector<std::int32_t>{0x3F, 0, 0, 0, 0, 0x2B}, out, 6);
  EXPECT_EQ(out[3], 0xFC);  // pixel 0 in bits 31-26 of the first word
  EXPECT_EQ(out[0], 0x02);  // the top two bits of pixel 5 (10) in bits 1-0
  EXPECT_EQ(out[7], 0xB0);  // its low four bits (1011) in bits 31-28 of the second word
}

}  // namespace
}  // namespace zor::images
