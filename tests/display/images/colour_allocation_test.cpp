#include "display/images/colours/colour_allocation.h"

#include <gtest/gtest.h>

#include "display/images/colours/conversion.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_switch.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

ImageRecord grey_image(std::int32_t bits) {
  ImageRecord record;
  record.imageType = 7;
  record.bitsPerSample = bits;
  return record;
}

std::vector<int> ramp(const ImageRecord& record) {
  return {record.colourTable.red.begin(), record.colourTable.red.end()};
}

// A ramp spreads 0 to 255 over the values of the depth, so 4 bits step by 255 / 15 = 17. One bit
// is the exception and runs downwards, with 0 as white.
TEST(GreyLevels, LinearRampsOfEachDepth) {
  ImageRecord eight = grey_image(8);
  ASSERT_EQ(imgGreyLevels(eight, true, 0), 1);
  ASSERT_EQ(eight.colourTable.count, 256);
  EXPECT_EQ(ramp(eight)[0], 0);
  EXPECT_EQ(ramp(eight)[200], 200);
  EXPECT_EQ(ramp(eight)[255], 255);

  ImageRecord four = grey_image(4);
  ASSERT_EQ(imgGreyLevels(four, true, 0), 1);
  EXPECT_EQ(ramp(four)[1], 17);
  EXPECT_EQ(ramp(four)[15], 255);
  EXPECT_EQ(four.colourTable.stretchScale, 17);

  ImageRecord one = grey_image(1);
  ASSERT_EQ(imgGreyLevels(one, true, 0), 1);
  EXPECT_EQ(ramp(one), (std::vector<int>{255, 0}));

  // Sixteen bits make a ramp that climbs, not one of 0 steps.
  ImageRecord deep = grey_image(16);
  ASSERT_EQ(imgGreyLevels(deep, true, 0), 1);
  EXPECT_EQ(ramp(deep)[0], 0);
  // 32768 x 255 / 65535 is 127.5, and the fraction is dropped.
  EXPECT_EQ(ramp(deep)[32768], 127);
  EXPECT_EQ(ramp(deep)[65535], 255);
  EXPECT_EQ(deep.colourTable.green[65535], 255);
}

// Entries are (value - low) x scale, cut to whole numbers: 11 gives 1.34 and so 1, and 199 gives
// 253.66 and so 253. Values from the high limit up are 255.
TEST(GreyLevels, StretchedRampAndLimitsOutsideIt) {
  ImageRecord record = grey_image(8);
  record.colourTable.stretchLow = 10;
  record.colourTable.stretchHigh = 200;
  record.colourTable.stretchScale = 255.0f / 190;
  ASSERT_EQ(imgGreyLevels(record, true, 0), 1);
  const auto r = ramp(record);
  EXPECT_EQ(r[10], 0);
  EXPECT_EQ(r[11], 1);
  EXPECT_EQ(r[199], 253);
  EXPECT_EQ(r[200], 255);
  EXPECT_EQ(r[255], 255);

  ImageRecord wide = grey_image(8);
  // Both limits lie outside the 256 entries and must be held to the table. With the low limit left
  // at -50 and a scale of 1, entry 0 would be 50 instead of 0.
  wide.colourTable.stretchLow = -50;
  wide.colourTable.stretchHigh = 5000;
  wide.colourTable.stretchScale = 1;
  ASSERT_EQ(imgGreyLevels(wide, true, 0), 1);
  EXPECT_EQ(ramp(wide).size(), 256U);
  EXPECT_EQ(ramp(wide)[0], 0);
  EXPECT_EQ(ramp(wide)[255], 255);
}

TEST(GreyLevels, TooDeepOrColouredTables) {
  MessageCapture messages;
  ImageRecord deep = grey_image(17);
  EXPECT_EQ(imgGreyLevels(deep, true, 0), -1);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Image has to many unscaled gray levels"}));

  ImageRecord mapped = grey_image(8);
  mapped.colourTable.count = 2;
  mapped.colourTable.red = {0, 200};
  mapped.colourTable.green = {1, 10};
  mapped.colourTable.blue = {2, 10};
  EXPECT_EQ(imgGreyLevels(mapped, true, 0), 2);
  // Nearly grey counts as grey: (12, 10, 10) and (0, 1, 2) differ by no more than 2 between
  // components, while the 200 above made the table coloured.
  mapped.colourTable.red[1] = 12;
  EXPECT_EQ(imgGreyLevels(mapped, true, 0), 1);
}

TEST(ColourMaps, GreyMonoAndBits) {
  ColourTable table;
  EXPECT_TRUE(imgIsGreyMap(table));
  EXPECT_FALSE(imgIsMonoMap(table));
  table.count = 2;
  table.red = {255, 0};
  table.green = {255, 0};
  table.blue = {255, 0};
  EXPECT_TRUE(imgIsMonoMap(table));
  table.blue[1] = 1;
  EXPECT_FALSE(imgIsMonoMap(table));
  EXPECT_TRUE(imgIsGreyMap(table));
  // The result is the smallest number of bits that can number n entries: 256 still fits 8 bits,
  // 257 needs 9, and 0 or 1 entries need none.
  for (const auto& [n, bits] :
       {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 2}, {225, 8}, {256, 8}, {257, 9}}) {
    EXPECT_EQ(imgBitsFor(n), bits) << n;
  }
}

/// The window palette of an 8-bit or a 24-bit display, with the colours it is asked for.
class DeviceColoursTest : public testing::Test {
 protected:
  void SetUp() override {
    (void)symbols::cmap_set_device(symbols::switch_device::window);
    // The flag is read when the function is called, so a test can still set `true_colour` after
    // set-up.
    symbols::window_palette().pixel_format = [this] {
      return window::PixelFormat{.true_colour = true_colour ? 1 : 0};
    };
    // Notes how many colours were requested and hands out 500, 501 and so on, so a pixel value
    // reveals which entry it came from.
    symbols::window_palette().allocate_image_colours = [this](auto pixels, auto red, auto, auto) {
      asked = red.size();
      for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 500 + std::uint32_t(i);
    };
  }
  void TearDown() override {
    // The functions above hold a pointer to this fixture and must not stay in the shared palette
    // once it is gone.
    symbols::window_palette() = {};
    (void)symbols::cmap_set_device(symbols::switch_device::none);
  }
  static void lay_out(int cube, int total) {
    // What remains after the reserved entries, the ramp and the cube is free: 233 - 8 - 0 - 125 =
    // 100.
    symbols::ColourMapLayout layout{.reserved = 8, .ramp = 0, .cube = cube, .total = total};
    ASSERT_EQ(symbols::cmap_layout(layout), 1);
  }
  // Red rises while green falls, which keeps the table clearly coloured and sends it down the
  // colour path with result 2.
  static ImageRecord palette(int entries) {
    ImageRecord record = grey_image(8);
    record.colourTable.count = entries;
    for (int i = 0; i < entries; ++i) {
      record.colourTable.red.push_back(static_cast<std::uint8_t>(i));
      record.colourTable.green.push_back(static_cast<std::uint8_t>(255 - i));
      record.colourTable.blue.push_back(0);
    }
    return record;
  }
  bool true_colour = false;
  std::size_t asked = 0;
};

TEST_F(DeviceColoursTest, SmallPaletteUsesFreeEntriesDirectly) {
  lay_out(0, 208);
  ImageRecord record = palette(16);
  // 208 - 8 leaves 200 free entries, enough for all 16 colours, so entry 15 simply gets pixel 500
  // + 15.
  ASSERT_EQ(imgGreyLevels(record, false, 0), 2);
  EXPECT_FALSE(record.quantise);
  EXPECT_EQ(record.pixelTable.size(), 16U);
  EXPECT_EQ(asked, 16U);
  EXPECT_EQ(record.pixelTable[15], 515);
}

TEST_F(DeviceColoursTest, LargePaletteIsQuantisedOnTheCube) {
  lay_out(125, 233);  // 100 free entries beside a cube of 5 x 5 x 5
  // 256 colours do not fit the 100 free entries, so rows go through the dithering quantiser
  // instead.
  ImageRecord record = palette(256);
  ASSERT_EQ(imgGreyLevels(record, false, 0), 2);
  EXPECT_TRUE(record.quantise);
  EXPECT_EQ(record.quantiseRow, imgDitherMap8);
  EXPECT_EQ(record.pixelTable.size(), 256U);
  EXPECT_EQ(asked, 256U);
}

// The grey levels a device offers count the cube's levels of one primary when it has no ramp, and
// its free entries: 5 + 100 levels take the half of the 256 x 0.75 that a grey image asks.
TEST_F(DeviceColoursTest, AGreyImageCountsTheCubesLevelsAndTheFreeEntries) {
  lay_out(125, 233);
  ImageRecord grey = grey_image(8);
  ASSERT_EQ(imgGreyLevels(grey, false, 0), 1);
  EXPECT_FALSE(grey.quantise);
  EXPECT_EQ(grey.pixelTable.size(), 256U);
  // 16 free entries and the cube's 5 levels are fewer than 96.
  lay_out(125, 149);
  ImageRecord dithered = grey_image(8);
  ASSERT_EQ(imgGreyLevels(dithered, false, 0), 1);
  EXPECT_TRUE(dithered.quantise);
}

TEST_F(DeviceColoursTest, NoColoursLeft) {
  // Only one entry is free after the 8 reserved ones, and there is neither a ramp nor a cube to
  // fall back on.
  lay_out(0, 9);
  MessageCapture messages;
  ImageRecord record = palette(256);
  EXPECT_EQ(imgGreyLevels(record, false, 0), -1);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"No colors available for image display\n"}));
}

TEST_F(DeviceColoursTest, TrueColourNeverBuildsAQuantiserTable) {
  true_colour = true;
  ImageRecord rgb = grey_image(8);
  // Three-band pixels are computed from their components, so the quantiser is set but no colour is
  // requested and the table stays empty.
  ASSERT_EQ(imgGreyLevelsRgb(rgb, false, 0), 0);
  EXPECT_TRUE(rgb.quantise);
  EXPECT_EQ(rgb.quantiseRow, imgTrueColourPlanes);
  EXPECT_TRUE(rgb.pixelTable.empty());
  EXPECT_EQ(asked, 0U);
  // One-band images of every kind take their pixels from the table itself.
  ImageRecord grey = grey_image(8);
  ASSERT_EQ(imgGreyLevels(grey, false, 0), 1);
  EXPECT_FALSE(grey.quantise);
  EXPECT_EQ(grey.pixelTable.size(), 256U);
}

}  // namespace
}  // namespace zor::images
