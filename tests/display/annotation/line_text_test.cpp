// Text along a line on the plot-file writer, with the stroke font's characters one map unit wide
// and high (0.5 inch): where each character lands and at what angle is worked out from the line
// by hand.
#include "display/annotation/line_text.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/annotation/annotation_fixture.h"
#include "display/kernel/entry.h"
#include "display/labels/text_boxes.h"
#include "display/maps/symbol_tables.h"

namespace zor::drawing::annotation {
namespace {

using test::AnnotationTest;
using test::PlottedText;

class LineText : public AnnotationTest {
 protected:
  /// The advance of one character in map units, as the text placement measures it.
  static double advance(const std::string& character) {
    const std::array<double, 4> box = labels::CTXENT(character);
    return box[2] - box[0];
  }
};

void expect_texts(const std::vector<PlottedText>& got, const std::vector<PlottedText>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << i;
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << i;
    // The kernel keeps radians and gives degrees back through 57.29578, 3e-5 apart from pi.
    EXPECT_NEAR(got[i].angle, want[i].angle, 1e-4 + 3e-5 * want[i].angle) << i;
  }
}

TEST_F(LineText, CharactersFollowAStraightLineAtTheirAdvances) {
  const double a = advance("A");
  ASSERT_GT(a, 0.5);
  const std::vector<Point> line{{0, 2}, {10, 2}, {20, 2}};
  TXTPLT("ABC   ", line);
  expect_texts(texts(records()),
               {{"A", 1, 1.5, 0.5, 0}, {"B", 1 + a / 2, 1.5, 0.5, 0}, {"C", 1 + a, 1.5, 0.5, 0}});
}

TEST_F(LineText, ALineShorterThanTheTextTakesItWholeAtItsStart) {
  const std::vector<Point> line{{0, 2}, {0.1, 2}, {0.2, 2}};
  TXTPLT("ABC", line);
  expect_texts(texts(records()), {{"ABC", 1, 1.5, 0.5, 0}});
}

TEST_F(LineText, TheRestOfATextEndsAtTheEndOfTheLine) {
  const double a = advance("A");
  // Room for two characters: the third and fourth go on as one string from the second's end.
  const std::vector<Point> line{{0, 2}, {a, 2}, {2.5 * a, 2}};
  TXTPLT("ABCD", line);
  expect_texts(texts(records()),
               {{"A", 1, 1.5, 0.5, 0}, {"B", 1 + a / 2, 1.5, 0.5, 0}, {"CD", 1 + a, 1.5, 0.5, 0}});
}

TEST_F(LineText, CharactersTurnWithTheLine) {
  const double a = advance("A");
  // Up the y axis: each character at 90 degrees, one advance above the one before.
  const std::vector<Point> line{{4, 0}, {4, 5}, {4, 10}};
  TXTPLT("AB", line);
  expect_texts(texts(records()), {{"A", 3, 0.5, 0.5, 90}, {"B", 3, 0.5 + a / 2, 0.5, 90}});
}

TEST_F(LineText, OneOrTwoPointsTakeTheWholeText) {
  TXTPLT("AB", std::vector<Point>{{6, 3}});
  TXTPLT("AB", std::vector<Point>{{0, 2}, {0, 6}});
  expect_texts(texts(records()), {{"AB", 4, 2, 0.5, 0}, {"AB", 1, 1.5, 0.5, 90}});
}

TEST_F(LineText, ReversedTextReadsFromLeftToRightAlongALineRunningLeft) {
  const double a = advance("A");
  // Azimuth 180: "CBA" is set from the right, each character turned a further half turn and
  // started at the far corner of its box, so that A B C read from the left, upright.
  const std::vector<Point> line{{20, 3}, {10, 3}, {0, 3}};
  BTXPLT("ABC", line);
  expect_texts(texts(records()), {{"C", (20 - a + 2) / 2, (3 - 1 + 1) / 2.0, 0.5, 360},
                                  {"B", (20 - 2 * a + 2) / 2, 1.5, 0.5, 360},
                                  {"A", (20 - 3 * a + 2) / 2, 1.5, 0.5, 360}});
}

TEST_F(LineText, ReversedTwoPointTextCoversTheSameGround) {
  const double a = advance("A");
  BTXPLT("AB", std::vector<Point>{{0, 2}, {10, 2}});
  // Turned 180 degrees and started at the far corner of the text's box.
  expect_texts(texts(records()), {{"AB", (2 * a + 2) / 2, (2 + 1 + 1) / 2.0, 0.5, 180}});
}

TEST_F(LineText, StackedAndUprightCharactersKeepTheirOwnRules) {
  const std::array<double, 4> box = labels::CTXENT("A");
  const double h = box[3] - box[1];
  const double a = advance("A");
  const std::vector<Point> line{{0, 2}, {10, 2}, {20, 2}};
  // Stacked: turned a quarter, advancing by the height times the line spacing.
  maps::ctxcmn().slots[1].direction = 2;
  TXTPLT("AB", line);
  const double step = h * VALOF(47);
  // Upright along a line due east: each character stands a height above its stretch.
  maps::ctxcmn().slots[1].direction = 4;
  TXTPLT("AB", line);
  expect_texts(texts(records()), {{"A", 1, 1.5, 0.5, 90},
                                  {"B", 1 + step / 2, 1.5, 0.5, 90},
                                  {"A", 1, (2 + h + 1) / 2, 0.5, 0},
                                  {"B", 1 + a / 2, (2 + h + 1) / 2, 0.5, 0}});
}

TEST_F(LineText, NothingForABlankTextOrNoPoints) {
  TXTPLT("   ", std::vector<Point>{{0, 2}, {10, 2}, {20, 2}});
  BTXPLT("AB", std::vector<Point>{});
  EXPECT_TRUE(texts(records()).empty());
}

TEST_F(LineText, ThePositionCodeIsKept) {
  maps::CTXPOS(5);
  TXTPLT("AB", std::vector<Point>{{0, 2}, {10, 2}, {20, 2}});
  EXPECT_EQ(maps::VALCTX(7), 5);
}

}  // namespace
}  // namespace zor::drawing::annotation
