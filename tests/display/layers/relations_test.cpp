/*
 * Checks LAYER_RelationTest against small shapes whose answers can be worked out by hand, then
 * against random pairs that a Python script judges. In both, the first shape is the search shape
 * and the second the feature, and relations are given by number; the order matters, since relation
 * 13 asks whether the first lies in the second. RandomShapes returns each shape both as a
 * LayerShape and as JSON, so the tested code and the judge get the same coordinates. Its draws
 * come from one seeded generator, so adding or moving a draw changes the shapes after it.
 */
#include "display/layers/shapes/relations.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::layers {
namespace {

// The points must make a valid shape of the kind, because the result is dereferenced at once.
LayerShape make(ShapeKind kind, std::vector<Point> points) {
  return *LAYER_ShapeCreate(kind, points);
}

// The corners run clockwise from the lower left and the ring is passed open: square(0, 10) gives
// (0, 0), (0, 10), (10, 10), (10, 0).
LayerShape square(double low, double high) {
  return make(ShapeKind::polygon, {{low, low}, {low, high}, {high, high}, {high, low}});
}

// With `include` false the question is turned round: a pair that does not meet the relation gets
// 1.
int test(const LayerShape& s, const LayerShape& f, int relation, bool include = true) {
  return LAYER_RelationTest(s, f, static_cast<SpatialRelation>(relation), 0.0, include);
}

struct Case {
  int relation;
  int answer;
};

TEST(SpatialRelations, APolygonWhollyInsideTheSearchPolygon) {
  const LayerShape s = square(0, 10);
  const LayerShape f = make(ShapeKind::polygon, {{2, 2}, {2, 4}, {4, 4}, {4, 2}});
  // Relation 12 and 13 answer 0 because the containment runs the other way here: the search square
  // holds the feature.
  for (const Case c : {Case{7, 1}, {8, 1}, {9, 1}, {11, 1}, {12, 0}, {13, 0}, {1, 1}, {6, 1}})
    EXPECT_EQ(test(s, f, c.relation), c.answer) << c.relation;
}

TEST(SpatialRelations, APolygonSharingAStretchOfEdge) {
  const LayerShape s = square(0, 10);
  // The two share only the edge x = 10 from y = 2 to 4. That is enough for relations 4 and 6, but
  // not for 7 and 8, which need more than a common border.
  const LayerShape f = make(ShapeKind::polygon, {{10, 2}, {10, 4}, {14, 4}, {14, 2}});
  for (const Case c : {Case{7, 0}, {8, 0}, {6, 1}, {4, 1}})
    EXPECT_EQ(test(s, f, c.relation), c.answer) << c.relation;
}

TEST(SpatialRelations, LinesCrossMeetAtEndsAndOverlap) {
  const LayerShape s = make(ShapeKind::line, {{0, 0}, {10, 10}});
  const LayerShape crossing = make(ShapeKind::line, {{0, 10}, {10, 0}});
  EXPECT_EQ(test(s, crossing, 3), 1);
  // The lines meet at (10, 10), an end of both, so they share a point without crossing.
  const LayerShape touching = make(ShapeKind::line, {{10, 10}, {20, 0}});
  EXPECT_EQ(test(s, touching, 3), 0);
  EXPECT_EQ(test(s, touching, 2), 1);
  EXPECT_EQ(test(s, touching, 6), test(s, touching, 5));
  // The common stretch runs from (5, 5) to (10, 10). The crossing line shares the single point (5,
  // 5), which does not count as a stretch.
  const LayerShape along = make(ShapeKind::line, {{5, 5}, {15, 15}});
  EXPECT_EQ(test(s, along, 4), 1);
  EXPECT_EQ(test(s, crossing, 4), 0);
}

TEST(SpatialRelations, EqualPointsAndCodesOutsideTheList) {
  const LayerShape a = make(ShapeKind::point, {{3, 3}});
  const LayerShape b = make(ShapeKind::point, {{3, 3}});
  for (const Case c : {Case{1, 1}, {2, 1}, {15, 1}, {3, 0}, {0, 0}, {16, 0}})
    EXPECT_EQ(test(a, b, c.relation), c.answer) << c.relation;
  // Codes 0 and 16 lie outside the list and are met by no pair, so the turned question answers 1
  // for them.
  EXPECT_EQ(test(a, b, 0, false), 1);
  EXPECT_EQ(test(a, b, 16, false), 1);
  const LayerShape far = make(ShapeKind::point, {{300, 300}});
  EXPECT_EQ(test(square(0, 10), far, 7, false), 1);
}

TEST(SpatialRelations, CentroidsAndPointsInPolygons) {
  const LayerShape s = square(0, 10);
  LayerShape f = make(ShapeKind::line, {{20, 20}, {30, 30}});
  // The line itself stays clear of the square. Only the extent and label set here reach into it,
  // so the 1 for relation 14 must come from the label, not from the points.
  f.extent = {0, 0, 30, 30};
  f.label = {5, 5};
  EXPECT_EQ(test(s, f, 14), 1);
  const LayerShape point = make(ShapeKind::point, {{1, 1}});
  EXPECT_EQ(test(point, s, 13), 1);
  EXPECT_EQ(test(make(ShapeKind::point, {{12, 1}}), s, 13), 0);
}

TEST(SpatialRelations, ADonutsHoleIsOutsideIt) {
  LayerShape donut{.type = ShapeType::donut, .first_ring_count = 5};
  // The first five points close the outer ring, the next five the hole, and the last returns to
  // the start. The point (1, 1) tested below lies on the join from (0, 0) to (2, 2), which must
  // not count as an edge.
  donut.points = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2},
                  {4, 2}, {4, 4},  {2, 4},   {2, 2},  {0, 0}};
  LAYER_ShapeExtent(donut);
  EXPECT_EQ(test(make(ShapeKind::point, {{3, 3}}), donut, 13), 0);
  EXPECT_EQ(test(make(ShapeKind::point, {{1, 1}}), donut, 13), 1);
  EXPECT_EQ(test(make(ShapeKind::point, {{6, 6}}), donut, 13), 1);
}

/// Random shapes in general position, each with the JSON that the judge reads.
class RandomShapes {
 public:
  struct Shape {
    LayerShape shape;
    std::string json;
  };

  Point point() { return {coordinate(), coordinate()}; }

  Shape point_shape() {
    const Point p = point();
    return {make(ShapeKind::point, {p}), json("point", {{p}})};
  }

  Shape line() {
    std::vector<Point> points(static_cast<std::size_t>(count(2, 6)));
    for (Point& p : points)
      p = point();
    return {make(ShapeKind::line, points), json("line", {points})};
  }

  /// A polygon star-shaped about a random centre, so that its ring is simple.
  Shape polygon() {
    // The centre is drawn before the radii, and the ring may reach outside the 0 to 100 square.
    const Point centre = point();
    auto ring = star(centre, radius(5, 30), 0.4, 0);
    return {make(ShapeKind::polygon, ring), json("polygon", {ring})};
  }

  /// A donut whose hole lies round the centre of its outer ring: both are star-shaped about it
  /// and the hole starts on the ray to the outer ring's first point, so that the return segment
  /// lies inside the donut.
  Shape donut() {
    const Point centre = point();
    const double outer_radius = radius(10, 30);
    // The outer ring keeps at least 0.6 of the radius at its vertices, and neighbours are at most
    // 126 degrees apart, so its edges stay 0.6 * cos(63), about 0.27, from the centre. The hole
    // reaches at most 0.2 and so cannot touch them.
    const auto outer = star(centre, outer_radius, 0.6, 0);
    const double start = std::atan2(outer[0].y - centre.y, outer[0].x - centre.x);
    const auto inner = star(centre, outer_radius * 0.2, 0.5, start);
    LayerShape donut{.type = ShapeType::donut,
                     .first_ring_count = static_cast<std::int32_t>(outer.size())};
    donut.points = outer;
    donut.points.insert(donut.points.end(), inner.begin(), inner.end());
    // The return to the first point completes the layout that the driver's donut has. The JSON
    // gets the two rings alone, without the join.
    donut.points.push_back(outer[0]);
    LAYER_ShapeExtent(donut);
    return {donut, json("polygon", {outer, inner})};
  }

 private:
  double coordinate() { return std::uniform_real_distribution<double>(0, 100)(random_); }
  double radius(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  int count(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  /// A closed ring about `centre` of radii between `least` and 1 times `most`, clockwise from
  /// the angle `start`. Its angles step round by less than half a turn, so it is star-shaped.
  std::vector<Point> star(Point centre, double most, double least, double start) {
    // With n = 4 the angles are 0, then 90 to 126, 180 to 216 and 270 to 306 degrees: the widest
    // step is 126. Fewer than three points, or a larger jitter, could break the half-turn limit.
    const int n = count(4, 12);
    std::vector<double> angles{0};
    for (int i = 1; i < n; ++i)
      angles.push_back((i + radius(0, 0.4)) * 2 * std::numbers::pi / n);
    std::vector<Point> ring;
    for (const double a : angles) {
      const double r = most * radius(least, 1);
      ring.push_back({centre.x + r * std::cos(start - a), centre.y + r * std::sin(start - a)});
    }
    // Copying the first point, rather than computing it again, makes the ring close exactly.
    ring.push_back(ring.front());
    return ring;
  }

  static std::string json(std::string_view kind, const std::vector<std::vector<Point>>& rings) {
    std::string text = fmt::format(R"({{"kind": "{}", "rings": [)", kind);
    for (std::size_t r = 0; r < rings.size(); ++r) {
      text += r == 0 ? "[" : ", [";
      // Seventeen significant digits let the judge read back the very same doubles.
      for (std::size_t i = 0; i < rings[r].size(); ++i)
        text +=
            fmt::format("{}[{:.17g}, {:.17g}]", i == 0 ? "" : ", ", rings[r][i].x, rings[r][i].y);
      text += "]";
    }
    return text + "]}";
  }

  std::mt19937_64 random_{20261230};
};

TEST(SpatialRelations, AgreeWithShapelyOnRandomPairs) {
  test::TempWorkspace workspace;
  RandomShapes shapes;
  std::ofstream pairs("pairs.txt");
  const auto judge = [&](int relation, const RandomShapes::Shape& s, const RandomShapes::Shape& f) {
    pairs << fmt::format("[{}, {}, {}, {}]\n", relation, test(s.shape, f.shape, relation), s.json,
                         f.json);
  };
  for (int i = 0; i < 2500; ++i) {
    // A point in a polygon or a donut.
    judge(13, shapes.point_shape(), i % 2 == 0 ? shapes.polygon() : shapes.donut());
    // A polygon or a donut meeting a polygon, a line or a point.
    const auto area = i % 2 == 0 ? shapes.polygon() : shapes.donut();
    // The same area is judged twice. Since 2 and 3 have no common factor, points and lines each
    // meet both polygons and donuts: i = 0 pairs a polygon with a point, i = 3 a donut with one.
    judge(7, area, shapes.polygon());
    judge(7, area, i % 3 == 0 ? shapes.point_shape() : shapes.line());
    judge(3, shapes.line(), shapes.line());
  }
  // Closing writes out what is still buffered; without it the judge could miss the last pairs.
  pairs.close();
  const auto run = test::run_program(
      {"/usr/bin/python3", test::source_path("tests/display/layers/relation_judge.py").string(),
       "pairs.txt"});
  EXPECT_EQ(run.status, 0) << run;
  // Four pairs in each of 2500 rounds make 10000, so the count also shows that no line was lost.
  EXPECT_EQ(run.out, "10000 pairs, 0 differ\n") << run;
}

}  // namespace
}  // namespace zor::layers
