/*
 * Checks polygon clipping and trapezoid decomposition by comparing areas, so a result may order
 * its points differently and still pass. Rings are joined into one chained polygon, cut at the
 * middle of its extent, and the halves are measured; the same rings also go through the trapezoid
 * sweep. Areas worked out by hand or by a Python script serve as the reference. The smaller tests
 * pin exact points for a fixed box, along with segments and points on a boundary.
 */
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "display/symbols/rectangle_clip.h"
#include "display/symbols/trapezoids.h"
#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::symbols {
namespace {

using Ring = std::vector<std::array<float, 2>>;

/// The chained form of rings: the first ring, then each further ring followed by P0.
PointPolygon chain(const std::vector<Ring>& rings) {
  PointPolygon out;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    out.points.insert(out.points.end(), rings[r].begin(), rings[r].end());
    // Returning to the first point walks the bridge to the next ring back along the same line.
    // Each ring must repeat its first point at the end, or the two passes would not coincide.
    if (r > 0) out.points.push_back(rings[0][0]);
  }
  return out;
}

/// Clockwise-positive area of a chained polygon: its bridges cancel.
double area(const PointPolygon& p) {
  double twice = 0;
  // Comparing i + 1 with the size keeps an empty polygon out of the loop, where size() - 1 would
  // wrap around.
  for (std::size_t i = 0; i + 1 < p.points.size(); ++i)
    twice += static_cast<double>(p.points[i + 1][0]) * p.points[i][1] -
             static_cast<double>(p.points[i][0]) * p.points[i + 1][1];
  return twice / 2;
}

struct TrapezoidArea {
  double area = 0;
  /// Each corner height is a whole number, off by less than 1: at most 2 x width a quadrilateral.
  double rounding = 0;
};

/// The area of the trapezoids of the rings; nothing when the sweep ran out of room.
std::optional<TrapezoidArea> trapezoid_area(const std::vector<Ring>& rings) {
  std::vector<int> counts;
  std::vector<std::int32_t> xs, ys;
  for (const Ring& r : rings) {
    counts.push_back(static_cast<int>(r.size()));
    // The cast drops any fraction, so the areas are comparable only for rings with whole-number
    // coordinates.
    for (const auto& p : r)
      xs.push_back(static_cast<std::int32_t>(p[0])), ys.push_back(static_cast<std::int32_t>(p[1]));
  }
  TrapezoidArea sum;
  const auto result = trap_fill_abs(counts, xs, ys, [&sum](const Quad& x, const Quad& y) {
    double twice = 0;
    // Index 3 pairs with index 0 to close the quadrilateral. The absolute value below makes the
    // sum independent of the direction in which the corners are given.
    for (std::size_t i = 0; i < 4; ++i)
      twice +=
          static_cast<double>(x[i]) * y[(i + 1) % 4] - static_cast<double>(x[(i + 1) % 4]) * y[i];
    sum.area += std::abs(twice) / 2;
    sum.rounding += 2.0 * (std::ranges::max(x) - std::ranges::min(x));
  });
  // The sum may already hold some quadrilaterals when the sweep stops, so it is dropped, not
  // returned as an area.
  if (result != TrapResult::done) return std::nullopt;
  return sum;
}

/// Both halves of the widened extent.
std::pair<ClipResult, ClipResult> halves(const PointPolygon& polygon) {
  const auto [copy, box] = poly_copy_extent(polygon);
  EXPECT_TRUE(box);
  // Both boxes use the same middle value, so the halves meet without gap or overlap and their
  // areas add up to the whole.
  const double mid = (box->xmin + box->xmax) / 2;
  return {clip_poly_box(copy, {box->xmin, box->ymin, mid, box->ymax}),
          clip_poly_box(copy, {mid, box->ymin, box->xmax, box->ymax})};
}

TEST(Clipping, ASquareWithATriangularHoleHalves) {
  const std::vector<Ring> rings{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                                {{2, 2}, {8, 2}, {5, 8}, {2, 2}}};
  // The square has 100 and the triangle 6 x 6 / 2 = 18. The hole runs the other way round, so it
  // subtracts in the signed area too. It is symmetric about x = 5, which leaves 50 - 9 = 41 on
  // each side.
  EXPECT_EQ(trapezoid_area(rings)->area, 82);
  const PointPolygon polygon = chain(rings);
  EXPECT_DOUBLE_EQ(area(polygon), 82);
  const auto [left, right] = halves(polygon);
  ASSERT_EQ(left.outcome, ClipOutcome::clipped);
  ASSERT_EQ(right.outcome, ClipOutcome::clipped);
  EXPECT_NEAR(area(left.part), 41, 1e-4);
  EXPECT_NEAR(area(right.part), 41, 1e-4);
}

TEST(Clipping, AgreesWithGeosOnRandomPolygonsWithHoles) {
  const auto run = test::run_program(
      {"/usr/bin/python3", test::source_path("tests/display/symbols/polygon_judge.py").string(),
       "1000", "11"});
  ASSERT_EQ(run.status, 0) << run;
  std::istringstream lines(run.out);
  std::vector<Ring> rings;
  int polygons = 0;
  int decomposed = 0;  // a polygon needing more than 8 active edges has too few slots
  // The script's output is a stream of words: R introduces a ring with its point count and
  // coordinates, and any other word ends the polygon and is followed by the whole, left and right
  // areas.
  for (std::string word; lines >> word;) {
    if (word == "R") {
      int n = 0;
      lines >> n;
      Ring ring(static_cast<std::size_t>(n));
      for (auto& p : ring)
        lines >> p[0] >> p[1];
      rings.push_back(ring);
      continue;
    }
    double whole = 0, left_area = 0, right_area = 0;
    lines >> whole >> left_area >> right_area;
    const double tolerance = 1e-4 * whole;
    // A sweep that ran out of room is skipped here, but the clipping checks below still run for
    // that polygon.
    if (const auto trapezoids = trapezoid_area(rings)) {
      EXPECT_NEAR(trapezoids->area, whole, trapezoids->rounding) << polygons;
      ++decomposed;
    }
    const auto [left, right] = halves(chain(rings));
    ASSERT_EQ(left.outcome, ClipOutcome::clipped) << polygons;
    ASSERT_EQ(right.outcome, ClipOutcome::clipped) << polygons;
    EXPECT_NEAR(area(left.part), left_area, tolerance) << polygons;
    EXPECT_NEAR(area(right.part), right_area, tolerance) << polygons;
    EXPECT_NEAR(area(left.part) + area(right.part), whole, tolerance) << polygons;
    // The rings belong to one polygon only; kept, they would be chained into the next.
    rings.clear();
    ++polygons;
  }
  // These floors fail the test if the script yields too little or the sweep gives up on too many
  // polygons.
  EXPECT_GE(polygons, 900);
  EXPECT_GE(decomposed, 200);
}

TEST(Clipping, RingsAgainstOneBox) {
  const Box box{0, 0, 10, 10};
  const PointPolygon crossing = chain({{{5, 2}, {5, 8}, {15, 8}, {15, 2}, {5, 2}}});
  const ClipResult cut = clip_poly_box(crossing, box);
  ASSERT_EQ(cut.outcome, ClipOutcome::clipped);
  // The two points at x = 15 are replaced by the crossings at x = 10, and the ring is closed on
  // its first point.
  EXPECT_EQ(cut.part.points, (Ring{{10, 2}, {5, 2}, {5, 8}, {10, 8}, {10, 2}}));

  // No edge of this ring enters the box and no corner lies inside it, so the result has to be
  // built from the box's own corners.
  const Ring cover{{-5, -5}, {-5, 15}, {15, 15}, {15, -5}, {-5, -5}};
  const ClipResult covered = clip_poly_box(chain({cover}), box);
  ASSERT_EQ(covered.outcome, ClipOutcome::clipped);
  EXPECT_EQ(covered.part.points, (Ring{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  const Ring hole{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};  // counterclockwise
  const ClipResult holed = clip_poly_box(chain({cover, hole}), box);
  ASSERT_EQ(holed.outcome, ClipOutcome::clipped);
  // The chain's first point was outside the box, so the bridge to the hole now starts and ends at
  // the corner (0, 0).
  EXPECT_EQ(holed.part.points, (Ring{{0, 0},
                                     {0, 10},
                                     {10, 10},
                                     {10, 0},
                                     {0, 0},
                                     {4, 4},
                                     {6, 4},
                                     {6, 6},
                                     {4, 6},
                                     {4, 4},
                                     {0, 0}}));

  EXPECT_EQ(clip_poly_box(chain({hole}), box).outcome, ClipOutcome::whole);
  // A ring that shares only the edge x = 10 still counts as clipped, with no area; one lying apart
  // yields no points.
  const ClipResult touching =
      clip_poly_box(chain({{{10, 2}, {10, 8}, {20, 8}, {20, 2}, {10, 2}}}), box);
  ASSERT_EQ(touching.outcome, ClipOutcome::clipped);
  EXPECT_DOUBLE_EQ(area(touching.part), 0);
  const ClipResult apart =
      clip_poly_box(chain({{{20, 2}, {20, 8}, {30, 8}, {30, 2}, {20, 2}}}), box);
  EXPECT_TRUE(apart.part.points.empty());
  EXPECT_FALSE(poly_copy_extent({}).second);
}

TEST(Clipping, SegmentsAndInsideTests) {
  const Box box{0, 0, 10, 10};
  const auto s = segment_clip_box({{-10, 5}, {20, 5}}, box);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, (std::array<double, 2>{0, 5}));
  EXPECT_EQ(s->end, (std::array<double, 2>{10, 5}));
  EXPECT_TRUE(s->start_cut && s->end_cut);
  // The segment ends at x = -1, left of the box over its whole length.
  EXPECT_FALSE(segment_clip_box({{-10, 5}, {-1, 50}}, box));
  RingSet square;
  square.start_ring();
  square.points = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
  EXPECT_TRUE(point_in_rings({1, 1}, square));
  EXPECT_FALSE(point_in_rings({3, 1}, square));
  // The boundary counts as inside, for corners and edges alike.
  EXPECT_TRUE(point_in_rings({2, 2}, square));  // a vertex
  EXPECT_TRUE(point_in_rings({1, 0}, square));  // on an edge
  EXPECT_TRUE(point_in_rings({2, 1}, square));
}

}  // namespace
}  // namespace zor::symbols
