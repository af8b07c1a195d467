/*
 * Checks how arcs with a polygon on either side become outlines, centroids and summaries, through
 * COVPAL on whole coverages and through ARCPAL and MEASUR alone. An outline lists arcs by number
 * (negative when run backwards), the node where travel along them starts and the polygon beyond,
 * with an empty entry before each ring or dangle other than a leading outer ring. Random rings
 * from fixed seeds are judged by whether they close, by agreement with slot_assembly, and by
 * agreement between a reused ArcLists and separate calls.
 */
#include <bit>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "general/polygons/measures.h"
#include "general/polygons/rings.h"
#include "general/polygons/topology.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/properties.h"
#include "slot_assembly.h"

namespace zor::polygons {
namespace {

using namespace zor::test;
using testing::ElementsAre;
using testing::HasSubstr;
using List = std::vector<PolygonArc>;

class PolygonTopology : public testing::Test {
 protected:
  TempWorkspace workspace;
  // Collects the messages of the whole test, so that the texts of several failing calls can be
  // checked in order at its end.
  MessageCapture messages;
};

TEST_F(PolygonTopology, TwoParcelsSideBySide) {
  // An arc is given as id, from node, to node, left polygon, right polygon and points, and is
  // numbered by its place in the list: id 13 is arc 3. Polygon 2 lies on its left and so lists it
  // backwards, as -3 from node 2.
  draw_arcs("map",
            {{11, 1, 2, 1, 2, {{100, 0}, {0, 0}, {0, 100}, {100, 100}}},
             {12, 2, 1, 1, 3, {{100, 100}, {200, 100}, {200, 0}, {100, 0}}},
             {13, 1, 2, 2, 3, {{100, 0}, {100, 100}}}},
            {Label::at(101, 2, {}), Label::at(99999, 3, {}), Label::at(7, 2, {})});
  COVPAL("map");
  const auto outlines = all_of(PALOPN("map"));
  ASSERT_EQ(outlines.size(), 3U);
  EXPECT_EQ(outlines[0].arcs, (List{{}, {-2, 1, 3}, {-1, 2, 2}}));
  EXPECT_EQ(outlines[1].arcs, (List{{1, 1, 1}, {-3, 2, 3}}));
  EXPECT_EQ(outlines[2].arcs, (List{{2, 2, 1}, {3, 1, 2}}));
  EXPECT_EQ(outlines[2].box, (Box{100, 0, 200, 100}));
  // Labels 1 and 3 belong to polygon 2: the centroid lists both, and the summary below takes the
  // id of the first, 101. The id 99999 of polygon 3's label becomes 0 there.
  EXPECT_EQ(all_of(CNTOPN("map"))[1], (Centroid{{50, 50}, {1, 3}}));
  EXPECT_THAT(
      all_of(PRFOPN<PolygonSummary>("map")),
      ElementsAre(PolygonSummary{-20000, 600, 1, 0, 0}, PolygonSummary{10000, 400, 2, 1, 101},
                  PolygonSummary{10000, 400, 3, 2, 0}));
  EXPECT_EQ(BOXGET("map"), (Box{0, 0, 200, 100}));
}

TEST_F(PolygonTopology, OuterRingThenHoleThenDangle) {
  // The arcs are drawn in the reverse of the expected order, dangle first and outer ring last. The
  // area is 100 - 4 = 96 and the perimeter 40 + 8 = 48, so the hole's length counts and the
  // dangle's does not.
  draw_arcs("map", {{0, 3, 4, 2, 2, {{1, 1}, {1, 2}}},
                    {0, 2, 2, 2, 3, rectangle(4, 4, 6, 6)},
                    {0, 1, 1, 1, 2, rectangle(0, 0, 10, 10)}});
  COVPAL("map");
  EXPECT_EQ(all_of(PALOPN("map"))[1].arcs, (List{{3, 1, 1}, {}, {-2, 2, 3}, {}, {-1, 4, 2}}));
  EXPECT_EQ(all_of(PRFOPN<PolygonSummary>("map"))[1], (PolygonSummary{96, 48, 2, 1, 0}));
}

TEST_F(PolygonTopology, UnusedNumbersGetEmptyRecordsAndUnknownOnesNone) {
  // Labels 1 and 2 name polygons 0 and 2000000000 and end up in no centroid, so those of polygon 4
  // start at 3. Of its 150 labels the centroid keeps the first 100, numbered 3 to 102.
  std::vector<Label> labels(150, Label::at(1, 4, {}));
  labels.insert(labels.begin(), {Label::at(2, 0, {}), Label::at(3, 2'000'000'000, {})});
  draw_arcs("map", {{0, 1, 1, 0, 4, rectangle(0, 0, 2, 2)}}, labels);
  COVPAL("map");
  EXPECT_THAT(all_of(PALOPN("map")),
              ElementsAre(Polygon{}, Polygon{}, Polygon{}, Polygon{{0, 0, 2, 2}, {{1, 1, 0}}}));
  Centroid expected{{1, 1}, std::vector<std::int32_t>(100)};
  std::iota(expected.labels.begin(), expected.labels.end(), 3);
  EXPECT_EQ(all_of(CNTOPN("map")).at(3), expected);
  EXPECT_EQ(all_of(PRFOPN<PolygonSummary>("map")).at(2).polygon, 3);
}

TEST_F(PolygonTopology, OpenRingsAndWildNumbersEndTheCommand) {
  // The only arc runs from node 1 to node 2 and nothing leads back, so no ring can close.
  draw_arcs("open", {{0, 1, 2, 1, 2, {{0, 0}, {1, 1}}}});
  draw_arcs("wild", {{0, 1, 1, 1, 2'000'000'000, rectangle(0, 0, 1, 1)}});
  EXPECT_THROW(COVPAL("open"), CommandAborted);
  EXPECT_THROW(COVPAL("wild"), CommandAborted);
  EXPECT_THROW(static_cast<void>(MEASUR({})), CommandAborted);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Bad polygon topology (ARCPAL_new)", HasSubstr("polygon 2000000000"),
                          "NPNTS LESS THAN 1 (MEASUR)"));
}

TEST(Measures, AreSummedSegmentBySegmentToTheBit) {
  // The areas that stored coverages hold depend on the order of the sums: each segment's terms
  // are added one after the other, as here.
  const auto summed = [](const std::vector<Point>& points) {
    Measures sum{.box = {points[0].x, points[0].y, points[0].x, points[0].y}};
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [x1, y1] = points[i - 1];
      const auto [x2, y2] = points[i];
      const double dx = x2 - x1;
      const double dy = y2 - y1;
      sum.area += (y2 + y1) * dx;
      sum.perimeter += std::sqrt(dy * dy + dx * dx);
      // The moments are left undivided, at six times the first moment of the area: a clockwise
      // unit square with a corner at the origin gives 3, which is 6 * 1 * 0.5.
      sum.x_moment += -dy * ((x2 + x1) * x1 + x2 * x2);
      sum.y_moment += dx * ((y2 + y1) * y1 + y2 * y2);
      sum.box.add(points[i]);
    }
    sum.area /= 2.0;
    return sum;
  };
  const auto bits = [](const Measures& m) {
    // Bit patterns are compared because == takes -0.0 and 0.0 for equal.
    return std::vector<std::uint64_t>{
        std::bit_cast<std::uint64_t>(m.area),     std::bit_cast<std::uint64_t>(m.perimeter),
        std::bit_cast<std::uint64_t>(m.x_moment), std::bit_cast<std::uint64_t>(m.y_moment),
        std::bit_cast<std::uint64_t>(m.box.xmin), std::bit_cast<std::uint64_t>(m.box.ymax)};
  };
  // A single point is its own moments and box, with no area or length.
  const Point alone{3.5, -4.25};
  const Measures point = MEASUR({&alone, 1});
  EXPECT_EQ(std::tuple(point.area, point.perimeter, point.x_moment, point.y_moment),
            std::tuple(0.0, 0.0, 3.5, -4.25));
  EXPECT_EQ(std::tuple(point.box.xmin, point.box.ymin, point.box.xmax, point.box.ymax),
            std::tuple(3.5, -4.25, 3.5, -4.25));

  std::mt19937_64 random(47);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (std::size_t size : {2, 3, 4, 5, 8, 9, 101, 1000}) {
    for (int line = 0; line < 50; ++line) {
      std::vector<Point> points(size);
      // Odd lines squeeze x to within 10 of zero while y reaches a million, so the sums mix terms
      // of very different sizes.
      for (Point& point : points)
        point = {coordinate(random) * (line % 2 == 0 ? 1 : 1e-5), coordinate(random)};
      if (line == 0) points.back() = {-0.0, 0.0};
      EXPECT_EQ(bits(MEASUR(points)), bits(summed(points))) << size << " " << line;
    }
  }
}

TEST_F(PolygonTopology, APolygonOfTwelveThousandArcsReadsBackWhole) {
  constexpr int count = 12000;
  std::vector<Arc> arcs;
  List expected;
  for (int node = 1; node <= count; ++node) {
    // Node 12000 leads back to node 1, as 12000 % 12000 + 1 is 1. The points give each arc an area
    // of (1 + 1) * 1 / 2 = 1, so the ring's area is positive and no separator stands before it.
    arcs.push_back({0, node, node % count + 1, 1, 2, {{0, 1}, {1, 1}}});
    expected.push_back({node, node, 1});
  }
  draw_arcs("map", arcs);
  COVPAL("map");
  EXPECT_TRUE(all_of(PALOPN("map"))[1].arcs == expected);
}

TEST(Rings, AHoleThatTouchesTheOuterRingIsARingOfItsOwn) {
  // Two sides leave node 2, and the rings part there. Arcs 2 and 1 add up to an area of 100 and
  // lead as the outer ring; arc 3, with -4, follows as a hole after a separator.
  const std::vector<ArcSide> sides{
      {1, 1, 2, 1, Side::right, 60}, {2, 2, 1, 1, Side::right, 40}, {3, 2, 2, 3, Side::left, -4}};
  EXPECT_EQ(ARCPAL(2, sides), (List{{2, 2, 1}, {1, 1, 1}, {}, {-3, 2, 3}}));
}

// Up to 2048 arc sides are assembled in fixed tables, more in channels, and each says which.
TEST(Rings, ANodeLeftMoreOftenThanReachedIsNamedByTheAssemblyThatMetIt) {
  for (const auto& [count, complaint] : {std::pair{3, "Bad polygon topology (ARCPAL_new)"},
                                         {2048, "Bad polygon topology (ARCPAL_new)"},
                                         {2049, "Bad polygon topology (ARCPAL)"}}) {
    std::vector<ArcSide> sides;
    // The arcs make an open chain: node 1 is left but not reached, and the last node is reached
    // but not left.
    for (std::int32_t arc = 1; arc <= count; ++arc)
      sides.push_back({arc, arc, arc + 1, 1, Side::right, 1});
    MessageCapture messages;
    EXPECT_THROW(static_cast<void>(ARCPAL(2, sides)), CommandAborted);
    EXPECT_THAT(messages.texts(), ElementsAre(complaint)) << count;
  }
}

/// Rings through random nodes, which touch each other in every way, also at several nodes at once.
std::vector<ArcSide> random_rings(std::mt19937& random, int trial) {
  std::uniform_int_distribution<std::int32_t> any_node(1, 2 + trial % 12);
  std::vector<ArcSide> sides;
  for (int ring = 0; ring <= trial % 5; ++ring) {
    const std::int32_t first = any_node(random);
    // The second number drawn is the count of arcs in the ring. The last of them goes back to the
    // first node, so the ring closes however often its nodes repeat.
    for (std::int32_t from = first, left = any_node(random); left > 0; --left) {
      const std::int32_t to = left == 1 ? first : any_node(random);
      sides.push_back({static_cast<std::int32_t>(sides.size()) + 1, from, to, 1, Side::right, 1});
      from = to;
    }
  }
  return sides;
}

TEST(Rings, EveryArcIsListedOnceInARingThatCloses) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 2000; ++trial) {
    const std::vector<ArcSide> sides = random_rings(random, trial);
    List list = ARCPAL(2, sides);
    // The added separator lets list[i + 1] be read for the last arc too, and marks the end of its
    // ring.
    list.emplace_back();
    std::multiset<std::int32_t> listed;
    for (std::size_t i = 0, start = 0; i < list.size(); ++i) {
      if (list[i].is_separator()) {
        start = i + 1;
        continue;
      }
      listed.insert(list[i].arc);
      const PolygonArc& next = list[list[i + 1].is_separator() ? start : i + 1];
      // Looking up by arc - 1 works because random_rings numbers the arcs from 1 in order and puts
      // them all on the right side, which keeps their numbers in the list positive.
      ASSERT_EQ(sides[list[i].arc - 1].to_node, next.node) << "trial " << trial;
    }
    ASSERT_EQ(listed.size(), sides.size());
    for (const ArcSide& side : sides)
      ASSERT_EQ(listed.count(side.arc), 1U) << "trial " << trial;
  }
}

/// Rings that touch, holes, arcs run against their direction and dangles, in every order: the
/// rings come as the slots of the nodes give them.
TEST(Rings, RingsComeInTheOrderOfTheSlotsOfTheirNodes) {
  std::mt19937 random(11);
  int compared = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<ArcSide> sides = random_rings(random, trial);
    for (ArcSide& side : sides)
      side.area = side.arc % 4 == 1 ? -1 : 1;
    std::ranges::shuffle(sides, random);
    for (ArcSide& side : sides) {
      if (side.arc % 3 != 0) continue;
      // A left side is travelled from to_node to from_node, so exchanging the nodes keeps the
      // direction of travel and the rings still close.
      side.side = Side::left;
      side.area = -side.area;
      std::swap(side.from_node, side.to_node);
    }
    const std::int32_t polygon = trial % 3 == 0 ? universe_polygon : 2;
    if (trial % 4 == 0) sides.push_back({99, 5, 6, polygon, Side::both, 0});
    const std::optional<List> expected = test::slot_assembly(polygon, sides);
    // The slot assembly gives up on some tangles of rings. Those trials are skipped, and the count
    // checked after the loop keeps the test from passing with too few comparisons.
    if (!expected) continue;
    ++compared;
    ASSERT_EQ(ARCPAL(polygon, sides), *expected) << "trial " << trial;
  }
  EXPECT_GT(compared, 5000);
}

/// Polygons of few and of many arcs, some run against their arcs or with dangles, in turn: what
/// one polygon leaves behind must not reach the next.
TEST(Rings, ListsMadeOneAfterAnotherAreThoseMadeAlone) {
  std::mt19937 random(2);
  ArcLists lists;
  // The list starts with a leftover entry, which make() has to replace and not extend.
  List list{{7, 7, 7}};
  for (int trial = 0; trial < 600; ++trial) {
    std::vector<ArcSide> sides = random_rings(random, trial);
    if (trial % 7 == 0) {
      for (int more = 0; more < 40; ++more) {
        const auto next = static_cast<std::int32_t>(sides.size()) + 1;
        // The forty arcs form one ring over nodes 50 to 89, apart from the random rings, whose
        // nodes end at 13.
        sides.push_back({next, 50 + more, 50 + (more + 1) % 40, 3, Side::right, 2});
      }
    }
    for (ArcSide& side : sides) {
      if (side.arc % 3 != 0) continue;
      side.side = Side::left;
      std::swap(side.from_node, side.to_node);
    }
    if (trial % 4 == 0) sides.push_back({99, 5, 6, 2, Side::both, 0});
    const std::int32_t polygon = trial % 5 == 0 ? universe_polygon : 2;
    lists.make(polygon, sides, list);
    ASSERT_EQ(list, ARCPAL(polygon, sides)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace zor::polygons
