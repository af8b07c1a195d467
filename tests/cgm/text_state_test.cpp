// The text state command on a context: what "GET" copies out, and that "STACK" and "RESTOR",
// and "P" with the copied values, give the attributes back; and the glyphs that characters
// missing from a stroke font borrow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cgm/control.h"
#include "cgm/elements/text.h"

namespace zor::cgm {
namespace {

TEST(TextState, TheTwentyThreeValuesInTheirOrder) {
  auto context = cgmtrn(CreateArguments{stderr}).context;
  auto& c = context->current;
  c.text = {2, 3, 1, 1.5F, 0.25F, 4, {0.5F, 0.25F, 1}, 2, 3, 5, 0.75F, 0.125F, 6, 7};
  c.character_height = 12;
  c.orientation = {-1, 2, 3, -4};
  std::array<float, 23> values{};
  EXPECT_EQ(cgx_text_state(*context, "GET", values), 23);
  EXPECT_THAT(values, testing::ElementsAre(2, 3, 1, 1.5F, 0.25F, 4, 2, 6, 7, 0.5F, 0.25F, 1, 0, 0,
                                           12, 3, 0.75F, -1, 5, 0.125F, 2, 3, -4));

  context->pending_line = context->pending_marker = context->pending_text = false;
  context->pending_fill = context->pending_edge = false;
  EXPECT_EQ(cgx_text_state(*context, "STACK", {}), 0);
  c.text = {};
  c.character_height = 1;
  c.orientation = {0, 1, 1, 0};
  EXPECT_EQ(cgx_text_state(*context, "X", values), 0);  // any other command does nothing
  EXPECT_FALSE(context->pending_text);
  EXPECT_EQ(cgx_text_state(*context, "RESTOR", {}), 0);
  EXPECT_TRUE(context->pending_text);
  std::array<float, 23> restored{};
  ASSERT_EQ(cgx_text_state(*context, "GET", restored), 23);
  EXPECT_EQ(restored, values);

  c.text = {};
  EXPECT_EQ(cgx_text_state(*context, "PUT", values), 0);
  EXPECT_EQ(c.text.font, 3);
  EXPECT_EQ(c.text.vertical, 5);
  EXPECT_FLOAT_EQ(c.text.continuous_vertical, 0.125F);
  EXPECT_FLOAT_EQ(c.orientation[3], -4);
  // Too short an array is neither filled nor read.
  std::array<float, 5> short_values{};
  EXPECT_EQ(cgx_text_state(*context, "GET", short_values), 0);
}

}  // namespace
}  // namespace zor::cgm

namespace zor::cgm {
namespace {

TEST(GlyphMetrics, MissingCharactersBorrowTheirGlyphs) {
  // Codes 'A' to 'C', monospaced 10 units: 'A' has two strokes, 'B' none, 'C' one.
  StrokeFont font;
  font.first = 'A';
  font.last = 'C';
  font.width = 10;
  font.glyphs = {{2, 0}, {0, 2}, {1, 2}};
  const auto* a = &font.glyphs[0];
  struct Case {
    int code;
    bool strokes;
    const StrokeFont::Span* glyph;
    int right;
  };
  for (const auto& [code, strokes, glyph, right] : {
           Case{'C', true, &font.glyphs[2], 10},  // its own
           Case{'B', true, a, 10},                // in the font without strokes: the first's
           Case{'c', true, &font.glyphs[2], 0},   // outside, lower case: the upper-case glyph
           Case{'b', true, nullptr, 0},           // outside, and 'B' has no strokes to lend
           Case{'!', true, nullptr, 0},           // outside: nothing
           Case{'c', false, nullptr, 0},          // device characters borrow nothing
       }) {
    const auto metrics = cgx_glyph_metrics(font, code, strokes);
    EXPECT_EQ(metrics.glyph, glyph) << static_cast<char>(code) << strokes;
    EXPECT_EQ(metrics.left, 0);
    EXPECT_EQ(metrics.right, right) << static_cast<char>(code);
  }
}

}  // namespace
}  // namespace zor::cgm
