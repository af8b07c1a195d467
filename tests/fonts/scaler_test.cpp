/*
 * Builds small TrueType fonts in memory and takes them through the scaler: open the font, set a
 * size, choose a glyph, then make its outline with or without grid fitting. The results are read
 * from the output structure, the global state and the glyph zone, where the points of the outline
 * are followed by two more for the origin and the advance. At ten pixels per em one font unit is
 * 0.64 of a 64th of a pixel in these fonts, which gives most of the expected coordinates. The
 * character map tests also call the mapping functions directly, inside a wrapper that turns a trap
 * into a status code.
 */
#include "fonts/truetype/scaler.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "fonts/truetype/character_maps.h"
#include "fonts/truetype/trap.h"
#include "test_font.h"

namespace zor::fonts {
namespace {

using namespace testing;

// The left side bearing equals the left edge, so the origin point, xMin minus the bearing, falls
// at 0 unless a test changes one of them.
TestGlyph square(std::int16_t left, std::int16_t size, std::uint16_t advance = 500) {
  const auto right = static_cast<std::int16_t>(left + size);
  return {{{{left, 0}, {left, size}, {right, size}, {right, 0}}}, "", advance, left, ""};
}

/// A scaler over `font` at `ppem` pixels per em, with `code` selected.
struct Scaled {
  // The result of opening is kept in `opened` rather than checked here, because some tests expect
  // a refusal. Platform 3 with encoding 1 is the pair that cmap_with writes.
  explicit Scaled(const TestFont& font, std::uint16_t platform = 3, std::uint16_t encoding = 1)
      : source(font.bytes()) {
    static_cast<void>(scaler.tt_scaler_init());
    opened = scaler.tt_scaler_new_font(source, platform, encoding, out);
  }
  // The size is in 16.16 fixed point, so 10 << 16 asks for ten pixels per em.
  ScalerCode size(Fixed ppem, Matrix matrix = {}, Fixed diameter = 92682) {
    TransformRequest request;
    request.point_size = ppem;
    request.matrix = matrix;
    request.pixel_diameter = diameter;
    return scaler.tt_scaler_new_transform(source, request, out);
  }
  // A glyph has to be chosen before its outline is made, and a failure to choose it is returned
  // without trying the outline.
  ScalerCode outline(std::uint16_t code, bool fit = true) {
    if (const auto c = scaler.tt_scaler_new_glyph(source, code, 0, out); c != ScalerCode::ok)
      return c;
    return fit ? scaler.tt_scaler_outline_fit(source, out) : scaler.tt_scaler_outline(source, out);
  }

  BytesSource source;
  Scaler scaler;
  ScalerOutput out;
  ScalerCode opened;
};

TEST(Scaler, KeepsItsPhasesAndTheFirstOfADoubledTable) {
  TestFont font;
  font.glyphs.push_back(square(0, 500));
  // Tables in `later` go to the end of the directory, so this zeroed head comes after the good
  // one; opening succeeds only if the first is used.
  font.later.emplace_back("head", std::string(54, '\0'));  // no magic: it must not be read
  Scaled scaled(font);
  ASSERT_EQ(scaled.opened, ScalerCode::ok);
  EXPECT_EQ(scaled.scaler.tt_scaler_outline_fit(scaled.source, scaled.out),
            ScalerCode::out_of_phase);
  ASSERT_EQ(scaled.scaler.tt_scaler_new_glyph(scaled.source, 'A', 0, scaled.out), ScalerCode::ok);
  EXPECT_EQ(scaled.scaler.tt_scaler_outline_fit(scaled.source, scaled.out), ScalerCode::ok);
  // With the code 0xFFFF the glyph is given by its number, and 2 is one past the last glyph of
  // this font.
  EXPECT_EQ(scaled.scaler.tt_scaler_new_glyph(scaled.source, 0xFFFF, 2, scaled.out),
            ScalerCode::glyph_out_of_range);
}

TEST(Scaler, WorksWithoutProgramsControlValuesOrTwilightPoints) {
  TestFont font;
  font.twilight_points = 0;
  font.glyphs.push_back(square(0, 500));
  Scaled scaled(font);
  ASSERT_EQ(scaled.opened, ScalerCode::ok);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  EXPECT_EQ(scaled.outline('A'), ScalerCode::ok);
  EXPECT_TRUE(scaled.scaler.global_state().cvt.empty());
}

TEST(Scaler, RefusesFontsItCannotScale) {
  TestFont no_units;
  no_units.units_per_em = 0;
  EXPECT_EQ(Scaled(no_units).opened, ScalerCode::bad_font);
  TestFont no_metrics;
  no_metrics.leave_out_hmtx = true;
  no_metrics.glyphs.push_back(square(0, 500));
  // Missing metrics are no obstacle to opening or sizing the font; the error appears only once a
  // glyph needs them.
  Scaled scaled(no_metrics);
  ASSERT_EQ(scaled.opened, ScalerCode::ok);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  EXPECT_EQ(scaled.outline('A'), ScalerCode::table_missing);
  TestFont other_map;
  // This map holds only platform 1, encoding 0, so the pair asked for is not found. The next font
  // has the right pair but a subtable format that is not supported, which gives a different code.
  other_map.cmap = be16(0) + be16(1) + be16(1) + be16(0) + be32(12) + be16(6) + be16(10) + be16(0) +
                   be16(0) + be16(0);
  EXPECT_EQ(Scaled(other_map).opened, ScalerCode::no_cmap_subtable);
  TestFont format8;
  format8.cmap = cmap_with(be16(8) + std::string(10, '\0'));
  EXPECT_EQ(Scaled(format8).opened, ScalerCode::bad_cmap_format);
}

// Segments must come in ascending order, as the format is searched by end code. The search fields
// derive from the largest power of two not above the segment count: 64 segments give a range of
// 64, written as 128 bytes, a selector of 6 and a shift of 0. The range offsets are all zero, so a
// glyph is simply code plus delta modulo 65536, and the closing segment gives 0xFFFF + 1 = 0.
std::string format4(const std::vector<std::array<std::uint16_t, 3>>& segments) {
  // Each segment: start, end, delta; the closing 0xFFFF segment is added.
  std::vector<std::array<std::uint16_t, 3>> all = segments;
  all.push_back({0xFFFF, 0xFFFF, 1});
  const auto n = static_cast<std::uint16_t>(all.size());
  std::uint16_t range = 1, selector = 0;
  while (range * 2 <= n)
    range *= 2, ++selector;
  std::string s = be16(4) + be16(static_cast<std::uint16_t>(16 + 8 * n)) + be16(0) + be16(2 * n) +
                  be16(2 * range) + be16(selector) +
                  be16(static_cast<std::uint16_t>(2 * n - 2 * range));
  for (const auto& seg : all)
    s += be16(seg[1]);
  s += be16(0);
  for (const auto& seg : all)
    s += be16(seg[0]);
  for (const auto& seg : all)
    s += be16(seg[2]);
  for (std::size_t i = 0; i < all.size(); ++i)
    s += be16(0);
  return cmap_with(s);
}

// The font gets 800 empty glyphs so that mapped numbers such as 100 exist in it. The status of
// choosing the glyph is dropped because only the mapped number matters here.
std::uint16_t glyph_of(const std::string& cmap, std::uint16_t code) {
  TestFont font;
  font.glyphs.resize(800);
  font.cmap = cmap;
  Scaled scaled(font);
  EXPECT_EQ(scaled.opened, ScalerCode::ok);
  static_cast<void>(scaled.scaler.tt_scaler_new_glyph(scaled.source, code, 0, scaled.out));
  return scaled.out.glyph_index;
}

/// Format 6: codes 32 to 126 to glyphs 100 to 194.
std::string format6_table() {
  std::string format6 = be16(6) + be16(0) + be16(0) + be16(32) + be16(95);
  for (std::uint16_t i = 0; i < 95; ++i)
    format6 += be16(static_cast<std::uint16_t>(100 + i));
  return cmap_with(format6);
}

/// Format 2: 0x81 leads two-byte characters (sub-header 1, 0x40 to glyph 7); sub-header 0 serves
/// single bytes (0x41 to glyph 5, 0x42 to glyph 6).
std::string format2_table() {
  // A key is eight times the number of its sub-header, hence 8 for 0x81. Each range offset counts
  // from its own position: 10 bytes on from the first lies the start of the glyph list, 5 and 6,
  // and 6 bytes on from the second lies its third entry, 7.
  std::string keys;
  for (int i = 0; i < 256; ++i)
    keys += be16(i == 0x81 ? 8 : 0);
  return cmap_with(be16(2) + be16(0) + be16(0) + keys + be16(0x41) + be16(2) + be16(0) + be16(10) +
                   be16(0x40) + be16(1) + be16(0) + be16(6) + be16(5) + be16(6) + be16(7));
}

TEST(CharacterMaps, MapEachFormat) {
  std::string bytes0(256, '\0');
  bytes0[0x41] = 9;
  const std::string format0 = cmap_with(be16(0) + be16(262) + be16(0) + bytes0);
  const std::string format6 = format6_table();
  const std::string format2 = format2_table();
  std::vector<std::array<std::uint16_t, 3>> many;
  for (std::uint16_t i = 0; i < 63; ++i) {
    // The delta takes the first code of segment i to glyph 1 + i, so code 102 + 10 * i gives 3 +
    // i, and 107 + 10 * i falls in the gap before the next segment.
    many.push_back({static_cast<std::uint16_t>(100 + 10 * i),
                    static_cast<std::uint16_t>(105 + 10 * i),
                    static_cast<std::uint16_t>(1 + i - (100 + 10 * i))});
  }
  // In the last case the code 0x41 yields glyph 0, although the same table gives glyph 5 when 0x41
  // is read as a single byte from a run of text.
  const struct {
    const char* what;
    const std::string& cmap;
    std::uint16_t code, glyph;
  } cases[] = {
      {"format 0", format0, 0x41, 9},
      {"format 0 above a byte", format0, 256, 0},
      {"format 6", format6, 32, 100},
      {"format 6 below its first code", format6, 31, 0},
      {"format 6 past its entries", format6, 127, 0},
      {"format 2 two-byte character", format2, 0x8140, 7},
      {"format 2 single byte looked up as character 0", format2, 0x41, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(glyph_of(c.cmap, c.code), c.glyph) << c.what;
  // A delta of 0xFFFF works as minus one: 0x43 + 0xFFFF = 0x10042, of which 16 bits keep 0x42.
  const std::string minus_one = format4({{0x42, 0x44, 0xFFFF}});
  EXPECT_EQ(glyph_of(minus_one, 0x43), 0x42);
  EXPECT_EQ(glyph_of(minus_one, 0x45), 0);
  // Sixty-four segments: the search halves three times before it scans.
  const std::string searched = format4(many);
  for (std::uint16_t i = 0; i < 63; i += 7) {
    EXPECT_EQ(glyph_of(searched, static_cast<std::uint16_t>(102 + 10 * i)), 3 + i) << i;
    EXPECT_EQ(glyph_of(searched, static_cast<std::uint16_t>(107 + 10 * i)), 0) << i;
  }
}

TEST(CharacterMaps, MapRunsOfSeveralCodes) {
  constexpr std::uint32_t data = 12 + 6;  // the one subtable's data, after its three words
  const std::string format2 = format2_table();
  const std::string format4_table = format4({{0x42, 0x44, 0xFFFF}, {0x60, 0x61, 10}});
  const std::string format6 = format6_table();
  std::array<std::uint16_t, 4> glyphs{};
  const auto mapped = [&](std::size_t count) {
    return std::vector<std::uint16_t>(glyphs.begin(), glyphs.begin() + count);
  };
  using Glyphs = std::vector<std::uint16_t>;

  // "A", the two-byte 0x81 0x40, "B": three characters of four bytes.
  const std::array<std::uint8_t, 4> text{0x41, 0x81, 0x40, 0x42};
  CmapByteRun run;
  ASSERT_EQ(trapped([&] {
              run = tt_cmap2_map({format2, data}, text, 3, std::nullopt, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(run.glyphs, 3u);
  EXPECT_EQ(run.bytes, 4u);
  EXPECT_EQ(mapped(3), (Glyphs{5, 7, 6}));
  // After "A" one byte is used; the next character would bring the total to 3, over the limit of
  // 2, so the run ends before it instead of splitting it.
  ASSERT_EQ(trapped([&] {
              run = tt_cmap2_map({format2, data}, text, 3, 2, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(run.glyphs, 1u) << "the two-byte character would pass the limit";
  EXPECT_EQ(run.bytes, 1u);
  ASSERT_EQ(trapped([&] {
              run = tt_cmap2_map({format2, data}, text, 1, std::nullopt, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(run.bytes, 1u) << "the count stops it";

  // The codes are out of order and 0x45 is unmapped: each is looked up by itself, and a miss
  // writes glyph 0 without ending the run. The delta of 10 takes 0x61 to 0x6B and 0x60 to 0x6A.
  const std::array<std::uint16_t, 4> codes{0x43, 0x61, 0x45, 0x60};
  const std::array<std::uint8_t, 3> bytes{0x43, 0x61, 0x45};
  std::size_t written = 0;
  ASSERT_EQ(trapped([&] {
              written = tt_cmap4_codes({format4_table, data}, codes, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(mapped(4), (Glyphs{0x42, 0x6B, 0, 0x6A}));
  ASSERT_EQ(trapped([&] {
              written = tt_cmap4_bytes({format4_table, data}, bytes, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(mapped(3), (Glyphs{0x42, 0x6B, 0}));

  const std::array<std::uint16_t, 3> wide{31, 32, 126};
  ASSERT_EQ(trapped([&] {
              written = tt_cmap6_codes({format6, data}, wide, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(mapped(written), (Glyphs{0, 100, 194}));
  const std::array<std::uint8_t, 2> narrow{33, 127};
  ASSERT_EQ(trapped([&] {
              written = tt_cmap6_bytes({format6, data}, narrow, glyphs);
            }),
            ScalerCode::ok);
  EXPECT_EQ(mapped(written), (Glyphs{101, 0}));
  std::array<std::uint16_t, 1> one{};
  EXPECT_EQ(tt_cmap6_codes({format6, data}, wide, one), 1u) << "as far as the output reaches";

  // The 24 bytes kept end after the first code, the count and one glyph. Code 32 can still be
  // read, but 126 needs an entry past the end, which must trap rather than read on.
  EXPECT_EQ(trapped([&] {
              written = tt_cmap6_codes({format6.substr(0, 24), data}, wide, glyphs);
            }),
            ScalerCode::data_refused);
}

TEST(Transformation, ClassifiesAndSizes) {
  TestFont font;
  font.glyphs.push_back(square(0, 500));
  // This bit of the head flags asks for whole pixel sizes, which is why 200.5 becomes 201 below.
  font.head_flags = 8;
  // The size comes from the points, the resolution and the matrix together: 12 points at 300 dots
  // an inch are 12 * 300 / 72 = 50 pixels, and at 150 they are 25, so the larger one is the size
  // and y is stretched by a half, 0x8000. A turn by 45 degrees gives 100 * 0.7071, rounded to 71.
  // A scale of 1.0003 vanishes in the rounding and still counts as identity.
  const struct {
    const char* what;
    Fixed ppem;
    Matrix matrix;
    std::int16_t x_resolution, y_resolution;
    Fixed want_ppem, stretch_x, stretch_y;
    bool identity;
    std::int32_t image_state;
  } cases[] = {
      // clang-format off
      {"12 points upright", 12 << 16, {}, 72, 72, 12 << 16, fixed_one, fixed_one, true, 12},
      {"scaled by 1.0003", 12 << 16, {65556, 0, 0, 0, 65556}, 72, 72, 0xC0000, fixed_one,
       fixed_one, true, 12},
      {"turned 45 degrees", 100 << 16, {46341, 46341, 0, -46341, 46341}, 72, 72, 71 << 16,
       0x20000, 0x20000, false, 71 | 0x400 | 0x1000},
      {"300 by 150 dots an inch", 12 << 16, {}, 300, 150, 50 << 16, fixed_one, 0x8000, false,
       50 | 0x1000},
      {"200.5 pixels rounded", 0xC88000, {}, 72, 72, 201 << 16, fixed_one, fixed_one, true, 201},
      {"300 pixels", 300 << 16, {}, 72, 72, 300 << 16, fixed_one, fixed_one, true, 255},
      // clang-format on
  };

  for (const auto& c : cases) {
    Scaled scaled(font);
    TransformRequest request;
    request.point_size = c.ppem;
    request.matrix = c.matrix;
    request.x_resolution = c.x_resolution;
    request.y_resolution = c.y_resolution;
    ASSERT_EQ(scaled.scaler.tt_scaler_new_transform(scaled.source, request, scaled.out),
              ScalerCode::ok);
    const GlobalState& gs = scaled.scaler.global_state();
    EXPECT_EQ(gs.ppem_fixed, c.want_ppem) << c.what;
    EXPECT_EQ(gs.identity, c.identity) << c.what;
    EXPECT_EQ(gs.stretch_x, c.stretch_x) << c.what;
    EXPECT_EQ(gs.stretch_y, c.stretch_y) << c.what;
    // The low bits hold the size, which stops at 255 for the 300 pixel case.
    EXPECT_EQ(gs.image_state, c.image_state) << c.what;
  }
  Scaled thin(font);
  ASSERT_EQ(thin.size(12 << 16, {}, fixed_one), ScalerCode::ok);
  ASSERT_EQ(thin.outline('A'), ScalerCode::ok);
  EXPECT_EQ(thin.scaler.global_state().compensation, (std::array<F26, 4>{0, 27, -27, 0}));
}

TEST(GlyphLoading, EmptyGlyphsMetricsAndTheRoundedOrigin) {
  TestFont font;
  TestGlyph shifted = square(30, 500, 500);
  shifted.lsb = 0;
  font.glyphs = {TestGlyph{}, shifted, TestGlyph{}, square(0, 100, 900)};
  font.glyphs[2].advance = 250;
  font.glyphs[3].lsb = 77;
  // Only the first three glyphs get an advance of their own. 'C' is the fourth, so its 900 is not
  // written and it takes the 250 of the last full entry.
  font.long_metrics = 3;
  Scaled scaled(font);
  ASSERT_EQ(scaled.opened, ScalerCode::ok);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  ASSERT_EQ(scaled.outline('A'), ScalerCode::ok);
  const Zone& zone = scaled.scaler.glyph_zone();
  // With a bearing of 0 the origin point starts at 30 units, 19 in 64ths. Rounding takes it to 0,
  // and the whole glyph moves with it; the advance of 500 units stays 320.
  EXPECT_EQ(zone.x[0], 19 - 19);  // 0.3 pixel moved left with the origin
  EXPECT_EQ(zone.x[4], 0);
  EXPECT_EQ(zone.x[5], 320);
  ASSERT_EQ(scaled.outline('B'), ScalerCode::ok);  // no data: one point at the origin
  EXPECT_FALSE(scaled.out.outline_present);
  EXPECT_EQ(scaled.out.contour_count, 1);
  ASSERT_EQ(scaled.scaler.tt_scaler_glyph_metrics(scaled.source, false, scaled.out),
            ScalerCode::ok);
  EXPECT_EQ(scaled.out.advance_width, 250);
  ASSERT_EQ(scaled.outline('C'), ScalerCode::ok);  // beyond the long metrics
  ASSERT_EQ(scaled.scaler.tt_scaler_glyph_metrics(scaled.source, true, scaled.out), ScalerCode::ok);
  EXPECT_EQ(scaled.out.advance_width, 250);
  // The bearing of 77 puts the origin at -77 * 0.64, about -49, and the nearest whole pixel is
  // -64.
  EXPECT_EQ(scaled.scaler.glyph_zone().x[4], -64);  // P1 = xMin - its own lsb of 77, rounded
}

TEST(GlyphLoading, ARepeatedFlagStopsAtTheLastPoint) {
  TestFont font;
  // Two points, one flag byte repeated five times, then the coordinates; a square sets the limits.
  font.glyphs.push_back(square(0, 100));
  // The flag stands for itself and five repeats, six flags where there are two points. Reading
  // must stop at two, or the coordinate bytes that follow would be shared out wrongly.
  font.glyphs.push_back({{},
                         "",
                         500,
                         0,
                         be16(1) + be16(0) + be16(0) + be16(100) + be16(100) + be16(1) + be16(0) +
                             std::string("\x3F\x05", 2) + std::string("\x64\x00", 2) +
                             std::string("\x64\x00", 2)});
  Scaled scaled(font);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  ASSERT_EQ(scaled.outline('B', false), ScalerCode::ok);
  EXPECT_EQ(scaled.scaler.glyph_zone().x[1], 64);
  EXPECT_EQ(scaled.scaler.glyph_zone().y[1], 64);
}

// The two low flags are set for every component: the arguments are 16-bit words, and they are
// offsets rather than point numbers. The caller's flags must agree with what follows, such as
// 0x0020 for another component or 0x0008 for a single scale.
std::string component(std::uint16_t flags, std::uint16_t glyph, std::int16_t dx, std::int16_t dy,
                      const std::string& scales = "") {
  return be16(flags | 0x0003) + be16(glyph) + be16(static_cast<std::uint16_t>(dx)) +
         be16(static_cast<std::uint16_t>(dy)) + scales;
}

TEST(GlyphLoading, CompositesPlaceMirrorAndTakeMetrics) {
  TestFont font;
  font.glyphs = {TestGlyph{}, square(0, 100, 300), square(0, 100, 700)};
  TestGlyph metrics_of_second{
      {}, "", 1000, 0, composite(component(0x0020, 1, 0, 0) + component(0x0200, 2, 100, 0))};
  // Scales have 14 fraction bits, so 0xC000 is -1 and 0x4000 is 1. Flipping x alone reverses the
  // direction of the contours; flipping both axes, as in the next glyph, is a half turn and leaves
  // it alone.
  TestGlyph mirrored{
      {}, "", 500, 0, composite(component(0x0040, 1, 0, 0, be16(0xC000) + be16(0x4000)))};
  TestGlyph turned{{}, "", 500, 0, composite(component(0x0008, 1, 0, 0, be16(0xC000)))};
  TestGlyph itself{{}, "", 500, 0, composite(component(0, 6, 0, 0))};
  font.glyphs.insert(font.glyphs.end(), {metrics_of_second, mirrored, turned, itself});
  font.cmap = cmap_mapping('A', 6);
  Scaled scaled(font);
  ASSERT_EQ(scaled.opened, ScalerCode::ok);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  ASSERT_EQ(scaled.outline('C'), ScalerCode::ok);
  // The reference stays bound to the scaler's own zone, so the checks after later outlines see the
  // new points.
  const Zone& zone = scaled.scaler.glyph_zone();
  EXPECT_EQ(scaled.out.contour_count, 2);
  // Points 0 to 7 belong to the two squares. The flag 0x0200 makes the second component supply the
  // metrics, so the composite's own advance of 1000 is not used.
  EXPECT_EQ(zone.x[8], 64);        // P1 of the second component, moved by 100 units
  EXPECT_EQ(zone.x[9], 64 + 448);  // and its advance of 700
  ASSERT_EQ(scaled.outline('D'), ScalerCode::ok);
  EXPECT_EQ(zone.reversed[0], 1);
  ASSERT_EQ(scaled.outline('E'), ScalerCode::ok);
  EXPECT_EQ(zone.reversed[0], 0);
  EXPECT_EQ(scaled.outline('F'), ScalerCode::bad_composite);
}

TEST(GlyphLoading, AComponentsOwnMetricsStayWithTheCompositeThatNamesThem) {
  // Glyph 3 takes the metrics of its second part, glyph 2; glyph 4 holds glyph 3 moved by 200
  // units without that flag, so it keeps its own advance of 500 and glyph 3 keeps 700.
  TestFont font;
  font.glyphs = {TestGlyph{}, square(0, 100, 300), square(0, 100, 700)};
  TestGlyph inner{
      {}, "", 1000, 0, composite(component(0x0020, 1, 0, 0) + component(0x0200, 2, 100, 0))};
  TestGlyph outer{{}, "", 500, 0, composite(component(0, 3, 200, 0))};
  font.glyphs.insert(font.glyphs.end(), {inner, outer});
  font.cmap = cmap_mapping('A', 4);
  Scaled scaled(font);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  ASSERT_EQ(scaled.outline('D'), ScalerCode::ok);
  const Zone& zone = scaled.scaler.glyph_zone();
  EXPECT_EQ(zone.x[8], 0);       // the outer glyph's own origin
  EXPECT_EQ(zone.x[9], 5 * 64);  // and its own advance
  EXPECT_EQ(zone.x[0], 2 * 64);  // the inner glyph is moved by its placement
  ASSERT_EQ(scaled.outline('C'), ScalerCode::ok);
  EXPECT_EQ(zone.x[9] - zone.x[8], 7 * 64);
}

TEST(GlyphLoading, NestingIsBoundedWhateverTheHeaderAllows) {
  // Glyph g (2 to 20) is a composite of glyph g - 1, glyph 1 a square: glyph g nests g - 1 deep.
  // Glyph 21 is made of itself, which a header allowing 8192 levels would follow that deep.
  TestFont font;
  font.component_depth = 8192;
  font.glyphs = {TestGlyph{}, square(0, 100, 300)};
  for (std::uint16_t g = 2; g <= 21; ++g)
    font.glyphs.push_back({{}, "", 500, 0, composite(component(0, g == 21 ? 21 : g - 1, 0, 0))});
  font.cmap = cmap_mapping('A', 21);
  Scaled scaled(font);
  ASSERT_EQ(scaled.size(10 << 16), ScalerCode::ok);
  // 'A' + 16 is glyph 17, which nests 16 deep and is the last accepted; 'A' + 17 goes one deeper
  // and fails, although the header allows 8192.
  EXPECT_EQ(scaled.outline('A' + 16), ScalerCode::ok) << "sixteen levels";
  EXPECT_EQ(scaled.outline('A' + 17), ScalerCode::bad_composite);
  EXPECT_EQ(scaled.outline('A' + 19), ScalerCode::bad_composite);
  EXPECT_EQ(scaled.outline('A' + 20), ScalerCode::bad_composite);
}

TEST(GlyphLoading, TheControlProgramCanTurnGridFittingOff) {
  TestFont font;
  TestGlyph failing = square(0, 500);
  failing.instructions = "\x7B";
  font.glyphs.push_back(failing);
  Scaled fitted(font);
  ASSERT_EQ(fitted.size(10 << 16), ScalerCode::ok);
  EXPECT_EQ(fitted.outline('A'), ScalerCode::bad_instruction);
  // The control program runs before any glyph program. Once it has turned grid fitting off, the
  // glyph's bad instruction is not run, so the same glyph now loads.
  font.extra["prep"] = std::string("\xB1\x01\x01\x8E", 4);
  Scaled unfitted(font);
  ASSERT_EQ(unfitted.size(10 << 16), ScalerCode::ok);
  EXPECT_EQ(unfitted.outline('A'), ScalerCode::ok);
}

}  // namespace
}  // namespace zor::fonts
