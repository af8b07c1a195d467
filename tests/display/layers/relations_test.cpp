#include "display/layers/shapes/relations.h"

#include <vector>

#include <gtest/gtest.h>

namespace zor::layers {
namespace {

LayerShape make(ShapeKind kind, std::vector<Point> points) {
  return *LAYER_ShapeCreate(kind, points);
}

LayerShape square(double low, double high) {
  return make(ShapeKind::polygon, {{low, low}, {low, high}, {high, high}, {high, low}});
}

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
  for (const Case c : {Case{7, 1}, {8, 1}, {9, 1}, {11, 1}, {12, 0}, {13, 0}, {1, 1}, {6, 1}})
    EXPECT_EQ(test(s, f, c.relation), c.answer) << c.relation;
}

TEST(SpatialRelations, APolygonSharingAStretchOfEdge) {
  const LayerShape s = square(0, 10);
  const LayerShape f = make(ShapeKind::polygon, {{10, 2}, {10, 4}, {14, 4}, {14, 2}});
  for (const Case c : {Case{7, 0}, {8, 0}, {6, 1}, {4, 1}})
    EXPECT_EQ(test(s, f, c.relation), c.answer) << c.relation;
}

TEST(SpatialRelations, LinesCrossMeetAtEndsAndOverlap) {
  const LayerShape s = make(ShapeKind::line, {{0, 0}, {10, 10}});
  const LayerShape crossing = make(ShapeKind::line, {{0, 10}, {10, 0}});
  EXPECT_EQ(test(s, crossing, 3), 1);
  const LayerShape touching = make(ShapeKind::line, {{10, 10}, {20, 0}});
  EXPECT_EQ(test(s, touching, 3), 0);
  EXPECT_EQ(test(s, touching, 2), 1);
  EXPECT_EQ(test(s, touching, 6), test(s, touching, 5));
  const LayerShape along = make(ShapeKind::line, {{5, 5}, {15, 15}});
  EXPECT_EQ(test(s, along, 4), 1);
  EXPECT_EQ(test(s, crossing, 4), 0);
}

TEST(SpatialRelations, EqualPointsAndCodesOutsideTheList) {
  const LayerShape a = make(ShapeKind::point, {{3, 3}});
  const LayerShape b = make(ShapeKind::point, {{3, 3}});
  for (const Case c : {Case{1, 1}, {2, 1}, {15, 1}, {3, 0}, {0, 0}, {16, 0}})
    EXPECT_EQ(test(a, b, c.relation), c.answer) << c.relation;
  EXPECT_EQ(test(a, b, 0, false), 1);
  EXPECT_EQ(test(a, b, 16, false), 1);
  const LayerShape far = make(ShapeKind::point, {{300, 300}});
  EXPECT_EQ(test(square(0, 10), far, 7, false), 1);
}

TEST(SpatialRelations, CentroidsAndPointsInPolygons) {
  const LayerShape s = square(0, 10);
  LayerShape f = make(ShapeKind::line, {{20, 20}, {30, 30}});
  f.extent = {0, 0, 30, 30};
  f.label = {5, 5};
  EXPECT_EQ(test(s, f, 14), 1);
  const LayerShape point = make(ShapeKind::point, {{1, 1}});
  EXPECT_EQ(test(point, s, 13), 1);
  EXPECT_EQ(test(make(ShapeKind::point, {{12, 1}}), s, 13), 0);
}

TEST(SpatialRelations, ADonutsHoleIsOutsideIt) {
  LayerShape donut{.type = ShapeType::donut, .first_ring_count = 5};
  donut.points = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2},
                  {4, 2}, {4, 4},  {2, 4},   {2, 2},  {0, 0}};
  LAYER_ShapeExtent(donut);
  EXPECT_EQ(test(make(ShapeKind::point, {{3, 3}}), donut, 13), 0);
  EXPECT_EQ(test(make(ShapeKind::point, {{1, 1}}), donut, 13), 1);
  EXPECT_EQ(test(make(ShapeKind::point, {{6, 6}}), donut, 13), 1);
}

}  // namespace
}  // namespace zor::layers
