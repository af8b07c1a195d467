/*
 * Writes small made-up TrueType fonts to the temporary directory, opens them through TrueTypeFont
 * and checks the image kept, the style flags, the streamed outlines and the refusals. Opened holds
 * a font together with the pool it draws on, and MadeA carries it on to the character 'A' at 10
 * pixels an em by setting the matrix, choosing the character and making its description, in that
 * order. make_outline then streams the described character into a Segments sink, whose text log
 * the tests compare.
 */
#include "fonts/truetype/back_end.h"

#include <fstream>

#include <gtest/gtest.h>

#include "fonts/raster/rasterizer.h"
#include "test_font.h"

namespace zor::fonts {
namespace {

using namespace testing;

// The stream is a temporary, so the file is flushed and closed before the path is returned and can
// be opened at once. A name used twice replaces the earlier file.
std::string written(const std::string& bytes, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

struct Opened {
  Opened(const TestFont& font, const std::string& name)
      : result(
            TrueTypeFont::tt_open(written(font.bytes(), name), {&pool, false, 3, 1, fixed_one})) {}
  // Declared before the result: the constructor passes its address on, and members are destroyed
  // in reverse order, so the font goes while its pool still exists.
  HeapPool pool;
  TrueTypeFont::Opened result;
};

TestGlyph square(std::int16_t left, std::int16_t size, std::uint16_t advance = 500) {
  const auto right = static_cast<std::int16_t>(left + size);
  return {{{{left, 0}, {left, size}, {right, size}, {right, 0}}}, "", advance, left, ""};
}

TEST(BackEnd, KeepsTheTablesItNeedsOnFourByteBoundaries) {
  // A directory of "glyf" alone: an image of its 12-byte head, which the scaler cannot read.
  const std::string lonely = be32(0x10000) + be16(1) + std::string(6, '\0') + "glyf" + be32(0) +
                             be32(28) + be32(4) + std::string(4, '\0');
  HeapPool pool;
  EXPECT_EQ(
      TrueTypeFont::tt_open(written(lonely, "lonely.ttf"), {&pool, false, 3, 1, fixed_one}).status,
      FontStatus::font_refused);
  // A refused open has to give back whatever it took from the pool.
  EXPECT_EQ(pool.used, 0U);

  TestFont font;
  font.glyphs.push_back(square(0, 500));
  font.extra["prep"] = std::string("\xB0\x01\x21", 3);  // three bytes, padded to four
  font.extra["kern"] = std::string(10, '\0');           // not kept
  Opened opened(font, "odd.ttf");
  // The rounded sizes below, with the 12-byte head and seven 16-byte directory entries, add up to
  // 316. Neither the 10 bytes of kern nor the glyph data count towards it.
  ASSERT_EQ(opened.result.status, FontStatus::ok);
  // head 54, hhea 36, maxp 32, loca 12, cmap 44, hmtx 8, prep 3: each rounded up to 4.
  EXPECT_EQ(opened.result.font->image_size(), 12 + 16 * 7 + 56 + 36 + 32 + 12 + 44 + 8 + 4U);

  // The same font opened above, so the pool limit of 0 alone makes this open fail.
  HeapPool nothing(0);
  EXPECT_EQ(
      TrueTypeFont::tt_open(written(font.bytes(), "odd.ttf"), {&nothing, false, 3, 1, fixed_one})
          .status,
      FontStatus::scaler_no_memory);
  EXPECT_EQ(TrueTypeFont::tt_open(written(font.bytes(), "odd.ttf"), {&pool, true, 3, 1, fixed_one})
                .status,
            FontStatus::file_flagged);
  EXPECT_EQ(
      TrueTypeFont::tt_open(::testing::TempDir() + "absent.ttf", {&pool, false, 3, 1, fixed_one})
          .status,
      FontStatus::file_unopenable);
}

TEST(BackEnd, TakesItsStyleFromTheTablesPcltFirst) {
  // The fixed-pitch word of post is at offset 12. Being nonzero here, it leaves the advance width
  // to decide the pitch flag.
  const std::string fixed_pitch = std::string(12, '\0') + be32(1) + std::string(16, '\0');
  std::string os2(78, '\0');
  os2[30] = 8;     // sans serif family
  // The low byte of the selection flags at offset 62: bit 0 is italic and bit 5 bold, so 0x21 sets
  // both.
  os2[63] = 0x21;  // bold, italic
  std::string pclt(54, '\0');
  pclt[52] = 1;  // sans serif style, weight 0, upright
  const struct {
    const char* what;
    std::uint16_t advance;
    bool with_pclt;
    std::uint16_t style;
  } cases[] = {
      {"half an em: pitch 13", 500, false, style_bold | style_italic | style_sans_serif},
      {"0.6 em: pitch 10", 600, false,
       style_bold | style_italic | style_sans_serif | style_pitch_10},
      {"PCLT wins over OS/2", 600, true, style_sans_serif | style_pitch_10},
  };
  for (const auto& c : cases) {
    TestFont font;
    font.glyphs = {square(0, 500, c.advance)};
    font.extra["post"] = fixed_pitch;
    font.extra["OS/2"] = os2;
    // OS/2 stays in the font, so the loss of bold and italic shows that PCLT replaces it rather
    // than adding to it.
    if (c.with_pclt) font.extra["PCLT"] = pclt;
    Opened opened(font, "style.ttf");
    ASSERT_EQ(opened.result.status, FontStatus::ok) << c.what;
    EXPECT_EQ(opened.result.font->style_flags(), c.style) << c.what;
  }
}

/// Keeps the segments a back end streams.
class Segments final : public fm_outline_sink {
 public:
  // Neither logged nor counted, so call 0 is the first begin_contour.
  FontStatus begin_outline(const fm_char_desc&) override { return FontStatus::ok; }
  FontStatus end_outline() override { return FontStatus::ok; }
  FontStatus begin_contour(int) override { return add("contour"); }
  FontStatus end_contour() override { return add("end"); }
  FontStatus move_to(std::int32_t x, std::int32_t y) override { return add("M", x, y); }
  FontStatus line_to(std::int32_t x, std::int32_t y) override { return add("L", x, y); }
  // The control point is dropped: the log shows only where a curve ends.
  FontStatus quad_to(std::int32_t, std::int32_t, std::int32_t x, std::int32_t y) override {
    return add("Q", x, y);
  }
  FontStatus cubic_to(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t x,
                      std::int32_t y) override {
    return add("C", x, y);
  }
  std::string log;
  int refused_call = -1;  ///< The call, counted from 0, that the sink refuses; -1 for none.

 private:
  FontStatus add(const char* what, std::int32_t x, std::int32_t y) {
    return add(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  // The entry is logged before the answer is given, so a refused call is the last one in the log.
  // The count starts at 0 and rises, so a refused_call of -1 matches no call.
  FontStatus add(const std::string& what) {
    log += what + ";";
    return calls_++ == refused_call ? FontStatus::no_memory : FontStatus::ok;
  }
  int calls_ = 0;
};

/// The character 'A' of a font made at 10 pixels an em, for an outline in curves.
struct MadeA {
  MadeA(const TestFont& font, const std::string& name) : opened(font, name) {
    desc.output_form = OutputForm::curves;
    if (opened.result.status != FontStatus::ok) return;
    TrueTypeFont& tt = *opened.result.font;
    if (tt.tt_set_matrix(10 << 16, 0, 0, 10 << 16) == FontStatus::ok &&
        tt.tt_new_char('A') == FontStatus::ok) {
      status = tt.make_character(desc);
    }
  }
  Opened opened;
  fm_char_desc desc;
  // Keeps this value when the open, the matrix or the choice of character fails; only
  // make_character replaces it.
  FontStatus status = FontStatus::not_in_font;
};

TEST(BackEnd, WalksContoursOfMoreThanOnePointAndCurvesWithoutCorners) {
  TestFont font;
  TestGlyph glyph;
  // The second contour has no point on the curve, so its start and the joints are midpoints of
  // neighbours. At 10 pixels an em 200 units are 128 in 64ths, and the midpoint of the first two
  // points is (0, 64), where the log begins.
  glyph.contours = {{{900, 900}},
                    {{0, 0, false}, {0, 200, false}, {200, 200, false}, {200, 0, false}}};
  font.glyphs.push_back(glyph);
  MadeA made(font, "walk.ttf");
  ASSERT_EQ(made.status, FontStatus::ok);
  TrueTypeFont& tt = *made.opened.result.font;
  fm_char_desc& desc = made.desc;
  // The one-point contour is counted here, though the stream below leaves it out.
  EXPECT_EQ(desc.contour_count, 2);
  EXPECT_EQ(desc.x_max, 128);  // the lone point at 900 is no part of the box
  EXPECT_EQ(desc.quad_count, 4);
  EXPECT_EQ(desc.line_count, 0);
  Segments segments;
  ASSERT_EQ(tt.make_outline(desc, segments, 0, 0), FontStatus::ok);
  EXPECT_EQ(segments.log, "contour;M 0 64;Q 64 128;Q 128 64;Q 64 0;Q 0 64;end;");
  desc.output_form = OutputForm::refused;
  EXPECT_EQ(tt.make_outline(desc, segments, 0, 0), FontStatus::backend_form_refused);
  EXPECT_EQ(tt.tt_new_char('Z'), FontStatus::not_in_font);
  // The low 16 bits are those of 'A', so a code cut to 16 bits would wrongly be found.
  EXPECT_EQ(tt.tt_new_char(0x10041), FontStatus::not_in_font);
}

TEST(BackEnd, TheFirstRefusalOfTheSinkEndsTheWalk) {
  TestFont font;
  font.glyphs.push_back(square(0, 100));
  MadeA made(font, "refused.ttf");
  ASSERT_EQ(made.status, FontStatus::ok);
  TrueTypeFont& tt = *made.opened.result.font;
  const fm_char_desc& desc = made.desc;
  // A 100-unit side is one pixel, 64 in the log. Call 5 is the line that closes the square at its
  // start, and after a refusal not even the end of the contour is sent.
  const struct {
    int refused_call;
    const char* log;
  } cases[] = {{0, "contour;"},
               {1, "contour;M 0 0;"},
               {2, "contour;M 0 0;L 0 64;"},
               {5, "contour;M 0 0;L 0 64;L 64 64;L 64 0;L 0 0;"}};
  for (const auto& c : cases) {
    Segments segments;
    segments.refused_call = c.refused_call;
    EXPECT_EQ(tt.make_outline(desc, segments, 0, 0), FontStatus::no_memory) << c.refused_call;
    EXPECT_EQ(segments.log, c.log) << c.refused_call;
  }
}

TEST(BackEnd, OpensAFontOnlyWhenItsEmHasTheFormatsSixteenTo16384Units) {
  // An em past 32767 units scales advances by a divisor of the wrong sign, so that each glyph's
  // advance lands far off; the format allows 16 to 16384.
  const std::pair<std::uint16_t, FontStatus> cases[] = {
      {0, FontStatus::font_refused},
      {15, FontStatus::font_refused},
      {16, FontStatus::ok},
      {16384, FontStatus::ok},
      {16385, FontStatus::font_refused},
      {32768, FontStatus::font_refused},
      {65535, FontStatus::font_refused},
  };
  for (const auto& [units, status] : cases) {
    SCOPED_TRACE(units);
    TestFont font;
    font.units_per_em = units;
    // Half of 65535 is 32767, which still fits the signed type. Square and advance are both half
    // an em, so the accepted fonts share one escapement whatever their units.
    const auto half = static_cast<std::int16_t>(units / 2);
    font.glyphs.push_back(square(0, half, static_cast<std::uint16_t>(half)));
    const MadeA made(font, "em.ttf");
    EXPECT_EQ(made.opened.result.status, status);
    if (status != FontStatus::ok) continue;
    ASSERT_EQ(made.status, FontStatus::ok);
    // Half an em: 4391 of the 8782 units an em.
    EXPECT_EQ(made.desc.escapement, 4391);
  }
}

}  // namespace
}  // namespace zor::fonts
