/*
 * Checks how clean() turns arcs that share vertices or run along each other into arcs that meet at
 * their ends, and what it leaves alone. Tests build a Linework from plain point lists, clean it,
 * and compare arc counts, lengths, points and node numbers. Two of them hand the result to
 * find_faces, which accepts arcs that meet at their ends and otherwise reports a place. Together
 * they fix the division of work: clean() cuts and drops duplicates, and find_faces refuses what is
 * left.
 */
#include "host/topology/cleaning.h"

#include <optional>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "host/topology/faces.h"

namespace zor::topology {
namespace {

using namespace zor::test;

// User ids count from 1, and the node numbers 7 and 8 are the same for each arc, so a test can
// tell numbers that were kept from those that cleaning put in.
Linework linework_of(const std::vector<Line>& lines) {
  Linework linework;
  for (std::int32_t id = 1; const Line& line : lines)
    linework.add({.user_id = id++, .from_node = 7, .to_node = 8, .points = line});
  return linework;
}

double length_of(const Linework& lines) {
  double length = 0;
  for (std::size_t arc = 0; arc < lines.size(); ++arc)
    length += line_length(lines.points(arc));
  return length;
}

TEST(Cleaning, RingsThatMeetAtVerticesBecomeArcsThatMeetAtTheirEnds) {
  Line hole = rectangle(2, 2, 4, 4);
  std::ranges::reverse(hole);
  // The length shows that a shared stretch is kept once. Two unit squares with a common edge have
  // 8 units of border, of which 7 remain; the first ring falls into three arcs and the second
  // keeps one, which gives 4 arcs and 3 faces with the outside.
  const struct {
    const char* what;
    std::vector<Line> lines;
    std::size_t arcs;
    std::size_t faces;
    double length;
  } cases[] = {
      {"squares sharing an edge", {rectangle(0, 0, 1, 1), rectangle(1, 0, 2, 1)}, 4, 3, 7},
      {"squares touching at a corner", {rectangle(0, 0, 1, 1), rectangle(1, 1, 2, 2)}, 3, 3, 8},
      {"a T at a shared vertex", {{{0, 0}, {2, 0}, {4, 0}}, {{2, 0}, {2, 3}}}, 3, 1, 7},
      {"squares overlapping along part of an edge",
       {rectangle(0, 0, 2, 2), rectangle(2, 1, 4, 3)},
       4,
       3,
       15},
      {"a slanting overlap", {{{0, 0}, {3, 3}}, {{1, 1}, {4, 4}}}, 3, 1, 4 * std::sqrt(2.0)},
      {"a border three times, and reversed",
       {{{0, 0}, {0, 5}}, {{0, 5}, {0, 0}}, {{0, 0}, {0, 5}, {5, 5}, {0, 0}}},
       2,
       2,
       5 + 5 + std::sqrt(50.0)},
      {"a hole filled by a ring of its own",
       {rectangle(0, 0, 10, 10), hole, rectangle(2, 2, 4, 4)},
       5,
       3,
       48},
      {"an island touching its lake at a corner",
       {rectangle(0, 0, 10, 10), {{0, 10}, {2, 8}, {1, 7}, {0, 10}}},
       3,
       3,
       40 + std::sqrt(8.0) + std::sqrt(2.0) + std::sqrt(10.0)},
  };
  for (const auto& [what, lines, arc_count, face_count, length] : cases) {
    SCOPED_TRACE(what);
    const Linework before = linework_of(lines);
    const Cleaned cleaned = clean(before);
    ASSERT_TRUE(cleaned.changed());
    // Stops the test before the loop below would index past the arcs.
    ASSERT_EQ(cleaned.lines.size(), arc_count);
    EXPECT_DOUBLE_EQ(length_of(cleaned.lines), length);
    for (std::size_t arc = 0; arc < arc_count; ++arc) {
      // sources gives, for each cleaned arc, the index of the arc it was cut from.
      EXPECT_EQ(cleaned.lines.heads()[arc].user_id, before.heads()[cleaned.sources[arc]].user_id);
    }
    const auto faces = find_faces(cleaned.lines, {});
    ASSERT_TRUE(faces) << faces.error().place.x << "," << faces.error().place.y;
    EXPECT_EQ(faces->count, face_count);
  }
}

TEST(Cleaning, WhatNeedsNoneIsLeftAsItIs) {
  Line lake = rectangle(2, 2, 4, 4);
  std::ranges::reverse(lake);
  // Nothing is snapped: the last square lies a rounding away from its neighbour.
  const Linework before = linework_of({rectangle(0, 0, 10, 10),
                                       lake,
                                       {{0, 0}, {0, 0}, {-3, 0}, {0, -3}, {0, 0}},
                                       {{5, 5}},
                                       rectangle(10 + 0x1p-49, 0, 12, 2)});
  const Cleaned cleaned = clean(before);
  EXPECT_FALSE(cleaned.changed());
  ASSERT_EQ(cleaned.lines.size(), before.size());
  for (std::size_t arc = 0; arc < before.size(); ++arc) {
    EXPECT_THAT(cleaned.lines.points(arc), testing::ElementsAreArray(before.points(arc)));
  }
}

// The first ring is cut at (1,1). Its pieces keep 7 at the start and 8 at the finish, and the new
// ends between them get 0. The second ring starts at that corner, so it stays whole and keeps both
// numbers.
TEST(Cleaning, PiecesKeepTheNodesOfTheirArcsEndsOnly) {
  const Cleaned cleaned = clean(linework_of({rectangle(0, 0, 1, 1), rectangle(1, 1, 2, 2)}));
  ASSERT_EQ(cleaned.lines.size(), 3U);
  const auto heads = cleaned.lines.heads();
  EXPECT_EQ(std::tuple(heads[0].from_node, heads[0].to_node), std::tuple(7, 0));
  EXPECT_EQ(std::tuple(heads[1].from_node, heads[1].to_node), std::tuple(0, 8));
  EXPECT_EQ(std::tuple(heads[2].from_node, heads[2].to_node), std::tuple(7, 8));
}

// None of these pairs shares a vertex or a collinear stretch, so clean() has nowhere to cut. In
// the last case the rise of 2^-50 over four units is enough to make the two lines no longer
// collinear.
TEST(Cleaning, ArcsThatMeetAwayFromAVertexAreLeftForTheBuildToRefuse) {
  const struct {
    const char* what;
    std::vector<Line> lines;
    Point place;
  } cases[] = {
      {"crossing", {rectangle(0, 0, 4, 4), {{-1, 2.5}, {1, 2.5}}}, {0, 2.5}},
      {"crossing at a vertex of one", {{{0, 0}, {2, 2}, {4, 4}}, {{0, 4}, {4, 0}}}, {2, 2}},
      {"ending on a segment", {{{0, 0}, {4, 0}}, {{2, 0}, {2, 3}}}, {2, 0}},
      {"running a rounding away from along a segment",
       {{{0, 0}, {4, 0}}, {{2, 0}, {6, 0x1p-50}}},
       {2, 0}},
  };
  for (const auto& [what, lines, place] : cases) {
    SCOPED_TRACE(what);
    const auto faces = find_faces(clean(linework_of(lines)).lines, {});
    ASSERT_FALSE(faces);
    EXPECT_EQ(faces.error().place, place);
  }
}

}  // namespace
}  // namespace zor::topology
