/*
 * Checks the texts that give a 1-bit image its two colours, where entry 0 of the colour table is
 * the background and entry 1 the foreground. Texts are applied to a bare record and the table is
 * then inspected; further tests cover refused texts, recognition and the writing of a text. Shades
 * are looked up in global symbol tables, so the test that defines one resets them before and
 * after.
 */
#include "display/images/colours/mono_spec.h"

#include <gtest/gtest.h>

#include "display/images/colours/shade_bridges.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/colour_map.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

ImageRecord one_bit() {
  ImageRecord record;
  record.imageType = 8;
  record.bitsPerSample = 1;
  return record;
}

RgbValue entry(const ImageRecord& record, int i) {
  return {record.colourTable.red[i], record.colourTable.green[i], record.colourTable.blue[i]};
}

TEST(MonoSpec, OpaqueTextGivesBothEntries) {
  ImageRecord record = one_bit();
  // The foreground comes first in the text: black lands in entry 1 and yellow in entry 0.
  ASSERT_EQ(imgApplyMonoSpec(record, DisplayMode::opaque, "mono_opq rgb 0 0 0   rgb 255 255 0"), 1);
  EXPECT_EQ(record.colourTable.count, 2);
  EXPECT_EQ(record.colourTable.maxValue, 1);
  EXPECT_EQ(entry(record, 1), (RgbValue{0, 0, 0}));
  EXPECT_EQ(entry(record, 0), (RgbValue{255, 255, 0}));
  EXPECT_FALSE(record.colourTable.hasDeviceValues);
  // Transparent drawing keeps a white background whatever the text says.
  ASSERT_EQ(imgApplyMonoSpec(record, DisplayMode::transparent, "MONO_TRN RGB 255 0 0"), 1);
  EXPECT_EQ(entry(record, 0), (RgbValue{255, 255, 255}));
  EXPECT_EQ(entry(record, 1), (RgbValue{255, 0, 0}));
}

TEST(MonoSpec, ShadeForegroundTakesItsDevicePixel) {
  drawing::maps::reset_symbol_tables();
  ShadeLayer layer = symbols::short_record_layer();
  layer.type = 8;
  // The pixel number sits above the low 16 bits, so 3 << 16 means pixel 3, the entry read back
  // below.
  layer.colour = {3 << 16, 0, 0};
  ASSERT_EQ(cshputC(12, 1, layer), 0);
  ImageRecord record = one_bit();
  // Opaque mode also takes a text without a background, which then becomes white.
  ASSERT_EQ(imgApplyMonoSpec(record, DisplayMode::opaque, "MONO_TRN SHD 12"), 1);
  const symbols::RgbBytes three = symbols::cmap_get_entry(3);
  EXPECT_EQ(entry(record, 1), (RgbValue{three.red, three.green, three.blue}));
  EXPECT_EQ(entry(record, 0), (RgbValue{255, 255, 255}));
  // The foreground keeps the shade's pixel 3; the white background has none, marked by -1.
  EXPECT_EQ(record.colourTable.deviceValues, (std::vector<std::int32_t>{-1, 3}));
  EXPECT_TRUE(record.colourTable.hasDeviceValues);
  // A shade that is not defined: a black foreground.
  ASSERT_EQ(imgApplyMonoSpec(record, DisplayMode::transparent, "MONO_TRN SHD 13"), 1);
  EXPECT_EQ(entry(record, 1), (RgbValue{0, 0, 0}));
  drawing::maps::reset_symbol_tables();
}

TEST(MonoSpec, RefusedTextsAndModes) {
  struct Case {
    const char* text;
    DisplayMode mode;
    int result;
  };
  // Components must be three numbers from 0 to 255, and a shade must be a number. In the normal
  // and blank modes even a meaningless text gives 1.
  for (const Case& c :
       {Case{"MONO_OPQ SHD 1 SHD 2", DisplayMode::transparent, -1},
        Case{"MONO_TRN RGB 255 0", DisplayMode::transparent, -1},
        Case{"MONO_TRN RGB 300 0 0", DisplayMode::transparent, -1},
        Case{"MONO_TRN RGB -1 0 0", DisplayMode::transparent, -1},
        Case{"MONO_TRN HSV 1 2 3", DisplayMode::transparent, -1},
        Case{"MONO_TRN SHD x", DisplayMode::transparent, -1},
        Case{"COLOUR RGB 1 2 3", DisplayMode::opaque, -1}, Case{"anything", DisplayMode::normal, 1},
        Case{"anything", DisplayMode::blank, 1}}) {
    ImageRecord record = one_bit();
    EXPECT_EQ(imgApplyMonoSpec(record, c.mode, c.text), c.result) << c.text;
  }
  MessageCapture messages;
  ImageRecord eight;
  eight.imageType = 7;
  eight.bitsPerSample = 8;
  // Eight bits a sample are refused for type 7 with a message, while the type 10 record below gets
  // 1 at the same depth.
  EXPECT_EQ(imgApplyMonoSpec(eight, DisplayMode::transparent, "MONO_TRN RGB 1 2 3"), -1);
  EXPECT_EQ(
      messages.texts(),
      (std::vector<std::string>{"OPAQUE or TRANSPARENT options can only be used on 1-bit images"}));
  ImageRecord grid;
  grid.imageType = 10;
  grid.bitsPerSample = 8;
  EXPECT_EQ(imgApplyMonoSpec(grid, DisplayMode::transparent, "MONO_TRN RGB 1 2 3"), 1);
}

TEST(MonoSpec, RecognisedSpellingsAndWrittenText) {
  // Only the leading word counts, all in capitals or all in small letters; "MONO_OPQ" passes
  // without any colours after it.
  EXPECT_TRUE(imgIsMonoSpec("mono_trn rgb 1 2 3"));
  EXPECT_TRUE(imgIsMonoSpec("MONO_OPQ"));
  EXPECT_FALSE(imgIsMonoSpec("Mono_Trn rgb 1 2 3"));
  EXPECT_FALSE(imgIsMonoSpec("MONO"));
  // -65536 is -1 in the place where 3 << 16 held pixel 3.
  const window::ColorRecord white = {-65536, 0, 0};  // components all 0: white
  EXPECT_EQ(imgFormatMonoSpec(DisplayMode::opaque, true, 5, {}, false, 0, white),
            "MONO_OPQ  SHD  5  RGB 255 255 255 ");
  // Transparent text leaves out the background, although shade 8 is passed for it. The double and
  // trailing spaces are part of the result.
  EXPECT_EQ(imgFormatMonoSpec(DisplayMode::transparent, true, 7, {}, true, 8, {}),
            "MONO_TRN  SHD  7 ");
  ColourTable colours;
  // Returns 2 on success here, where imgApplyMonoSpec returns 1.
  ASSERT_EQ(imgMonoSpecColours("MONO_TRN RGB 9 8 7", colours), 2);
  EXPECT_EQ(colours.red[0], 255);
  EXPECT_EQ(colours.red[1], 9);
}

}  // namespace
}  // namespace zor::images
