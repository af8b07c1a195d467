/*
 * Checks label placement and the overlay helpers against small exact cases and against a second
 * computation of the scan. Arcs and polygons are first written to feature files in a temporary
 * workspace, because the scan reads them from there by number. Its crossings are then compared
 * with those worked out here, arc by arc, line by line and segment by segment, so a change in
 * order or rounding shows.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gmock/gmock.h>

#include "general/labels/label_point.h"
#include "general/labels/overlay_helpers.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::labels {
namespace {

TEST(LabelPoint, FewerScanLinesAreTriedWhenTheCrossingsDoNotFit) {
  const test::TempWorkspace workspace;
  const auto arcs = FeatureFile<Arc>::create("arcs");
  const auto polygons = FeatureFile<Polygon>::create("polygons");
  ASSERT_TRUE(ARCWT(*arcs, {.points = {{0, 0}, {0, 4}, {10, 4}, {10, 0}, {0, 0}}}));
  ASSERT_TRUE(PALWT(*polygons, {{0, 0, 10, 4}, {{1}}}));

  // A level line crosses the rectangle at x 0 and x 10, and the label lies midway at 5. Two places
  // are enough for the crossings of one line; a single place cannot hold even that pair.
  EXPECT_EQ(POLDOT(*arcs, *polygons, 1, {.crossings = 2})->label, (Point{5, 2}));
  EXPECT_EQ(POLDOT(*arcs, *polygons, 1, {.crossings = 1}).error(),
            PlacementStatus::too_many_crossings);
  EXPECT_EQ(POLDOT(*arcs, *polygons, 2).error(), PlacementStatus::unreadable);
}

/// Adds where `line` crosses the line at `height`, segment by segment: a segment includes its
/// upper end and not its lower one.
void cross(const std::vector<Point>& line, double height, std::vector<Point>& crossings) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Point from = line[i - 1];
    const Point to = line[i];
    // A vertex between two rising segments is counted once this way. Level segments are skipped at
    // any height, since their lower and upper ends are the same.
    if (height <= std::min(from.y, to.y) || height > std::max(from.y, to.y)) continue;
    // With level segments gone, a slope of 0 stands for a vertical segment, which is crossed at
    // from.x.
    const double slope = to.x != from.x ? (to.y - from.y) / (to.x - from.x) : 0.0;
    const double x = slope == 0.0 ? from.x : from.x + (height - from.y) / slope;
    if (std::isfinite(x)) crossings.push_back({x, height});
  }
}

TEST(LabelPoint, TheScanCrossesEachArcLineByLineInTheOrderOfItsSegments) {
  // The lines as the scan spaces them, and each arc crossed with one line after the other, as
  // the crossings come out of the scan.
  const Box box{0, 0, 100, 80};
  constexpr int lines = 5;
  const double n = lines;
  const double spacing = (box.ymax - box.ymin) / (n + 1);
  std::vector<double> heights;
  // For five lines the spacing is 80 / 6 = 13.333 and the first height 80 - 13.333 + 2.667 - 0.533
  // + 0.107 - 0.021 = 68.885. The lower heights come from repeated subtraction, so their last bits
  // depend on these very steps.
  double y = box.ymax - spacing + spacing / n - spacing / (n * n) + spacing / (n * n * n) -
             spacing / (n * n * n * n);
  for (int line = 0; line < lines; ++line, y -= spacing)
    heights.push_back(y);
  const auto crossed = [&](const std::vector<std::vector<Point>>& arcs) {
    std::vector<Point> crossings;
    for (const auto& arc : arcs) {
      const Box bounds = BOXFD2(arc);
      for (const double height : heights) {
        if (bounds.ymin < height && height <= bounds.ymax) cross(arc, height, crossings);
      }
    }
    return crossings;
  };
  // Vertices on the lines and level stretches along them among points anywhere in the box.
  std::vector<double> ys = heights;
  ys.insert(ys.end(), {0, 80, 13.5, 40, 66});
  std::mt19937_64 random(5);
  for (int polygon = 0; polygon < 40; ++polygon) {
    const test::TempWorkspace workspace;
    const auto arc_file = FeatureFile<Arc>::create("arcs");
    const auto polygon_file = FeatureFile<Polygon>::create("polygons");
    std::vector<std::vector<Point>> arcs(1 + random() % 4);
    // The box is fixed and not taken from the arcs, which keeps the scan lines at the heights
    // computed above for all the polygons.
    Polygon outline{box, {}};
    for (auto& arc : arcs) {
      // An arc may have a single point; it has no segment and so no crossing.
      arc.resize(1 + random() % 12);
      for (Point& point : arc)
        point = {static_cast<double>(random() % 101), ys[random() % ys.size()]};
      const auto number = ARCWT(*arc_file, {.points = arc});
      ASSERT_TRUE(number);
      outline.arcs.push_back({*number});
    }
    ASSERT_TRUE(PALWT(*polygon_file, outline));
    const auto scan = BLDGAP(*arc_file, *polygon_file, 1, {.lines = lines});
    ASSERT_TRUE(scan);
    const std::vector<Point> expected = crossed(arcs);
    ASSERT_EQ(scan->crossings.size(), expected.size()) << polygon;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(scan->crossings[i].x),
                std::bit_cast<std::uint64_t>(expected[i].x))
          << polygon << " " << i;
      EXPECT_EQ(scan->crossings[i].y, expected[i].y) << polygon << " " << i;
    }
  }
}

TEST(OverlayHelpers, WeedingKeepsBothEnds) {
  using Points = std::vector<Point>;
  // The pairs are copied because PNTWED changes its points in place. With a tolerance of 1, the
  // point at 1 goes, 2 stays, and 5 gives way to the end at 5.5. A single point comes back
  // doubled, so that the line still has two ends.
  for (auto [points, weeded] : std::vector<std::pair<Points, Points>>{
           {{{0, 0}}, {{0, 0}, {0, 0}}},
           {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
           {{{0, 0}, {1, 0}, {2, 0}, {5, 0}, {5.5, 0}}, {{0, 0}, {2, 0}, {5.5, 0}}}}) {
    PNTWED(points, 1.0);
    EXPECT_EQ(points, weeded);
  }
}

TEST(OverlayHelpers, SweepOrderAndArcCodes) {
  EXPECT_EQ(PNTCMP({9, 2}, {0, 1}), -1);
  EXPECT_EQ(PNTCMS({9, 1}, {0, 1}), 1);
  // The second side adds 2^30 to the magnitude and the sign follows the id: -(1073741824 + 5). Ids
  // therefore have to stay below 2^30 in magnitude, and the largest code, 2^31 - 1, still fits 32
  // bits.
  EXPECT_EQ(OVRENC({-5, Side::second}), -1073741829);
  for (const std::int32_t id : {0, 1, -1, 1073741823, -1073741823}) {
    for (const Side side : {Side::first, Side::second}) {
      EXPECT_EQ(OVRDEC(OVRENC({id, side})), (ArcSide{id, side}));
    }
  }
  const MessageCapture quiet;
  EXPECT_THROW(static_cast<void>(OVRENC({1073741824, Side::first})), CommandAborted);
}

}  // namespace
}  // namespace zor::labels
