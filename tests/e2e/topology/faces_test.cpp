/*
 * Tests the exact orientation sign and find_faces, which either numbers the faces that arcs
 * enclose or reports the place where arcs meet wrongly. Hand-drawn cases fix that place and the
 * faces on either side of an arc. Two randomised tests then add arcs one at a time on a small
 * lattice and compare find_faces with a slow pairwise check built on clash. When an arc fits,
 * Euler's formula foretells the number of faces; when it does not, the arc is taken out again so
 * that later attempts start from valid linework.
 */
#include "host/topology/faces.h"

#include <array>
#include <numeric>
#include <random>

#include <gmock/gmock.h>

#include "coverages/drawing.h"
#include "host/topology/orientation.h"

namespace zor::topology {
namespace {

using namespace zor::test;

// The linework goes to find_faces as drawn, with no cleaning first, so a vertex that two arcs
// share in their middle stays there.
Linework linework_of(const std::vector<Line>& lines) {
  Linework linework;
  for (const Line& line : lines)
    linework.add({.points = line});
  return linework;
}

TEST(Orientation, IsExactWhereRoundingWouldMislead) {
  // Numbers from 0.5 up to 1 are 2^-53 apart, so each i and j gives a distinct, exact coordinate.
  // A difference such as 12 minus that coordinate is rounded to steps of 2^-49, which would make
  // up to sixteen neighbouring points look alike.
  constexpr double step = 0x1p-53;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 64; ++j) {
      const Point near{0.5 + i * step, 0.5 + j * step};
      // The line is y = x, so the sign follows from the indices alone: 1 when j > i (the point
      // lies above), -1 when j < i and 0 on the line.
      ASSERT_EQ(orientation(near, {12, 12}, {24, 24}), (j > i) - (j < i)) << i << ' ' << j;
    }
  }
}

// For arcs that run along each other, the place is where the shared stretch begins: (1,1) for the
// overlap. The bow tie shows that a single arc is also checked against itself; its first and third
// segments cross at (1,1).
TEST(Faces, ArcsMayMeetOnlyAtTheirEnds) {
  const struct {
    const char* what;
    std::vector<Line> lines;
    Point place;
  } cases[] = {
      {"crossing", {{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}}, {2, 2}},
      {"crossing a vertical", {{{2, 0}, {2, 4}}, {{0, 1}, {4, 1}}}, {2, 1}},
      {"crossing at vertices", {{{0, 0}, {2, 2}, {4, 4}}, {{0, 4}, {2, 2}, {4, 0}}}, {2, 2}},
      {"ending on a segment", {{{0, 0}, {4, 0}}, {{1, 3}, {2, 0}}}, {2, 0}},
      {"starting on a segment", {{{0, 0}, {4, 0}}, {{2, 0}, {3, -3}}}, {2, 0}},
      {"overlap", {{{0, 0}, {3, 3}}, {{1, 1}, {4, 4}}}, {1, 1}},
      {"the same twice", {{{0, 0}, {0, 3}}, {{0, 3}, {0, 0}}}, {0, 0}},
      {"bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}}, {1, 1}},
  };
  for (const auto& [what, lines, place] : cases) {
    const auto faces = find_faces(linework_of(lines), {});
    ASSERT_FALSE(faces) << what;
    EXPECT_EQ(faces.error().place, place) << what;
  }
}

/// A point twice in a row, or an arc of one point, is not a vertex of its own; an arc without
/// length lies in the face around it.
TEST(Faces, RepeatedPointsAddNoVertices) {
  const Line ring{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const Line island{{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};
  const Line ring_with_repeats{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}, {10, 0}, {0, 0}};
  const std::vector<Point> places{{1, 1}, {3, 3}, {20, 20}};

  const auto plain = find_faces(linework_of({ring, island}), places);
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->count, 3U);
  const auto [inside, on_island, beyond] =
      std::array{plain->of_places[0], plain->of_places[1], plain->of_places[2]};
  EXPECT_EQ(beyond, outside);
  EXPECT_NE(inside, outside);
  EXPECT_NE(on_island, inside);
  // The pairs are ordered before the comparison, so this says which two faces an arc separates but
  // not which is on its left.
  EXPECT_EQ(std::minmax(plain->of_arcs[0].left, plain->of_arcs[0].right),
            std::minmax(outside, inside));
  EXPECT_EQ(std::minmax(plain->of_arcs[1].left, plain->of_arcs[1].right),
            std::minmax(inside, on_island));

  const auto repeated = find_faces(linework_of({ring_with_repeats, island}), places);
  ASSERT_TRUE(repeated);
  EXPECT_EQ(repeated->count, plain->count);
  EXPECT_EQ(repeated->of_places, plain->of_places);
  // Here left and right are compared one by one, so the repeats must not swap the sides either.
  for (std::size_t arc = 0; arc < 2; ++arc) {
    EXPECT_EQ(repeated->of_arcs[arc].left, plain->of_arcs[arc].left) << arc;
    EXPECT_EQ(repeated->of_arcs[arc].right, plain->of_arcs[arc].right) << arc;
  }

  // Both arcs lie between the island and the ring, so they add no face and have the same face on
  // both sides.
  for (const Line& without_length : {Line{{6, 6}}, Line{{7, 7}, {7, 7}}}) {
    const auto with_point = find_faces(linework_of({ring, island, without_length}), places);
    ASSERT_TRUE(with_point);
    EXPECT_EQ(with_point->count, plain->count);
    EXPECT_EQ(with_point->of_places, plain->of_places);
    EXPECT_EQ(with_point->of_arcs[2].left, inside);
    EXPECT_EQ(with_point->of_arcs[2].right, inside);
  }
}

/// Whether two segments share more than an end, by trying every pair in whole numbers.
bool clash(const Line& a, const Line& b) {
  // Twice the signed area of the triangle p, q, r: positive for a left turn and zero when the
  // points lie on one line. With small whole coordinates the result is exact in a double.
  const auto turn = [](Point p, Point q, Point r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  // True strictly between the ends. For the segment (0,0)-(2,2) and the point (1,1) the turn is 0
  // and the dot product is -1 - 1 = -2; at either end the product is 0, so touching ends do not
  // count.
  const auto inside = [&](const Line& line, Point p) {
    return turn(line[0], line[1], p) == 0 &&
           (line[0].x - p.x) * (line[1].x - p.x) + (line[0].y - p.y) * (line[1].y - p.y) < 0;
  };
  // Three ways to clash: an end of one lies within the other, both are the same segment in either
  // direction, or each has its ends on opposite sides of the other. Segments that share just an
  // end give a zero turn and pass all three.
  return inside(a, b[0]) || inside(a, b[1]) || inside(b, a[0]) || inside(b, a[1]) ||
         std::ranges::is_permutation(a, b) ||
         (turn(a[0], a[1], b[0]) * turn(a[0], a[1], b[1]) < 0 &&
          turn(b[0], b[1], a[0]) * turn(b[0], b[1], a[1]) < 0);
}

/// On a small lattice nearly everything is a special case. Each segment that fits is kept, and
/// Euler's formula tells whether it must have closed a face.
TEST(Faces, AgreeWithBruteForceOnACrowdedLattice) {
  // The seed is fixed and the standard prescribes the generator's output, so a failing trial and
  // attempt come back on the next run.
  std::mt19937 random(7);
  constexpr int side = 6;
  const auto point_of = [](int index) { return Point{1.0 * (index % side), 1.0 * (index / side)}; };
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<Line> lines;
    // Each lattice point carries the label of the connected group it belongs to, at first its own
    // index.
    std::vector<int> component(side * side);
    std::iota(component.begin(), component.end(), 0);
    // With no arcs there is one face, the outside.
    std::size_t face_count = 1;
    for (int attempt = 0; attempt < 150; ++attempt) {
      const int from = static_cast<int>(random() % component.size());
      const int to = static_cast<int>(random() % component.size());
      if (from == to) continue;
      const Line line{point_of(from), point_of(to)};
      const bool fits =
          std::ranges::none_of(lines, [&](const Line& old) { return clash(old, line); });
      // The segment is added even when it clashes, because find_faces has to refuse it.
      lines.push_back(line);
      const auto faces = find_faces(linework_of(lines), {});
      ASSERT_EQ(faces.has_value(), fits) << trial << ' ' << attempt;
      if (!fits) {
        lines.pop_back();
        continue;
      }
      // Must be read before the labels are merged, after which both ends are equal. An arc within
      // one group closes a face; an arc between two groups joins them and leaves the count as it
      // was.
      const bool closes = component[from] == component[to];
      // The braces make copies. A reference to component[from] would change when that element is
      // overwritten, and the elements after it would be compared with the new label.
      std::ranges::replace(component, int{component[from]}, int{component[to]});
      ASSERT_EQ(faces->count, face_count += closes) << trial << ' ' << attempt;
      // An arc that closes no face has the same face on both sides.
      ASSERT_EQ(faces->of_arcs.back().left != faces->of_arcs.back().right, closes);
    }
  }
}

/// Arcs of several segments on a lattice: a point that two of them share is allowed only where it
/// ends both arcs, or joins two segments that follow one another along an arc. Faces are counted by
/// Euler's formula over the arcs' ends.
TEST(Faces, AgreeWithBruteForceOnArcsOfSeveralSegments) {
  struct Piece {
    Line segment;
    std::size_t arc;
    std::size_t index;
    std::array<bool, 2> ends_arc;  ///< whether each end is an end of the arc
  };
  const auto allowed = [](const Piece& a, const Piece& b) {
    if (clash(a.segment, b.segment)) return false;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        if (a.segment[i] != b.segment[j]) continue;
        // joined holds where consecutive segments of one arc meet at an inner vertex. Any other
        // shared point must be an end of the arc for both pieces, as where a closed arc returns to
        // its start.
        const bool joined = a.arc == b.arc && (a.index + 1 == b.index || b.index + 1 == a.index) &&
                            a.ends_arc[i] == b.ends_arc[j] && !a.ends_arc[i];
        if (!joined && !(a.ends_arc[i] && b.ends_arc[j])) return false;
      }
    }
    return true;
  };
  // Three points give two pieces, with ends_arc {true, false} and {false, true}; the false ones
  // are the inner vertex. The arc number has to be the index that the line will get in lines.
  const auto pieces_of = [](const Line& line, std::size_t arc) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      pieces.push_back({{line[i], line[i + 1]}, arc, i, {i == 0, i + 2 == line.size()}});
    return pieces;
  };

  std::mt19937 random(3);
  constexpr int side = 7;
  const auto point_of = [](std::uint32_t index) {
    return Point{1.0 * (index % side), 1.0 * (index / side)};
  };
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<Line> lines;
    std::vector<Piece> kept;
    for (int attempt = 0; attempt < 80; ++attempt) {
      Line line{point_of(random() % (side * side))};
      // The limit is drawn anew on each turn, so the line ends up with two to four points.
      while (line.size() < 2 + random() % 3) {
        const Point next = point_of(random() % (side * side));
        if (next != line.back()) line.push_back(next);
      }
      // About a quarter of the lines get their first point again at the end. A line of two points
      // then doubles back on itself and has to be refused.
      if (random() % 4 == 0) line.push_back(line.front());
      const std::vector<Piece> pieces = pieces_of(line, lines.size());
      bool fits = true;
      // Each new piece is checked against the later pieces of its own line and then against those
      // already kept; the first clash ends the search.
      for (std::size_t i = 0; i < pieces.size() && fits; ++i) {
        for (std::size_t j = i + 1; j < pieces.size() && fits; ++j)
          fits = allowed(pieces[i], pieces[j]);
        for (const Piece& old : kept) {
          if (!fits) break;
          fits = allowed(pieces[i], old);
        }
      }
      lines.push_back(line);
      const auto faces = find_faces(linework_of(lines), {});
      ASSERT_EQ(faces.has_value(), fits) << trial << ' ' << attempt;
      if (!fits) {
        lines.pop_back();
        continue;
      }
      kept.insert(kept.end(), pieces.begin(), pieces.end());

      // Faces = arcs - nodes + components + 1, the nodes being the arcs' ends.
      std::vector<std::uint32_t> component(side * side);
      std::iota(component.begin(), component.end(), 0U);
      std::vector<bool> is_node(side * side);
      // The inverse of point_of: (2,3) gives 3 * 7 + 2 = 23.
      const auto index_of = [](Point point) {
        return static_cast<std::uint32_t>(point.y * side + point.x);
      };
      for (const Line& arc : lines) {
        const std::uint32_t from = index_of(arc.front());
        const std::uint32_t to = index_of(arc.back());
        is_node[from] = is_node[to] = true;
        // The old label is copied because the call overwrites its element. The new one needs no
        // copy: component[to] is replaced only if it equals the old label, and then both are the
        // same.
        std::ranges::replace(component, std::uint32_t{component[from]}, component[to]);
      }
      std::vector<std::uint32_t> roots;
      // Lattice points where no arc ends are left out, or each would count as a component of its
      // own.
      for (std::uint32_t i = 0; i < component.size(); ++i) {
        if (is_node[i]) roots.push_back(component[i]);
      }
      std::ranges::sort(roots);
      const auto components =
          std::ranges::distance(roots.begin(), std::unique(roots.begin(), roots.end()));
      const auto nodes = std::ranges::count(is_node, true);
      ASSERT_EQ(faces->count, lines.size() - nodes + components + 1) << trial << ' ' << attempt;
    }
  }
}

}  // namespace
}  // namespace zor::topology
