// Footprints of annotation along lines, measured with the set-up's symbol: characters 0.6 wide and
// 1.1 high, so that "AB" is 1.2 by 1.1; the values are worked out by hand.
#include "display/labels/annotation_lines.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/channels/points/box_table.h"
#include "display/labels/labels_fixture.h"
#include "display/labels/text_boxes.h"
#include "display/maps/symbol_tables.h"

namespace zor::drawing::labels {
namespace {

// Fixture for footprints under the set-up's text symbol. measure() supplies the sizes the
// footprint is computed from, and note() builds a one-part annotation whose placement code says
// how the text sits on its points.
class Footprints : public test::LabelsTest {
 protected:
  [[nodiscard]] static PartMeasure measure() {
    return {.height = 1.1,
            .body = 1.1,
            .tolerance = 0.55,
            .text_size = [](std::string_view text) -> std::array<double, 2> {
              // The box is x minimum, y minimum, x maximum, y maximum, so the differences are
              // width and height: 1.2 and 1.1 for "AB".
              const std::array<double, 4> box = CTXENT(text);
              return {box[2] - box[0], box[3] - box[1]};
            }};
  }
  [[nodiscard]] static Annotation note(std::vector<Point> points, std::int16_t code = 1) {
    Annotation a;
    a.text = "AB";
    a.height = 1.1;
    a.placements = {code};
    a.points = std::move(points);
    return a;
  }
};

// The symbol's sizes are stored as floats (0.6F, 1.1F), so the corners match the decimal values
// only within a tolerance.
void expect_box(const std::array<double, 4>& got, const std::array<double, 4>& want) {
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(got[i], want[i], 1e-5) << "box word " << i;
}

/// Whether every point of the outline lies on the edge of the box.
bool on_edges(const std::vector<Point>& outline, const std::array<double, 4>& b) {
  // One matching coordinate is enough for a point, and an empty outline passes, so a caller has to
  // check separately that there are points.
  for (const Point& p : outline) {
    const bool x_edge = std::fabs(p.x - b[0]) < 1e-5 || std::fabs(p.x - b[2]) < 1e-5;
    const bool y_edge = std::fabs(p.y - b[1]) < 1e-5 || std::fabs(p.y - b[3]) < 1e-5;
    if (!x_edge && !y_edge) return false;
  }
  return true;
}

TEST_F(Footprints, AnnotationPutsRecordEnclosesTheText) {
  const Footprint f = annotation_footprint(note({{2, 3}, {2, 3}, {3.2, 3}}), 0, 0, measure());
  // The text starts at (2, 3) and adds its size: 2 + 1.2 = 3.2 and 3 + 1.1 = 4.1.
  expect_box(f.box, {2, 3, 3.2, 4.1});
  EXPECT_TRUE(on_edges(f.outline, f.box));
  ASSERT_FALSE(f.outline.empty());
  EXPECT_NEAR(f.outline.front().x, 2, 1e-5);
  EXPECT_NEAR(f.outline.back().x, 2, 1e-5);
}

TEST_F(Footprints, TwoPointsAnchorTheLevelTextAtTheSecond) {
  const Footprint f = annotation_footprint(note({{0, 0}, {5, 5}}, 5), 0, 0, measure());
  // With code 5 the text is centred on (5, 5): 5 ± 0.6 across and 5 ± 0.55 up.
  expect_box(f.box, {4.4, 4.45, 5.6, 5.55});
  // A margin grows every side.
  const Footprint wide = annotation_footprint(note({{0, 0}, {5, 5}}, 5), 0.1, 0, measure());
  expect_box(wide.box, {4.3, 4.35, 5.7, 5.65});
}

TEST_F(Footprints, CentredTextLongerThanItsLineStartsBeforeIt) {
  const Footprint f = annotation_footprint(note({{0, 0}, {0.5, 0}, {1, 0}}, 2), 0, 0, measure());
  // The line's middle is 0.5 and half the text is 0.6, so the text runs from -0.1 to 1.1, passing
  // each end of the line by 0.1.
  expect_box(f.box, {-0.1, 0, 1.1, 1.1});
}

TEST_F(Footprints, TextFromTheEndLiesOnTheSameSide) {
  Annotation a = note({{0, 0}, {5, 0}, {10, 0}}, 3);
  a.offset_y = 1;  // along the line
  const Footprint f = annotation_footprint(a, 0, 0, measure());
  // Code 3 measures back from the line's end: 10 less the offset 1 puts the right edge at 9, and 9
  // - 1.2 = 7.8 is the left. The height still runs from 0 to 1.1, as it does for text from the
  // start.
  expect_box(f.box, {7.8, 0, 9, 1.1});
  const Footprint from_start =
      annotation_footprint(note({{0, 0}, {5, 0}, {10, 0}}), 0, 0, measure());
  expect_box(from_start.box, {0, 0, 1.2, 1.1});
}

TEST_F(Footprints, PartsTakeTheirWordsAndPoints) {
  Annotation a = note({{0, 0}, {2, 0}, {4, 0}, {10, 0}, {12, 0}, {14, 0}});
  a.text = "AB CD EF";
  a.part_count = 2;
  // Starts count from 1: the first part owns points 1 to 3 and the second points 4 to 6.
  a.part_starts = {1, 4};
  a.placements = {1, 1};
  const Footprint f = annotation_footprint(a, 0, 0, measure());
  // The second part begins at x = 10 and is one word wide, 10 + 1.2 = 11.2, so the third word,
  // which has no part, adds nothing.
  expect_box(f.box, {0, 0, 11.2, 1.1});
  // The outline closes back through the first part's start.
  EXPECT_NEAR(f.outline.back().x, 0, 1e-5);
  // The third argument picks one part, counted from 1, where 0 takes them all. A part beyond the
  // count, or one with a negative start, gives an empty outline.
  const Footprint second = annotation_footprint(a, 0, 2, measure());
  expect_box(second.box, {10, 0, 11.2, 1.1});
  EXPECT_TRUE(annotation_footprint(a, 0, 3, measure()).outline.empty());
  a.part_starts = {-1, 4};
  EXPECT_TRUE(annotation_footprint(a, 0, 1, measure()).outline.empty());
}

TEST_F(Footprints, DamagedRecordsGiveLimitedFootprints) {
  Annotation a = note({{0, 0}, {2, 0}, {4, 0}});
  a.text = "AB CD";
  a.part_count = 25;
  a.part_starts = {999, 2};
  a.placements = {1, 1};
  const Footprint f = annotation_footprint(a, 0, 0, measure());
  // The first part's points lie outside the record; the second has two, level at its second.
  expect_box(f.box, {4, 0, 5.2, 1.1});
  a.points.clear();
  EXPECT_TRUE(ANNCPL(a, 0, 0).outline.empty());
  // Too many points are answered like none at all, with an empty outline.
  a.points.assign(521, {1, 1});
  EXPECT_TRUE(ANNCPL(a, 0, 0).outline.empty());
}

// The text table is shared state, so measuring must leave the current symbol, its alignment and
// its size alone; otherwise text drawn after a footprint would change.
TEST_F(Footprints, TheFootprintLeavesTheSymbolsAsTheyWere) {
  maps::TextTable& t = maps::ctxcmn();
  t.alignment = 0;
  const Annotation a = note({{2, 3}, {2, 3}, {3.2, 3}});
  (void)ANNCPL(a, 0, 0);
  EXPECT_EQ(t.current, 1);
  EXPECT_EQ(t.alignment, 0);
  EXPECT_EQ(t.slot_map[1002], 0);
  EXPECT_FLOAT_EQ(t.slots[1].size[0], 0.6F);
}

TEST(AnnotationBoxes, SidesAreHeldToTheGrid) {
  channels::BoxTable table(Box{0, 0, 100, 100});
  // Sides past the extent are held to its edge: -5 becomes 0 and 200 becomes 4095, while 50 falls
  // on 2047.
  BCTBD5(table, 7, {-5, 10, 50, 200});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  BCTBD5(table, 8, {nan, nan, nan, nan});
  // 0, 409, 2047 and 4095 on the grid: a search at (−1..1, 9.9..10.1) finds record 7, and
  // the search at the grid's low corner both.
  BCTBOX(table, Box{49.99, 199, 60, 300}, channels::BoxSearch::scan);
  EXPECT_EQ(BCTNXT(table), 7);
  EXPECT_EQ(BCTNXT(table), std::nullopt);
  // Held to the grid, this search shrinks to the corner (0, 0). Record 8, whose sides are not
  // numbers, is found there; record 7 starts at 409 in y and is not met.
  BCTBOX(table, Box{-10, -10, 0, 0}, channels::BoxSearch::scan);
  EXPECT_EQ(BCTNXT(table), 8);
  EXPECT_EQ(BCTNXT(table), std::nullopt);
}

}  // namespace
}  // namespace zor::drawing::labels
