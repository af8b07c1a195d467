/*
 * Follows sample values through the stages that turn them into device pixels. Value mapping
 * rewrites the sample rows in place through a window, a stretch or a remap table. Conversion then
 * picks samples by the column map into the index row, as raw values or as pixels, and the dither
 * functions turn that index row into the output row. The helpers build records in memory, so a
 * stage can be run without an image file or a device.
 */
#include <gtest/gtest.h>

#include "display/images/colours/conversion.h"
#include "display/images/colours/value_mapping.h"

namespace zor::images {
namespace {

/// A record whose 8-, 16- and 32-bit sample rows hold `values`, all columns in the window.
ImageRecord with_samples(const std::vector<std::uint32_t>& values) {
  ImageRecord record;
  record.windowColumns = static_cast<std::int32_t>(values.size());
  record.sampleRows8.assign(values.begin(), values.end());
  record.sampleRows16.assign(values.begin(), values.end());
  record.sampleRows32.assign(values.begin(), values.end());
  record.sampleRow8 = record.sampleRows8;
  record.sampleRow16 = record.sampleRows16;
  record.sampleRow32 = record.sampleRows32;
  return record;
}

// Inside the window the entry is value - minValue + firstEntry, so 100 becomes 1 and 199 becomes
// 100. Values outside, such as 99 and 200, become 0.
TEST(ValueMapping, ColourTableWindowMapsValuesOntoEntries) {
  ImageRecord record = with_samples({99, 100, 199, 200});
  record.colourTable.count = 101;
  record.colourTable.minValue = 100;
  record.colourTable.maxValue = 199;
  record.colourTable.firstEntry = 1;
  imgLookupWindow16(record);
  imgLookupWindow32(record);
  EXPECT_EQ(std::vector<std::uint16_t>(record.sampleRow16.begin(), record.sampleRow16.end()),
            (std::vector<std::uint16_t>{0, 1, 100, 0}));
  EXPECT_EQ(record.sampleRow32[2], 100U);
  // Without a table nothing changes.
  ImageRecord plain = with_samples({99, 300});
  imgLookupWindow16(plain);
  EXPECT_EQ(plain.sampleRow16[1], 300);
}

// 2000 gives 1000 x 0.256 = 256, one more than a byte holds, and is held to 255; 999 would be
// negative and is held to 0.
TEST(ValueMapping, LinearStretchClampsToTheByteRange) {
  ImageRecord record = with_samples({999, 1000, 1500, 2000, 2001});
  record.colourTable.stretchLow = 1000;
  record.colourTable.stretchHigh = 2000;
  record.colourTable.stretchScale = 0.256f;
  imgStretchDeep16(record);
  EXPECT_EQ(std::vector<std::uint16_t>(record.sampleRow16.begin(), record.sampleRow16.end()),
            (std::vector<std::uint16_t>{0, 0, 128, 255, 255}));
  // A scale of 0 means no stretch, and the samples stay as they are.
  record.colourTable.stretchScale = 0;
  imgStretchDeep32(record);
  EXPECT_EQ(record.sampleRow32[2], 1500U);
}

TEST(ValueMapping, RemapClampsIntoTheTableAndKeepsNoData) {
  // The table covers the values 5 to 7, so 0 takes its first entry and 9 its last. 0xFFFFFFFF must
  // be compared as unsigned and take 70; read as -1 it would take 50.
  ImageRecord record = with_samples({0, 5, 6, 9, no_data_value, 0xFFFFFFFF});
  (void)imgSetRedRemap(record.bandRemap, true, 5, 7, 0, 0, {50, 60, 70});
  imgRemapBand32(record);
  EXPECT_EQ(std::vector<std::uint32_t>(record.sampleRow32.begin(), record.sampleRow32.end()),
            (std::vector<std::uint32_t>{50, 50, 60, 70, no_data_value, 70}));
  imgRemapBand8(record);
  EXPECT_EQ(record.sampleRow8[0], 50);
}

TEST(ValueMapping, PlaneRemapChangesOnlyBandsWithTables) {
  ImageRecord record;
  record.windowColumns = 2;
  for (int b = 0; b < 3; ++b) {
    record.planeBuffers8[b] = {1, 2};
    record.planes8[b] = record.planeBuffers8[b];
  }
  record.bandRemap.singleBand = false;
  (void)imgSetGreenRemap(record.bandRemap, true, 0, 3, 0, 0, {9, 8, 7, 6});
  // Only green has a table, starting at value 0, so its samples 1 and 2 become 8 and 7.
  imgRemapRgb8(record);
  EXPECT_EQ(record.planes8[0][1], 2);
  EXPECT_EQ(record.planes8[1][0], 8);
  EXPECT_EQ(record.planes8[1][1], 7);
  EXPECT_EQ(record.planes8[2][1], 2);
}

/// A converted row of `n` output columns over window columns through `map`.
ImageRecord converting(std::vector<std::uint32_t> samples, std::vector<std::int32_t> map) {
  ImageRecord record = with_samples(samples);
  record.outputColumns = static_cast<std::int32_t>(map.size());
  record.columnMap = std::move(map);
  EXPECT_EQ(imgAllocIndexRows(record, 's'), 1);
  return record;
}

TEST(Conversion, ResamplesThroughTheColumnMapAndPixelTable) {
  ImageRecord record = converting({2, 0, 1}, {0, 0, 1, 2, 2});
  record.pixelTable = {100, 101, 102};
  // The map picks the samples 2, 2, 0, 1, 1, and each is then looked up in the pixel table.
  imgConvIdx8(record);
  EXPECT_EQ(std::vector<std::int32_t>(record.indexRow.begin(), record.indexRow.end()),
            (std::vector<std::int32_t>{102, 102, 100, 101, 101}));
  imgConvRaw16(record);
  EXPECT_EQ(record.indexRow[0], 2);
  EXPECT_EQ(record.indexRow[3], 1);
  // This turns the raw samples already in the index row into pixels, giving the same 102 as the
  // one-step conversion.
  imgConvIdxInPlace(record);
  EXPECT_EQ(record.indexRow[0], 102);
}

TEST(Conversion, SamplesBeyondThePixelTableTakeItsFirstEntry) {
  ImageRecord record = converting({200, 15}, {0, 1});
  record.pixelTable.assign(16, 0);
  record.pixelTable[0] = 7;
  record.pixelTable[15] = 9;
  // The table has 16 entries, so 200 is out of range and reads entry 0, while 15 is the last valid
  // index.
  imgConvIdx8(record);
  EXPECT_EQ(record.indexRow[0], 7);
  EXPECT_EQ(record.indexRow[1], 9);
  // And a colour array shorter than the index reads entry 0 as well.
  record.colourTable.red = {33, 44};
  record.pixelTable.assign(256, 0);
  for (int i = 0; i < 256; ++i)
    record.pixelTable[i] = i;
  record.indexRow[0] = 1000;
  dither_grey<256>(record, 0);
  EXPECT_EQ(record.outputRow[0], 33);
}

TEST(Conversion, RectangleRowsMaskAndMapNonZeroValues) {
  ImageRecord record = converting({5, 0, 6}, {0, 1, 2});
  record.pixelTable = {40, 41, 42, 43, 44, 45, 46};
  // The raw row has to be filled first, because the pixel and mask calls below work from the index
  // row. The reversed map makes it 6, 0, 5.
  ASSERT_EQ(imgRectRaw8(record, 3, std::vector<std::int32_t>{2, 1, 0}), 0);
  EXPECT_EQ(record.indexRow[0], 6);
  std::vector<std::int32_t> pixels(3), mask(3);
  ASSERT_EQ(imgRectPixels(record, 3, pixels), 0);
  // A raw value of 0 stays 0 and does not take pixel table entry 0, which is 40.
  EXPECT_EQ(pixels, (std::vector<std::int32_t>{46, 0, 45}));
  ASSERT_EQ(imgRectMask(record, 3, mask, 9), 0);
  EXPECT_EQ(mask, (std::vector<std::int32_t>{9, 0, 9}));
}

TEST(Dither, ColourCubeKeepsTheTopBitsAfterTheDither) {
  // A 3/3/2 cube: red 255, green 0, blue 128 at column 0 of row 1, where the matrix is 0.
  ImageRecord record = converting({0}, {0});
  record.colourTable.red = {255};
  record.colourTable.green = {0};
  record.colourTable.blue = {128};
  record.colourTable.count = 1;
  record.pixelTable.resize(256);
  for (int i = 0; i < 256; ++i)
    record.pixelTable[i] = 1000 + i;
  record.indexRow[0] = 0;
  imgDitherMap8(record, 1);
  // Red keeps 7 of 3 bits, green 0 and blue 2 of 2 bits, so the cube index is 7 x 32 + 0 x 4 + 2 =
  // 226.
  EXPECT_EQ(record.outputRow[0], 1000 + 226);
  EXPECT_EQ(quantiser(ColourSource::map, 8), imgDitherMap8);
  EXPECT_EQ(quantiser(ColourSource::planes, 24), imgTrueColourPlanes);
  EXPECT_EQ(cube_split(13).red, 4);
  EXPECT_EQ(cube_split(2).blue, 0);
}

TEST(Dither, GreyClampsBeforeTheShiftAndFollowsTheOutputRow) {
  ImageRecord record = converting({0, 0}, {0, 1});
  record.colourTable.red = {250, 128};
  record.pixelTable = {0, 1};
  record.indexRow[0] = 0;
  record.indexRow[1] = 1;
  // Column 0, row 0: +7 x 8 clamps 250 to 255 -> level 1; column 1, row 0: 128 - 48 -> level 0.
  imgDitherGrey2(record, 0);
  EXPECT_EQ(record.outputRow[0], 1);
  EXPECT_EQ(record.outputRow[1], 0);
  // The same row one output row later: column 1 takes -24 -> level 0; row 2: +48 -> level 1.
  imgDitherGrey2(record, 2);
  EXPECT_EQ(record.outputRow[1], 1);
  EXPECT_EQ(dither_entry(0, 1), 0);
  EXPECT_EQ(dither_entry(2, 2), -8);
}

TEST(Dither, MonoTakesTheMeanOfPackedComponents) {
  ImageRecord record = converting({0}, {0});
  record.pixelTable = {10, 11};
  // Packed (200, 100, 30) without table entries: mean 110, + 8 x 0 at column 0 row 1 -> level 0.
  record.indexRow[0] = 200 | 100 << 8 | 30 << 16;
  imgDitherPackedMono(record, 1);
  EXPECT_EQ(record.outputRow[0], 10);
  record.indexRow[0] = 200 | 200 << 8 | 200 << 16;
  imgDitherPackedMono(record, 1);
  EXPECT_EQ(record.outputRow[0], 11);
  // True colour without a device keeps the packed value.
  imgTrueColourPacked(record, 0);
  EXPECT_EQ(record.outputRow[0], 200 | 200 << 8 | 200 << 16);
}

}  // namespace
}  // namespace zor::images
