/*
 * Checks colours from their packed records, through conversion between models, to the colour map
 * and the devices that use it. Records hold components on a scale where 32000 is full strength, or
 * a device index in their place. The map places reserved, free, ramp and cube entries one after
 * another, and the device tests open it and then ask for pixels, watching which entries are
 * announced. The map and its hooks are shared state, so each test lays out or opens the map it
 * needs first. Expected values come from arithmetic, a brute-force scan or a Python script.
 */
#include <limits>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "display/kernel/output_calls.h"
#include "display/maps/canvases.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/colour_switch.h"
#include "display/symbols/device_colours.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/window_services.h"

namespace zor::symbols {
namespace {

ColourFields fields_of(const ColorRecord& record) { return ColourFields::of(record); }

ColorRecord cmyk(int c, int m, int y, int k) {
  // An index of -1 marks the record as holding components and not a device colour.
  return ColourFields{-1,
                      static_cast<std::int16_t>(c),
                      static_cast<std::int16_t>(m),
                      static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(k),
                      0}
      .record();
}

TEST(ColourRecords, FieldsSitInTheHighHalfFirst) {
  const ColorRecord record = ColourFields{-1, 2, 3, 4, 5, 6}.record();
  // The first field takes the upper 16 bits of its word, so -1 and 2 pack to 0xFFFF and 0x0002.
  EXPECT_EQ(record[0], static_cast<std::int32_t>(0xFFFF0002U));
  EXPECT_EQ(record[1], 0x00030004);
  EXPECT_EQ(record[2], 0x00050006);
  EXPECT_EQ(ColourFields::of(drawing::HDWCLR(7)).index, 7);
}

TEST(ColourRecords, BuildersTruncateOrRoundAsEachSays) {
  ColorRecord out{};
  ASSERT_EQ(RGBCLR(128, 0, 0, 0, out), ColourStatus::ok);
  // Red 128 leaves 127 of cyan: 127 x 32000 / 255 = 15937.25. The next case gives 6901.96 and
  // still answers 6901, so the fraction is cut off.
  EXPECT_EQ(fields_of(out), (ColourFields{-1, 15937, 32000, 32000, 0, 0}));
  ASSERT_EQ(RGBCLR(200, 255, 0, 0, out), ColourStatus::ok);
  EXPECT_EQ(fields_of(out).cyan, 6901);
  ASSERT_EQ(CMYKCLR(33.33F, -1, 50, 0, 0, out), ColourStatus::ok);
  // One percent is 320 units. 33.33 percent is 10665.6, rounded up here but cut to 10665 by CMYCLR
  // below. A value of -1 is accepted and stored as -320.
  EXPECT_EQ(fields_of(out), (ColourFields{-1, 10666, -320, 16000, 0, 0}));
  ASSERT_EQ(CMYCLR(33.33F, 0, 0, 0, out), ColourStatus::ok);
  EXPECT_EQ(fields_of(out).cyan, 10665);
}

TEST(ColourRecords, TheLastFailingArgumentDecidesAndNothingIsWritten) {
  ColorRecord out{1, 2, 3};
  // Both the first and second arguments are out of range, and the status names the second.
  EXPECT_EQ(RGBCLR(-1, 300, 0, 0, out), ColourStatus::bad_second);
  EXPECT_EQ(RGBCLR(0, 0, 0, 101, out), ColourStatus::bad_tint);
  EXPECT_EQ(CMYKCLR(0, 0, 0, -2, 0, out), ColourStatus::bad_black);
  EXPECT_EQ(CMYCLR(-1, 0, 0, 0, out), ColourStatus::bad_first);
  EXPECT_EQ(out, (ColorRecord{1, 2, 3}));
}

TEST(ColourRecords, ReadersFoldBlackInAndRefuseDeviceRecords) {
  const auto cyan = CLRCMY(cmyk(30000, 0, 0, 5000));
  ASSERT_TRUE(cyan);
  EXPECT_FLOAT_EQ(cyan->first, 100);
  // Black is added to every component, but only up to the room the strongest one leaves: 32000 -
  // 30000 = 2000 of the 5000. With cyan at 32000 no room is left, so magenta stays 0.
  EXPECT_FLOAT_EQ(cyan->second, 2000.0F / 320);
  EXPECT_FLOAT_EQ(CLRCMY(cmyk(32000, 0, 0, 5000))->second, 0);
  const auto rgb = CLRRGB(cmyk(0, 16000, 32000, 0));
  EXPECT_FLOAT_EQ(rgb->first, 255);
  EXPECT_FLOAT_EQ(rgb->second, 127.5F);
  EXPECT_FLOAT_EQ(rgb->third, 0);
  EXPECT_FLOAT_EQ(CLRCMYK(cmyk(0, 0, 0, 16000))->black, 50);
  EXPECT_FALSE(CLRCMYK(drawing::HDWCLR(3)));
  EXPECT_FALSE(CLRRGB(drawing::HDWCLR(0)));
}

TEST(ColourModels, MatchColorsysAtTheWorkedPoints) {
  const auto near = [](Triple t, Triple want) {
    EXPECT_NEAR(t.a, want.a, 1e-5);
    EXPECT_NEAR(t.b, want.b, 1e-5);
    EXPECT_NEAR(t.c, want.c, 1e-5);
  };
  near(HLSRGB(210, 0.4F, 0.6F), {0.16F, 0.40F, 0.64F});
  near(RGBHLS(0.2F, 0.4F, 0.6F), {210, 0.4F, 0.5F});
  near(RGBHSV(0.2F, 0.4F, 0.6F), {210, 0.666667F, 0.6F});
  near(HSVRGB(330, 0.5F, 0.8F), {0.8F, 0.4F, 0.6F});
  near(HLSRGB(0, 0.3F, 0), {0.3F, 0.3F, 0.3F});
  near(HSVRGB(360, 1, 1), {1, 0, 0});
  // A hue of 360 is red like 0, but 400 lies in no sector and gives black, which is full strength
  // in all three components as CMY.
  EXPECT_EQ(HSVRGB(400, 1, 1), (Triple{0, 0, 0}));
  EXPECT_EQ(HSVCMY(400, 1, 1), (Triple{1, 1, 1}));
  // A grey has no hue, which is reported as -1.
  EXPECT_EQ(RGBHSV(0.5F, 0.5F, 0.5F).a, -1);
}

TEST(ColourModels, HuesNoIntegerHoldsLieInNoSector) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // 3e9 exceeds the largest 32-bit integer, and infinity and NaN have no integer value at all.
  // Converting them is undefined in C++, so the answer must not depend on it.
  for (const float hue : {3e9F, infinity, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(HSVRGB(hue, 1, 1), (Triple{0, 0, 0})) << hue;
  for (const float hue : {3e9F, -3e9F, infinity, -infinity})
    EXPECT_EQ(HSVCMY(hue, 1, 1), (Triple{1, 1, 1})) << hue;
}

TEST(ColourModels, AgreeWithColorsysOverAGrid) {
  const auto run = test::run_program(
      {"/usr/bin/python3", test::source_path("tests/display/symbols/colour_judge.py").string()});
  ASSERT_EQ(run.status, 0) << run;
  std::istringstream lines(run.out);
  std::string line;
  int colours = 0;
  // Greys have hue -1 here but 0 in colorsys, so a negative hue is compared as 0.
  const auto hue = [](float ours, double) { return ours < 0 ? 0.0 : ours; };
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    // Each line holds red, green and blue, then their HLS and HSV values, then the colours
    // expected when converting each of those back.
    double v[15];
    for (double& x : v)
      in >> x;
    const auto r = static_cast<float>(v[0]), g = static_cast<float>(v[1]),
               b = static_cast<float>(v[2]);
    const Triple hls = RGBHLS(r, g, b);
    const Triple hsv = RGBHSV(r, g, b);
    EXPECT_NEAR(hue(hls.a, v[3]), v[3], 1e-3) << line;  // degrees: 1e-5 of a turn
    EXPECT_NEAR(hls.b, v[4], 1e-5) << line;
    EXPECT_NEAR(hls.c, v[5], 1e-5) << line;
    EXPECT_NEAR(hue(hsv.a, v[6]), v[6], 1e-3) << line;
    EXPECT_NEAR(hsv.b, v[7], 1e-5) << line;
    EXPECT_NEAR(hsv.c, v[8], 1e-5) << line;
    // The way back starts from the script's values and not from ours, so an error in one direction
    // cannot hide one in the other.
    const Triple back =
        HLSRGB(static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5]));
    EXPECT_NEAR(back.a, v[9], 1e-5) << line;
    EXPECT_NEAR(back.b, v[10], 1e-5) << line;
    EXPECT_NEAR(back.c, v[11], 1e-5) << line;
    const Triple from_hsv =
        HSVRGB(static_cast<float>(v[6]), static_cast<float>(v[7]), static_cast<float>(v[8]));
    EXPECT_NEAR(from_hsv.a, v[12], 1e-5) << line;
    EXPECT_NEAR(from_hsv.b, v[13], 1e-5) << line;
    EXPECT_NEAR(from_hsv.c, v[14], 1e-5) << line;
    ++colours;
  }
  EXPECT_GE(colours, 10000);
}

TEST(ColourModels, ComponentsToChannels) {
  EXPECT_EQ(cmyk_to_rgb(0, 0, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(cmyk_to_rgb(32000, 0, 0, 0), (Rgb{0, 255, 255}));
  // Black does not add to yellow here: blue follows the stronger of the two, (32000 - 20000) x 255
  // / 32000 = 95.6, cut to 95, while red and green follow black alone.
  EXPECT_EQ(cmyk_to_rgb(0, 0, 20000, 16000), (Rgb{127, 127, 95}));
}

/// The workstation's 256-entry layout.
ColourMapLayout workstation() {
  return {.reserved = 8, .ramp = 8, .cube = 240, .total = 256, .maximum = 256};
}

TEST(ColourMap, TheWorkstationLayout) {
  ColourMapLayout layout = workstation();
  ASSERT_EQ(cmap_layout(layout), 1);
  // 240 is no cube, so the request drops to 6^3 = 216 and the spare 24 entries become free. The
  // map runs: reserved 0 to 7, free 8 to 31, ramp 32 to 39, cube 40 to 255.
  EXPECT_EQ(layout.cube, 216);
  EXPECT_EQ(cmap_free_count(), 24);
  EXPECT_EQ(cmap_ramp_start(), 32);
  // The levels are sevenths of 255 with the fraction cut off, except that the last is 254.
  const int ramp[] = {0, 36, 72, 109, 145, 182, 218, 254};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(cmap_get_entry(32 + i), (RgbBytes{ramp[i], ramp[i], ramp[i]})) << i;
  const int levels[] = {0, 51, 102, 153, 204, 255};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(cmap_get_entry(40 + i * 36 + i * 6 + i), (RgbBytes{levels[i], levels[i], levels[i]}));
  EXPECT_EQ(cmap_get_entry(2), (RgbBytes{255, 0, 0}));
  // Eight ramp entries and the six on the cube's diagonal.
  EXPECT_EQ(cmap_grey_count(), 14);
  const ColourMatch match = cmap_match_rgb(200, 30, 30);
  // The nearest cube levels are 4, 1 and 1, so the index is 40 + 4 x 36 + 6 + 1 = 191. The squared
  // distance is 16 + 441 + 441 = 898.
  EXPECT_EQ(match.index, 191);
  EXPECT_EQ(cmap_get_entry(191), (RgbBytes{204, 51, 51}));
  EXPECT_EQ(match.distance, 898);
}

TEST(ColourMap, MatchingAgreesWithABruteForceScan) {
  ColourMapLayout layout = workstation();
  ASSERT_EQ(cmap_layout(layout), 1);
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(cmap_alloc(i * 25, 255 - i * 20, i * 7), 8 + i);
  // A fixed seed repeats the same colours on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 0; n < 100000; ++n) {
    const int r = byte(random), g = byte(random), b = byte(random);
    int best = -1;
    int best_distance = 0;
    const auto measure = [&](int entry) {
      const RgbBytes e = cmap_get_entry(entry);
      return (r - e.red) * (r - e.red) + (g - e.green) * (g - e.green) +
             (b - e.blue) * (b - e.blue);
    };
    // The scan starts at 8 because the reserved entries take no part in this match. Among equals
    // the strict comparison keeps the lowest index.
    for (int entry = 8; entry < 40; ++entry) {
      if (entry >= 18 && entry < 32) continue;  // empty free entries
      if (best < 0 || measure(entry) < best_distance) best = entry, best_distance = measure(entry);
    }
    // The cube entry: each channel's nearest of the six levels, halves going up.
    const auto level = [](int v) { return (v * 5 + 127) / 255; };
    const int cube = 40 + level(r) * 36 + level(g) * 6 + level(b);
    // Unlike the scan above, this accepts equality, so the cube wins a tie against a ramp or
    // allocated entry.
    if (measure(cube) <= best_distance) best = cube, best_distance = measure(cube);
    const ColourMatch match = cmap_match_rgb(r, g, b);
    ASSERT_EQ(match.index, best) << r << " " << g << " " << b;
    ASSERT_EQ(match.distance, static_cast<float>(best_distance));
  }
}

TEST(ColourMap, CubeRequestsAndTotals) {
  struct Case {
    int cube, total, want_cube;
  };
  for (const Case c :
       {Case{7, 256, 0}, Case{8, 256, 8}, Case{26, 256, 8}, Case{27, 256, 27}, Case{216, 8, 0}}) {
    ColourMapLayout layout{.cube = c.cube, .total = c.total, .maximum = 256};
    ASSERT_EQ(cmap_layout(layout), 1);
    EXPECT_EQ(layout.cube, c.want_cube) << c.cube << " of " << c.total;
  }
  // A total of 0 takes the maximum, which is itself capped at 8192.
  ColourMapLayout zero{.total = 0, .maximum = 300};
  ASSERT_EQ(cmap_layout(zero), 1);
  EXPECT_EQ(zero.total, 300);
  ColourMapLayout huge{.total = 0, .maximum = 9000};
  ASSERT_EQ(cmap_layout(huge), 1);
  EXPECT_EQ(huge.total, 8192);
  ColourMapLayout one_level{.ramp = 1, .total = 16, .maximum = 16};
  ASSERT_EQ(cmap_layout(one_level), 1);
  // A ramp of one level is dropped altogether.
  EXPECT_EQ(one_level.ramp, 0);
}

TEST(ColourMap, ReservedRegionsAndCubeStayInsideTheTotal) {
  ColourMapLayout layout{.reserved = 100, .ramp = 8, .cube = 64, .total = 50, .maximum = 256};
  ASSERT_EQ(cmap_layout(layout), 1);
  EXPECT_EQ(cmap_entry_count(), 50);
  // The reserved entries are cut to the total first, which leaves nothing for the ramp, the cube
  // or free entries.
  EXPECT_EQ(layout.reserved, 50);
  EXPECT_EQ(layout.cube, 0);
  EXPECT_EQ(cmap_free_count(), 0);
  EXPECT_EQ(cmap_get_entry(49), (RgbBytes{255, 0, 85}));  // red third 3, green 0, blue 1
  ColourMapLayout big_cube{.reserved = 8, .cube = 216, .total = 64, .maximum = 256};
  ASSERT_EQ(cmap_layout(big_cube), 1);
  EXPECT_EQ(big_cube.cube, 27);  // 56 entries left: 3^3
  EXPECT_EQ(cmap_free_count(), 64 - 8 - 27);
}

TEST(ColourMap, FreeEntriesAndTies) {
  ColourMapLayout layout{.total = 4, .maximum = 4};
  ASSERT_EQ(cmap_layout_plain(layout), 1);
  EXPECT_EQ(cmap_alloc(10, 10, 10), 0);
  EXPECT_EQ(cmap_alloc(30, 30, 30), 1);
  EXPECT_EQ(cmap_match_rgb(20, 20, 20).index, 0);  // equal distance: the lower index
  EXPECT_EQ(cmap_alloc(1, 1, 1), 2);
  EXPECT_EQ(cmap_alloc(2, 2, 2), 3);
  EXPECT_EQ(cmap_alloc(3, 3, 3), -1);
  cmap_mark_in_use(1);
  // Releasing frees 0, 2 and 3 but keeps the marked entry 1, so the next two allocations get 0 and
  // 2. The reset further down frees entry 1 as well.
  cmap_release_unused();
  EXPECT_EQ(cmap_alloc(5, 5, 5), 0);
  EXPECT_EQ(cmap_alloc(6, 6, 6), 2);
  cmap_reset_free();
  EXPECT_EQ(cmap_alloc(7, 7, 7), 0);
  EXPECT_EQ(cmap_set_entry(4, 1, 1, 1), -1);
  // Red and black: a grey's hue term is a half against red, 0 against black.
  ASSERT_EQ(cmap_set_entry(0, 255, 0, 0), 1);
  ASSERT_EQ(cmap_set_entry(1, 0, 0, 0), 1);
  EXPECT_EQ(cmap_match_hsv(255, 255, 255).index, 1);  // red 0 + 1 + 0.25, black 1
  EXPECT_FLOAT_EQ(*cmap_match_hsv(255, 255, 255).distance, 1);
  EXPECT_FLOAT_EQ(*cmap_match_2hsv(255, 255, 255).distance, 1);  // red 1 + 1 + 0
  EXPECT_FLOAT_EQ(*cmap_match_hue(128, 128, 128).distance, 0);
  // Black has no hue to compare, so green goes to red, 120 degrees away.
  const ColourMatch green = cmap_match_hue(0, 255, 0);
  EXPECT_EQ(green.index, 0);
  EXPECT_FLOAT_EQ(*green.distance, 120);
  // 6^3 is 216, so 215 must still give 5.
  EXPECT_EQ(cube_root_floor(215), 5);
  EXPECT_EQ(log2_floor(1024), 10);
}

class DeviceTable : public ::testing::Test {
 protected:
  struct Announced {
    int entry;
    ColourFields fields;
  };
  void SetUp() override {
    drawing::output_calls().colour_table = [this](int entry, const ColorRecord& record) {
      announced_.push_back({entry, ColourFields::of(record)});
    };
  }
  // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
  void TearDown() override { drawing::output_calls().colour_table = nullptr; }
  std::vector<Announced> announced_;
};

TEST_F(DeviceTable, APaletteAnnouncesReservedAndCubeEntries) {
  ASSERT_EQ(CMPOPN(ColourModel::palette, 256, 216, 24), 0);
  EXPECT_EQ(cmap_entry_count(), 248);
  // 8 reserved and 216 cube entries. The 24 free ones are announced only once they are given a
  // colour, which makes 224 announcements for 248 entries.
  ASSERT_EQ(announced_.size(), 224U);
  EXPECT_EQ(announced_[0].entry, 0);
  EXPECT_EQ(announced_[0].fields, (ColourFields{-1, 0, 0, 0, 0, 0}));  // white
  EXPECT_EQ(announced_[1].fields, (ColourFields{-1, 32000, 32000, 32000, 0, 0}));
  EXPECT_EQ(announced_[8].entry, 32);  // the cube after the 24 free entries
  EXPECT_EQ(announced_.back().entry, 247);
  EXPECT_EQ(cmap_device(), switch_device::output_drivers);
  announced_.clear();
  std::int32_t pixel = 0;
  CMPIDX(cmyk(0, 32000, 32000, 0), pixel);  // red: the cube's entry wins the tie with entry 2
  EXPECT_EQ(pixel, 32 + 5 * 36);
  EXPECT_TRUE(announced_.empty());
  CMPIDX(cmyk(1000, 0, 0, -320), pixel);  // new colour: a free entry, announced
  EXPECT_EQ(pixel, 8);
  ASSERT_EQ(announced_.size(), 1U);
  // Negative black is stored as 0, so the request below with black 0 finds the same entry instead
  // of taking another.
  EXPECT_EQ(announced_[0].fields, (ColourFields{-1, 1000, 0, 0, 0, 0}));
  CMPIDX(cmyk(1000, 0, 0, 0), pixel);
  EXPECT_EQ(pixel, 8);
  CMPIDX(drawing::HDWCLR(300), pixel);
  // An index beyond the 248 entries falls back to entry 1, black.
  EXPECT_EQ(pixel, 1);
  CMPSET(9, cmyk(0, 0, 32000, 0));
  EXPECT_EQ(cmap_get_entry(9), (RgbBytes{255, 255, 0}));
  CMPSET(40, cmyk(0, 0, 32000, 0));  // in the cube: ignored
  EXPECT_EQ(announced_.size(), 2U);
}

TEST_F(DeviceTable, TwoColoursAndPackedValues) {
  ASSERT_EQ(CMPOPN(ColourModel::palette, 2, 0, 0), 0);
  EXPECT_EQ(announced_.size(), 2U);
  EXPECT_EQ(cmp_idx(cmyk(0, 0, 0, 0)), 0);
  EXPECT_EQ(cmp_idx(cmyk(16000, 16000, 16000, 0)), 1);
  EXPECT_EQ(cmp_query_caps(), (DeviceCaps{0, 0, 0, 2}));
  ASSERT_EQ(CMPOPN(ColourModel::packed_cmyk, 256, 0, 0), 0);
  // Each component takes one byte, with cyan at the top: 32000 becomes 0xFF and 16000 becomes
  // 0x7F.
  EXPECT_EQ(cmp_idx(cmyk(32000, 16000, 0, 0)), static_cast<std::int32_t>(0xFF7F0000U));
  // A field beyond the scale, as a record read from a file may hold, is full strength.
  EXPECT_EQ(cmp_idx(cmyk(32767, 0, 32001, 32767)), static_cast<std::int32_t>(0xFF00FFFFU));
  const CmykReals back = CMPGET(0xFF000000U);
  EXPECT_FLOAT_EQ(back.cyan, 32000);
  EXPECT_FLOAT_EQ(back.black, 0);
  std::vector<std::int32_t> values{0x000000FF};
  EXPECT_EQ(cmp_pixels_cmyk(values), 1);
  // The input pixel has red in its low byte. Full red has no cyan and full magenta and yellow,
  // hence 0x00FFFF00.
  EXPECT_EQ(values[0], 0x00FFFF00);
  EXPECT_EQ(cmp_query_caps(), (DeviceCaps{1, 0, 0, 1 << 24}));
  EXPECT_EQ(CMPOPN(static_cast<ColourModel>(3), 256, 0, 0), -1);
  EXPECT_EQ(CMPLCK(), -1);  // open already
}

TEST_F(DeviceTable, TheSwitchRoutesByDeviceKind) {
  ASSERT_EQ(cmap_set_device(switch_device::none), 0);
  DeviceCaps caps;
  EXPECT_EQ(cmap_query_caps(caps), -1);
  std::vector<std::int32_t> pixels{0, 1, 255, 256};
  // The refused call leaves the pixels alone; the same vector is mapped further down.
  EXPECT_EQ(cmap_index_pixels(pixels), -1);
  EXPECT_EQ(cmap_set_level(-1), 0);
  EXPECT_FLOAT_EQ(cmap_get_level(), 0.75F);

  WindowPalette& palette = window_palette();
  // The palette hooks are reached by reference and shared with other code, so the originals are
  // put back at the end.
  const WindowPalette saved = palette;
  palette.pixel_format = [] { return window::PixelFormat{1, 0, 0, 0}; };
  palette.map_indexes = [](std::span<std::int32_t> values) {
    for (std::int32_t& v : values)
      v = v >= 1 && v <= 255 ? (1 << 24) + v : -1;
  };
  (void)cmap_set_device(switch_device::window);
  ASSERT_EQ(cmap_query_caps(caps), 1);
  EXPECT_EQ(caps, (DeviceCaps{1, 0, 0, 1 << 24}));
  ASSERT_EQ(cmap_index_pixels(pixels), 1);
  EXPECT_EQ(pixels, (std::vector<std::int32_t>{-1, (1 << 24) + 1, (1 << 24) + 255, -1}));
  palette = saved;
}

TEST(ColourMapSwitch, AResetHandsTheMapOverForAnyCanvasAndLeavesItOpen) {
  drawing::maps::CANINI();  // canvas 1 of class 1, the rest free
  std::string steps;
  set_colour_map_display({.close = [&] { steps += 'c'; }, .open = [&] { steps += 'o'; }});
  for (const int canvas : {1, 2, 0, -3})
    CMRSET(canvas);
  // The callbacks refer to the local string, so they are taken off before it goes out of scope.
  set_colour_map_display({});
  // One close followed by one open for each of the four canvases, including 0 and -3, which name
  // no canvas.
  EXPECT_EQ(steps, "cocococo");
  EXPECT_TRUE(colour_map_is_open());
}

TEST(PlotColours, AllocationOpensFiveEntriesAndAnswersBytes) {
  EXPECT_EQ(plot_palette_size(0), 1024);
  // A requested size below 5 is raised to 5, while 0 stands for 1024.
  EXPECT_EQ(plot_palette_size(3), 5);
  EXPECT_EQ(plot_palette_size(300), 300);
  ASSERT_EQ(CLROPN(), 0);  // no digitizer colours: 5 entries
  EXPECT_EQ(cmap_entry_count(), 5);
  std::int32_t value = 0;
  CLRIDX(cmyk(0, 32000, 32000, 0), value);
  EXPECT_EQ(value, 2);
  CLRSET(3, cmyk(32000, 32000, 0, 0));
  CLRIDX(cmyk(32000, 32000, 0, 0), value);
  EXPECT_EQ(value, 3);
  clr_bytes_on();
  CLRIDX(cmyk(16000, 0, 0, 0), value);
  // In byte mode components are percentages, one byte each with cyan lowest, so 16000 gives 50.
  EXPECT_EQ(value, 50);
  value = 0x0A0B0000;
  CLRIDX(drawing::HDWCLR(0x1234), value);
  // The value is read as well as written. A device colour puts 0xFF in the lowest byte and the low
  // 8 bits of its index, 0x34, in the next.
  EXPECT_EQ(value, 0x0A0B34FF);  // bytes 2 and 3 kept
  // Byte mode stays on until switched off, so it is cleared for whatever runs next.
  clr_bytes_off();
  EXPECT_EQ(CLRLCK(), -1);
}

}  // namespace
}  // namespace zor::symbols
