/*
 * Exercises plane geometry on rings held as parallel x and y arrays, then on bare edges and
 * segments. The ring test is one chain in which steps work on what earlier ones left in the list
 * or its copy, while the edge and segment tests pass coordinates straight in and share no state.
 */
#include "platform/vkfeat/features/point_lists.h"

#include <gmock/gmock.h>

namespace zor {
namespace {

using testing::ElementsAre;

PointList list_of(std::initializer_list<std::pair<float, float>> points) {
  PointList list;
  for (const auto& [x, y] : points)
    XY_Insert(list, x, y);
  return list;
}

TEST(PointLists, RingsAreMeasuredTurnedMovedAndTested) {
  // A square with a notch, counter-clockwise.
  PointList ring = list_of({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
  // The square holds 16 and the notch, a triangle of base 4 and height 2, takes 4 away.
  // Counter-clockwise counts as positive, so the reversed copy gives -12.
  EXPECT_DOUBLE_EQ(XY_Area(ring), 12);
  PointList copy;
  XY_Copy(ring, copy);
  XY_Reverse(copy);
  EXPECT_DOUBLE_EQ(XY_Area(copy), -12);
  EXPECT_THAT(copy.x, ElementsAre(0, 2, 4, 4, 0));
  XY_Translate(copy, 1, -1);
  EXPECT_THAT(copy.y, ElementsAre(3, 1, 3, -1, -1));
  struct Case {
    float x, y;
    bool inside;
  };
  // (2, 3) is within the square but in the notch, and the points at y = 2 send their ray through
  // the notch's vertex.
  for (const Case c : {Case{1, 1, true}, Case{2, 3, false}, Case{3.5F, 3, true}, Case{5, 1, false},
                       Case{2, 2.5F, false}, Case{1, 2, true}, Case{-1, 2, false}}) {
    EXPECT_EQ(XY_PtInside(ring, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
  XY_Init(ring);
  EXPECT_EQ(ring.size(), 0U);
  EXPECT_DOUBLE_EQ(XY_Area(ring), 0);
  EXPECT_FALSE(XY_PtInside(ring, 0, 0));
}

TEST(PointLists, ARayThroughAVertexCountsOnce) {
  // Edges meeting at (2, 1) on the ray from (0, 1): the lower end counts, the upper does not.
  EXPECT_TRUE(EDGE_RayIntersects(2, 0, 2, 1, 0, 1) != EDGE_RayIntersects(2, 1, 3, 2, 0, 1));
  // An edge lying along the ray adds no crossing.
  EXPECT_FALSE(EDGE_RayIntersects(1, 1, 3, 1, 0, 1));
  EXPECT_FALSE(EDGE_RayIntersects(-2, 0, -2, 2, 0, 1));
  EXPECT_TRUE(EDGE_RayIntersects(2, 0, 2, 2, 0, 1));
}

TEST(PointLists, SegmentsCrossMeetOrShareAStretch) {
  const Crossing x = DCROSS({0, 0}, {2, 2}, {0, 2}, {2, 0}, 0);
  EXPECT_EQ(x.kind, CrossingKind::point);
  EXPECT_EQ(x.a, (Point{1, 1}));
  const Crossing touch = DCROSS({0, 0}, {2, 0}, {1, 0}, {1, 5}, 0);
  EXPECT_EQ(touch.kind, CrossingKind::point);
  EXPECT_EQ(touch.a, (Point{1, 0}));
  // The second segment runs backwards, from 5 to 1, yet the shared stretch comes out from 1 to 4.
  const Crossing shared = DCROSS({0, 0}, {4, 0}, {5, 0}, {1, 0}, 0);
  EXPECT_EQ(shared.kind, CrossingKind::overlap);
  EXPECT_EQ(shared.a, (Point{1, 0}));
  EXPECT_EQ(shared.b, (Point{4, 0}));
  EXPECT_EQ(DCROSS({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0).kind, CrossingKind::apart);
  EXPECT_EQ(DCROSS({0, 0}, {1, 0}, {0, 1}, {1, 1}, 0).kind, CrossingKind::apart);
  EXPECT_EQ(DCROSS({0, 0}, {1, 0}, {2, 1}, {2, -1}, 0).kind, CrossingKind::apart);
  // Within the tolerance of a segment's end.
  const Crossing near = DCROSS({0, 0}, {1, 0}, {1.05, 1}, {1.05, -1}, 0.1);
  EXPECT_EQ(near.kind, CrossingKind::point);
  EXPECT_EQ(near.a, (Point{1, 0}));
  EXPECT_EQ(DCROSS({0, 0}, {1, 0}, {std::nan(""), 1}, {1, -1}, 0).kind, CrossingKind::apart);
}

}  // namespace
}  // namespace zor
