/*
 * Checks small vector routines, the point where a circle meets a line again, and the double-ended
 * lists of points and edges, with values that can be worked by hand.
 */
#include "tin/engine/plane.h"

#include <gtest/gtest.h>

namespace zor::tin {
namespace {

TEST(TinPlane, VectorRoutines) {
  EXPECT_EQ(VecCross({1, 0}, {0, 1}), 1);
  EXPECT_EQ(VecCross({0, 1}, {1, 0}), -1);
  EXPECT_EQ(VecDot({2, 3}, {4, -1}), 5);
  // A zero vector has no direction, so scaling it must give zeros rather than a division by its
  // length.
  const Vec2 zero = VecScaleTo({0, 0}, 5);
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  const Vec2 scaled = VecScaleTo({3, 4}, 10);
  EXPECT_DOUBLE_EQ(scaled.x, 6);
  EXPECT_DOUBLE_EQ(scaled.y, 8);
  const auto d = VecSub3({1, 2, 3.5F}, {0.5, 4, 1});
  EXPECT_EQ(d, (std::array<double, 3>{0.5, -2, 2.5}));
}

TEST(TinPlane, TheCircleMeetsTheLineWhereItsCentreProjects) {
  // This circle has its centre at (1, 0) and radius 1, so it meets the line along (1, 0) again at
  // (2, 0).
  EXPECT_DOUBLE_EQ(CircleLineParameter({1, 1}, {1, -1}, {1, 0}), 2);
  // The circle through the origin, (0, 2) and (2, 0) has its centre at (1, 1): along (1, 1) it
  // meets the line again at (2, 2), and along (2, 2) half as far.
  EXPECT_DOUBLE_EQ(CircleLineParameter({0, 2}, {2, 0}, {1, 1}), 2);
  EXPECT_DOUBLE_EQ(CircleLineParameter({0, 2}, {2, 0}, {2, 2}), 1);
}

TEST(TinPlane, ListsAreTakenFromEitherEndAndEmptyOnesGiveNothing) {
  TinEnvironment tin;
  EXPECT_FALSE(TIN_TakeQueuedPoint(tin));
  TIN_QueuePoint(tin, {1, 1, 1});
  TIN_QueuePoint(tin, {2, 2, 2});
  // The list now runs 0, 1, 2: the queue's own take works from the back, take_first from the
  // front.
  queue_point_first(tin, {0, 0, 0});
  EXPECT_EQ(TIN_TakeQueuedPoint(tin)->point.x, 2);
  EXPECT_EQ(take_first(tin.pending_points)->point.x, 0);
  EXPECT_EQ(TIN_TakeQueuedPoint(tin)->owner, &tin);
  EXPECT_FALSE(TIN_TakeQueuedPoint(tin));

  EdgeList edges;
  append_edge(edges, tin, {1, 1});
  prepend_edge(edges, tin, {2, 3});
  EXPECT_TRUE(edges.front().reload);
  EXPECT_EQ(take_last(edges)->t, 1);
  EXPECT_EQ(take_last(edges)->edge, 3);
  EXPECT_FALSE(take_first(edges));
}

}  // namespace
}  // namespace zor::tin
