/*
 * Checks how colour tables and band remaps are built, filled, copied and attached to an image
 * record. Colours sit in parallel red, green and blue arrays, where a table may reserve leading
 * entries ahead of those that stand for values; the setter and getter take a value's index and add
 * that shift, while the tests look into the arrays to see the real position. Tables and remaps are
 * made on their own first, then copied into a record, where the kind of remap decides whether the
 * record's colours survive.
 */
#include "display/images/record/colour_table.h"

#include <gtest/gtest.h>

#include "display/images/record/image_record.h"

namespace zor::images {
namespace {

TEST(ColourTable, NewTableReservesLeadingEntriesAndShiftsValues) {
  auto table = imgNewColourTable("X", 10, 5, 0, 0, 1);
  ASSERT_NE(table, nullptr);
  // Ten value colours plus one reserved entry.
  EXPECT_EQ(table->count, 11);
  // The reserved entry does not widen the value range: 5 + 10 - 1 = 14.
  EXPECT_EQ(table->maxValue, 14);
  EXPECT_EQ(imgValueColourCount(*table), 10);
  imgSetColour(*table, 0, 10, 20, 30);
  EXPECT_EQ(table->red[1], 10);
  EXPECT_EQ(table->red[0], 0);
  EXPECT_EQ(imgGetColour(*table, 0), (RgbValue{10, 20, 30}));
  // An entry beyond the table is neither written nor read.
  imgSetColour(*table, 10, 1, 1, 1);
  EXPECT_EQ(imgGetColour(*table, 10), RgbValue{});
}

// With a reserved leading entry the maximum is left as given. Without one it is derived from the
// count: 2 + 4 - 1 = 5.
TEST(ColourTable, RangeFollowsEntriesOnlyWithoutOffsets) {
  ColourTable table;
  table.count = 4;
  table.minValue = 2;
  table.maxValue = 99;
  table.firstEntry = 1;
  imgCompleteColourRange(table);
  EXPECT_EQ(table.maxValue, 99);
  table.firstEntry = 0;
  imgCompleteColourRange(table);
  EXPECT_EQ(table.maxValue, 5);
}

TEST(ColourTable, SyntheticFillFollowsItsPattern) {
  ColourTable table;
  table.deviceValues = {1, 2};
  table.hasDeviceValues = true;
  ASSERT_EQ(imgFillColourTable(table, 8, 0, 5, 7, 0, 1), 1);
  EXPECT_FALSE(table.hasDeviceValues);
  EXPECT_TRUE(table.deviceValues.empty());
  // Entry i: red (i mod 10) 25, green (i^2 mod 5) 60, blue (4 - i mod 4) 60.
  EXPECT_EQ(imgGetColour(table, 2), (RgbValue{75, 240, 60}));   // entry 3
  EXPECT_EQ(imgGetColour(table, 3), (RgbValue{100, 60, 240}));  // entry 4
  EXPECT_EQ(imgGetSpecialColour(table), RgbValue{});
  EXPECT_EQ(imgGetOutsideColour(table), RgbValue{});
  imgSetOutsideColour(table, 9, 8, 7);
  // The outside colour lives in the reserved entry 0, which the fill pattern leaves black.
  EXPECT_EQ(table.red[0], 9);
}

TEST(ColourTable, CopyOwnsItsArraysAndDropsUnusedDeviceValues) {
  auto source = imgNewColourTable("S", 3, 0, 0, 0, 0);
  source->deviceValues = {4, 5, 6};
  ColourTable copy;
  ASSERT_EQ(imgCopyColourTable(*source, copy), 1);
  // The flag, not the vector's content, decides whether device values are copied.
  EXPECT_TRUE(copy.deviceValues.empty());
  source->hasDeviceValues = true;
  ASSERT_EQ(imgCopyColourTable(*source, copy), 1);
  EXPECT_EQ(copy.deviceValues, (std::vector<std::int32_t>{4, 5, 6}));
  imgSetColour(*source, 0, 200, 0, 0);
  // A later change to the source must not reach the copy.
  EXPECT_EQ(copy.red[0], 0);
}

// EXTERNAL, matched by case, returns 1 and gives a blank name; a null name also gives a blank but
// returns 0.
TEST(ColourTable, NamesMarkExternalTables) {
  std::string out = "x";
  EXPECT_EQ(imgColourTableName(nullptr, out), 0);
  EXPECT_EQ(out, " ");
  EXPECT_EQ(imgColourTableName("EXTERNAL", out), 1);
  EXPECT_EQ(out, " ");
  EXPECT_EQ(imgBandRemapName("ELEVATION", out), 0);
  EXPECT_EQ(out, "ELEVATION");
  EXPECT_TRUE(imgColourTableIsExternal("EXTERNAL"));
  EXPECT_FALSE(imgBandRemapIsExternal(nullptr));
  EXPECT_FALSE(imgColourTableIsExternal("external"));
}

TEST(ColourTable, GreyTableStartsWithBlackAndEndsWhite) {
  const auto ramp = imgGreyTable();
  ASSERT_NE(ramp, nullptr);
  // One extra black entry precedes the 256 greys, so entry i holds grey i - 1: entry 128 is 127.
  ASSERT_EQ(ramp->red.size(), 257U);
  EXPECT_EQ(ramp->red[0], 0);
  EXPECT_EQ(ramp->green[1], 0);
  EXPECT_EQ(ramp->blue[128], 127);
  EXPECT_EQ(ramp->red[256], 255);
}

TEST(BandRemap, DisabledRemapDropsItsTable) {
  const auto single = imgNewBandRemap("R", false, 0, 2, 0, 1, {7, 8, 9});
  EXPECT_TRUE(single->singleBand);
  EXPECT_TRUE(single->remaps[0].table.empty());
  auto rgb = imgNewBandRemapRgb("EXTERNAL");
  EXPECT_FALSE(rgb->singleBand);
  EXPECT_EQ(imgSetGreenRemap(*rgb, true, 1, 2, 0, 1, {5, 6}), 1);
  EXPECT_EQ(imgRemapTable(*rgb, RemapBand::green), (std::vector<std::int32_t>{5, 6}));
  EXPECT_TRUE(imgRemapTable(*rgb, RemapBand::red).empty());
}

// Attaching a three-band remap empties the record's colour table and renames it DEFAULT. In
// remaps, index 0 is red or the single band, 1 green and 2 blue.
TEST(BandRemap, ThreeBandRemapResetsTheRecordsColoursOneBandKeepsThem) {
  ImageRecord record;
  auto table = imgNewColourTable("T", 4, 0, 0, 0, 0);
  ASSERT_EQ(imgSetColourTable(record, *table), 1);
  ASSERT_EQ(record.colourTable.count, 4);

  auto single = imgNewBandRemap("S", true, 0, 1, 0, 1, {3, 4});
  (void)imgSetGreenRemap(*single, true, 0, 0, 0, 0, {1});  // ignored: one band
  ASSERT_EQ(imgSetBandRemap(record, *single), 1);
  EXPECT_EQ(record.colourTable.count, 4);
  EXPECT_EQ(record.bandRemap.remaps[0].table, (std::vector<std::int32_t>{3, 4}));
  EXPECT_TRUE(record.bandRemap.remaps[1].table.empty());

  auto rgb = imgNewBandRemapRgb("EXTERNAL");
  (void)imgSetBlueRemap(*rgb, true, 0, 0, 0, 0, {9});
  ASSERT_EQ(imgSetBandRemap(record, *rgb), 1);
  EXPECT_EQ(record.colourTable.count, 0);
  EXPECT_TRUE(record.colourTable.red.empty());
  EXPECT_EQ(record.colourTable.name, "DEFAULT");
  EXPECT_TRUE(record.bandRemap.remaps[0].table.empty());
  EXPECT_EQ(record.bandRemap.remaps[2].table, (std::vector<std::int32_t>{9}));
}

}  // namespace
}  // namespace zor::images
