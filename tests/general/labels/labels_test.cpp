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

  EXPECT_EQ(POLDOT(*arcs, *polygons, 1, {.crossings = 2})->label, (Point{5, 2}));
  EXPECT_EQ(POLDOT(*arcs, *polygons, 1, {.crossings = 1}).error(),
            PlacementStatus::too_many_crossings);
  EXPECT_EQ(POLDOT(*arcs, *polygons, 2).error(), PlacementStatus::unreadable);
}

TEST(OverlayHelpers, WeedingKeepsBothEnds) {
  using Points = std::vector<Point>;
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
