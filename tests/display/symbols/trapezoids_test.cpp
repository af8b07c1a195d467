#include "display/symbols/trapezoids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "trapezoid_reference.h"

namespace zor::symbols {
namespace {

struct Collected {
  std::vector<std::pair<Quad, Quad>> quads;
  auto sink() {
    return [this](const Quad& x, const Quad& y) { quads.emplace_back(x, y); };
  }
};

double area(const Quad& x, const Quad& y) {
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    twice += static_cast<double>(x[i]) * y[j] - static_cast<double>(x[j]) * y[i];
  }
  return std::abs(twice) / 2;
}

bool covers(const Quad& x, const Quad& y, double px, double py) {
  if (px <= x[0] || px >= x[2]) return false;
  const double t = (px - x[0]) / (x[2] - x[0]);
  const double low = y[0] + t * (y[3] - y[0]);
  const double high = y[1] + t * (y[2] - y[1]);
  return py > low && py < high;
}

TEST(Trapezoids, ASquareWithASquareHoleGivesFourStrips) {
  const std::vector<int> counts{5, 5};
  const std::vector<std::int32_t> xs{0, 0, 10, 10, 0, 3, 6, 6, 3, 3};
  const std::vector<std::int32_t> ys{0, 10, 10, 0, 0, 3, 3, 7, 7, 3};
  Collected out;
  ASSERT_EQ(trap_fill_abs(counts, xs, ys, out.sink()), TrapResult::done);
  std::vector<double> areas;
  for (const auto& [x, y] : out.quads) {
    areas.push_back(area(x, y));
    EXPECT_FALSE(covers(x, y, 4.5, 5)) << "over the hole";
  }
  std::ranges::sort(areas);
  EXPECT_EQ(areas, (std::vector<double>{9, 9, 30, 40}));
}

TEST(Trapezoids, ARectangleIsOneQuadrilateral) {
  const std::vector<int> counts{4};
  const std::vector<std::int32_t> xs{2, 2, 9, 9}, ys{1, 5, 5, 1};
  Collected out;
  ASSERT_EQ(trap_fill_abs(counts, xs, ys, out.sink()), TrapResult::done);
  ASSERT_EQ(out.quads.size(), 1U);
  EXPECT_EQ(out.quads[0].first, (Quad{2, 9, 9, 2}));
  EXPECT_EQ(out.quads[0].second, (Quad{1, 1, 5, 5}));
  // The same in the relative form, and a triangle with a vertical side meeting at its apex.
  const std::vector<std::int32_t> dx{2, 0, 7, 0}, dy{1, 4, 0, -4};
  Collected relative;
  ASSERT_EQ(trap_fill_rel(counts, dx, dy, relative.sink()), TrapResult::done);
  EXPECT_EQ(relative.quads, out.quads);
  const std::vector<int> three{3};
  const std::vector<std::int32_t> tx{0, 0, 8}, ty{0, 8, 0};
  Collected triangle;
  ASSERT_EQ(trap_fill_abs(three, tx, ty, triangle.sink()), TrapResult::done);
  ASSERT_EQ(triangle.quads.size(), 1U);
  EXPECT_EQ(triangle.quads[0].first, (Quad{0, 0, 8, 8}));
  EXPECT_EQ(triangle.quads[0].second, (Quad{0, 8, 0, 0}));
}

TEST(Trapezoids, ABowTieIsSplitAtItsCrossing) {
  const std::vector<int> counts{4};
  const std::vector<std::int32_t> xs{0, 10, 10, 0}, ys{0, 10, 0, 10};
  Collected out;
  ASSERT_EQ(trap_fill_abs(counts, xs, ys, out.sink()), TrapResult::done);
  ASSERT_EQ(out.quads.size(), 2U);
  EXPECT_EQ(out.quads[0].first, (Quad{0, 0, 5, 5}));
  EXPECT_EQ(out.quads[0].second, (Quad{0, 10, 5, 5}));
  EXPECT_EQ(out.quads[1].first, (Quad{5, 5, 10, 10}));
  EXPECT_EQ(out.quads[1].second, (Quad{5, 5, 10, 0}));
}

TEST(Trapezoids, LimitsAndDegenerateRings) {
  Collected out;
  const std::vector<int> line{3};
  const std::vector<std::int32_t> same_x{4, 4, 4}, ys{0, 5, 9};
  EXPECT_EQ(trap_fill_abs(line, same_x, ys, out.sink()), TrapResult::done);
  EXPECT_TRUE(out.quads.empty());
  const std::vector<int> huge{20001};
  const std::vector<std::int32_t> many(20001);
  EXPECT_EQ(trap_fill_abs(huge, many, many, out.sink()), TrapResult::too_many_points);
  // A comb of 40 teeth: 80 edges cross one sweep line, far more than 161 points / 8 slots.
  std::vector<std::int32_t> cx{0}, cy{0};
  for (int t = 0; t < 40; ++t) {
    cx.insert(cx.end(), {100, 100, 1, 1});
    cy.insert(cy.end(), {4 * t, 4 * t + 2, 4 * t + 2, 4 * t + 4});
  }
  const std::vector<int> comb{static_cast<int>(cx.size())};
  EXPECT_EQ(trap_fill_abs(comb, cx, cy, out.sink()), TrapResult::out_of_room);
}

struct Rings {
  std::vector<int> counts;
  std::vector<std::int32_t> xs, ys;
};

Rings from_points(std::vector<int> counts,
                  std::initializer_list<std::array<std::int32_t, 2>> points) {
  Rings r{std::move(counts), {}, {}};
  for (const auto& [x, y] : points) {
    r.xs.push_back(x);
    r.ys.push_back(y);
  }
  return r;
}

/// A long strip of 20000 points: its call leaves a pool and an active list far larger than the
/// small calls below have room for.
void fill_a_large_polygon() {
  Rings strip{{20000}, {}, {}};
  for (int i = 0; i < 20000; ++i) {
    strip.xs.push_back(i < 10000 ? i : 19999 - i);
    strip.ys.push_back(i < 10000 ? 0 : 10);
  }
  ASSERT_EQ(trap_fill_abs(strip.counts, strip.xs, strip.ys, [](const Quad&, const Quad&) {}),
            TrapResult::done);
}

TEST(Trapezoids, EveryCallEnds) {
  // Two triangles, (0, 4) (5, 3) (2, 6) and (4, 3) (5, 4) (5, 0), and a ring of one x that adds
  // no edge, only room for cuts. At x = 4 the edges to (5, 4), (5, 3) from (2, 6), and (5, 3)
  // from (0, 4) lie in that order, but at x = 5 the first ends above the others. The first two
  // cross at (4.5, 3.5), rounded onto the stop: the middle edge's end moves up to (5, 4). Turned
  // so, that edge meets the upper one at (50/7, 18/7), snapped back onto the stop at (5, 3): its
  // end moves back down, and the two cuts would follow each other for ever without taking any
  // room: the sweep stops as out of room. Only the strip from x = 0 to x = 2 has come out.
  Rings knot = from_points({3, 3}, {{0, 4}, {5, 3}, {2, 6}, {4, 3}, {5, 4}, {5, 0}});
  knot.counts.push_back(16);
  for (std::int32_t y = 0; y < 16; ++y) {
    knot.xs.push_back(9);
    knot.ys.push_back(y);
  }
  // Fourteen edges start at x = 0, more than the 7 active edges 55 points have room for; with
  // the room that a larger call leaves, the sweep goes on and meets a knot like the one above.
  const Rings crowded = from_points(
      {16, 15, 5, 19},
      {{6, 8}, {0, 4}, {6, 2}, {5, 0}, {8, 6}, {0, 2}, {6, 2}, {0, 4}, {5, 3}, {7, 2}, {8, 5},
       {6, 8}, {6, 5}, {5, 2}, {5, 6}, {6, 8}, {1, 7}, {7, 6}, {2, 6}, {5, 3}, {5, 4}, {0, 4},
       {8, 7}, {0, 1}, {2, 3}, {2, 3}, {7, 4}, {1, 5}, {3, 5}, {7, 0}, {1, 7}, {1, 2}, {7, 2},
       {8, 0}, {2, 7}, {1, 2}, {6, 0}, {2, 3}, {3, 7}, {6, 1}, {4, 2}, {1, 0}, {4, 1}, {0, 7},
       {0, 8}, {2, 5}, {0, 2}, {3, 8}, {7, 0}, {8, 6}, {7, 3}, {5, 3}, {1, 8}, {3, 1}, {6, 0}});
  // Two edges from x = 8 cross at (9.64, 8.18), rounded onto their right ends at x = 10: the
  // lower one's end moves down to (10, 8), where the upper one ends, and the two close one
  // triangle.
  const Rings bend = from_points({4}, {{8, 0}, {10, 10}, {10, 8}, {8, 9}});
  using Quads = std::vector<std::pair<Quad, Quad>>;
  const struct {
    const char* name;
    const Rings& rings;
    TrapResult result;
    Quads quads;
    /// What comes out once a larger call has left its room; nothing to compare where that room
    /// lets the sweep go further before it ends.
    std::optional<Quads> quads_after_larger;
  } cases[] = {
      {"knot of end moves",
       knot,
       TrapResult::out_of_room,
       {{{0, 0, 2, 2}, {4, 4, 6, 4}}},
       Quads{{{0, 0, 2, 2}, {4, 4, 6, 4}}}},
      {"crowded start", crowded, TrapResult::out_of_room, {}, std::nullopt},
      {"one end move",
       bend,
       TrapResult::done,
       {{{8, 8, 10, 10}, {0, 9, 8, 8}}},
       Quads{{{8, 8, 10, 10}, {0, 9, 8, 8}}}},
  };
  for (const bool after_larger : {false, true}) {
    if (after_larger) fill_a_large_polygon();
    for (const auto& c : cases) {
      const char* when = after_larger ? ", after a larger call" : "";
      Collected out;
      EXPECT_EQ(trap_fill_abs(c.rings.counts, c.rings.xs, c.rings.ys, out.sink()), c.result)
          << c.name << when;
      if (!after_larger) {
        EXPECT_EQ(out.quads, c.quads) << c.name;
      } else if (c.quads_after_larger) {
        EXPECT_EQ(out.quads, *c.quads_after_larger) << c.name << when;
      }
    }
  }
}

/// Random rings of `points` in all over a square of `side` units at `origin`: on a small square
/// most points repeat, most edges cross and many are horizontal or vertical.
Rings random_rings(std::mt19937& random, int points, std::int32_t side, std::int32_t origin) {
  Rings r;
  std::uniform_int_distribution<std::int32_t> coordinate(origin, origin + side);
  std::uniform_int_distribution<int> ring_size(2, std::max(points, 2));
  for (int left = points; left > 0;) {
    const int n = std::min(left, ring_size(random));
    r.counts.push_back(n);
    for (int i = 0; i < n; ++i) {
      const std::int32_t x = coordinate(random), y = coordinate(random);
      // A third of the steps keep one coordinate of the point before.
      const bool keep = i > 0 && random() % 3 == 0;
      r.xs.push_back(keep && random() % 2 == 0 ? r.xs.back() : x);
      r.ys.push_back(keep && random() % 2 == 1 ? r.ys.back() : y);
    }
    left -= n;
  }
  return r;
}

/// A wavy star with round holes in rows, as a map's large areas come: long runs of stops between
/// the same edges, many edges active at once.
Rings star_with_holes(std::mt19937& random, int points, double radius) {
  Rings r;
  const int holes = points / 300;
  const auto ring = [&r](int n, double cx, double cy, double size, double wave, int turn) {
    for (int i = 0; i < n; ++i) {
      const double a = turn * 2 * M_PI * i / n;
      const double at = size + wave * std::sin(23 * a);
      r.xs.push_back(static_cast<std::int32_t>(std::lround(cx + at * std::cos(a))));
      r.ys.push_back(static_cast<std::int32_t>(std::lround(cy + at * std::sin(a))));
    }
    r.counts.push_back(n);
  };
  std::uniform_real_distribution<double> place(-0.5 * radius, 0.5 * radius);
  ring(points - holes * 60, 0, 0, radius, radius / 10, -1);
  for (int h = 0; h < holes; ++h)
    ring(60, place(random), place(random), radius / 20, 0, 1);
  return r;
}

TEST(Trapezoids, TheSameTrapezoidsAsTheSweepBeforeIt) {
  std::mt19937 random(43);
  using Quads = std::vector<std::pair<Quad, Quad>>;
  const auto compare = [](const Rings& r, const std::string& what) {
    Quads present, before;
    const TrapResult result = trap_fill_abs(
        r.counts, r.xs, r.ys, [&](const Quad& x, const Quad& y) { present.emplace_back(x, y); });
    const TrapResult expected = reference::trap_fill_abs(
        r.counts, r.xs, r.ys, [&](const Quad& x, const Quad& y) { before.emplace_back(x, y); });
    EXPECT_EQ(result, expected) << what;
    EXPECT_EQ(present, before) << what;
  };
  // Both sweeps keep the room of their largest call so far, which decides where a crowded one
  // stops: a call of the largest size gives both the same.
  const Rings largest = star_with_holes(random, most_absolute_points, 30000);
  compare(largest, "the largest star");
  // Sides below 2^15 take the integer quotient, larger ones the rounded double one, and the
  // largest make slope products that doubles cannot hold exactly.
  const std::int32_t sides[] = {6, 20, 300, 40000, 1 << 24, 2000000000};
  for (int round = 0; round < 4000 && !::testing::Test::HasFailure(); ++round) {
    const std::int32_t side = sides[round % std::size(sides)];
    const std::int32_t origin = side > (1 << 30) ? -side / 2 - 5 : -side / 3;
    const int points = round % 500 == 0 ? 2000 : 3 + static_cast<int>(random() % 120);
    compare(random_rings(random, points, side, origin),
            "random rings " + std::to_string(round) + " of side " + std::to_string(side));
  }
  for (int round = 0; round < 12 && !::testing::Test::HasFailure(); ++round) {
    compare(star_with_holes(random, 2000 + 450 * round, 5000.0 + 2000.0 * round),
            "star " + std::to_string(round));
  }
}

TEST(Trapezoids, MuldivRounding) {
  EXPECT_EQ(muldiv(7, 3, 2), 10);  // 10.5 truncated
  EXPECT_EQ(muldiv(-7, 3, 2), -10);
  EXPECT_EQ(muldiv(70000, 3, 2), 105000);
  EXPECT_EQ(muldiv(70001, 3, 2), 105002);  // 105001.5 rounded away from 0
  EXPECT_EQ(muldiv(70001, -3, 2), -105002);
}

}  // namespace
}  // namespace zor::symbols
