/*
 * Rebuilds regions from raw member lists with REGREP and checks the outlines, members, measures,
 * names and messages that result. The tests share one drawing of six arcs, whose polygons COVPAL
 * builds first. Each then writes members under arbitrary region numbers, adds rows to "input"
 * where needed, and calls REGREP.
 */
#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "general/polygons/topology.h"
#include "general/regions/rebuild.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"

namespace zor::regions {
namespace {

using namespace zor::test;
using testing::ElementsAre;
using List = std::vector<PolygonArc>;
using Members = std::vector<RegionMember>;

/// Polygons 2 and 3 share an arc. Polygon 4 lies apart, with the hole 5 and a dangling arc.
class Regions : public testing::Test {
 protected:
  void SetUp() override {
    draw_arcs("map", {{0, 1, 2, 1, 2, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}},
                      {0, 2, 1, 1, 3, {{10, 10}, {20, 10}, {20, 0}, {10, 0}}},
                      {0, 1, 2, 2, 3, {{10, 0}, {10, 10}}},
                      {0, 3, 3, 4, 5, rectangle(34, 4, 36, 6)},
                      {0, 4, 4, 1, 4, rectangle(30, 0, 40, 10)},
                      {0, 4, 5, 4, 4, {{30, 0}, {31, 1}}}});
    polygons::COVPAL("map");
    c32bitC();
    ASSERT_EQ(CCREAT("input"), Status::ok);
    c64bitC();
  }

  // Members go in exactly as listed, unsorted and with repeats; the order matters, because the
  // rebuild numbers regions by first appearance.
  static void add_subclass(std::string_view subclass, const Members& members) {
    const auto file = RXPCRE("map", subclass);
    for (const RegionMember& member : members)
      ASSERT_TRUE(RXPADD(*file, member));
  }

  TempWorkspace workspace;
  MessageCapture messages;
};

TEST_F(Regions, OutlinesMeasuresAndAttributesFollowTheMembers) {
  add_subclass("LU", {{2, 3}, {2, 2}, {9, 4}, {1, 2}, {1, 4}, {9, 4}, {1, 5}});
  add_names("input", FeatureClass::region, {"one", "two"}, "LU");
  REGREP("input", "map");

  const auto outlines = all_of(PALOPN3("map", "LU"));
  ASSERT_EQ(outlines.size(), 3U);
  // Arc 3, shared by polygons 2 and 3, lies inside this region and drops out of its outline.
  EXPECT_EQ(outlines[0], (Polygon{{0, 0, 20, 10}, {{1, 1, 0}, {2, 2, 0}}}));
  EXPECT_EQ(outlines[1].arcs, (List{{5, 4, 0}, {}, {-4, 3, 0}}));
  EXPECT_EQ(outlines[2].arcs, (List{{1, 1, 0}, {-3, 2, 0}, {}, {5, 4, 0}}));
  // Old regions 2, 9 and 1 become 1, 2 and 3, and the repeated {9, 4} is kept once.
  EXPECT_EQ(all_of(RXPOPN("map", "LU")), (Members{{1, 3}, {1, 2}, {2, 4}, {3, 2}, {3, 4}, {3, 5}}));
  // Region 2 is polygon 4 less its hole, 100 - 4 = 96; region 3 has the hole filled, 100 + 96 + 4
  // = 200.
  EXPECT_THAT(numbers_in("MAP.PATLU", "AREA"), ElementsAre(200, 96, 200));
  EXPECT_THAT(numbers_in("MAP.PATLU", "PERIMETER"), ElementsAre(60, 48, 80));
  EXPECT_THAT(numbers_in("MAP.PATLU", "LU#"), ElementsAre(1, 2, 3));
  EXPECT_THAT(numbers_in("MAP.PATLU", "LU-ID"), ElementsAre(0, 2, 0));
  // Names follow the old numbers: 2 finds "two", 1 finds "one", and 9 has no row.
  EXPECT_THAT(texts_in("MAP.PATLU", "NAME"), ElementsAre("two", "", "one"));
  EXPECT_EQ(RXPPRL("map", "LU"), RegionState::built);
}

TEST_F(Regions, InTheBlankSubclassEachConnectedPartIsARegion) {
  add_subclass("", {{7, 4}, {7, 3}, {7, 2}});
  // The blank subclass has no table of its own: a region table by that name is the polygons' own.
  add_names("map", FeatureClass::polygon, {"out", "a", "b", "c", "d"});
  add_names("input", FeatureClass::polygon, {"other"});
  REGREP("input", "map");
  EXPECT_THAT(texts_in("MAP.PAT", "NAME"), ElementsAre("out", "a", "b", "c", "d"));
  // Region 7 falls apart: polygons 2 and 3 meet along arc 3, while polygon 4 touches neither.
  EXPECT_EQ(all_of(RXPOPN("map", "")), (Members{{1, 4}, {2, 2}, {2, 3}}));
  EXPECT_EQ(all_of(PALOPN3("map", "")).size(), 2U);
  EXPECT_EQ(all_of(PALOPN("map")).size(), 5U);
}

TEST_F(Regions, AMissingTableOrPolygonIsFatal) {
  add_subclass("LU", {{1, 6}});
  EXPECT_THROW(REGREP("input", "map"), CommandAborted);
  // An empty table gets the rebuild past the first failure, on to polygon 6, which does not exist.
  add_names("input", FeatureClass::region, {}, "LU");
  EXPECT_THROW(REGREP("input", "map"), CommandAborted);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Cannot open input region PAT (CRERPT)", "Cannot read PAL record"));
}

}  // namespace
}  // namespace zor::regions
