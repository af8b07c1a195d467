#include "display/symbols/trapezoids.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace zor::symbols {
namespace {

struct Collected {
  std::vector<std::pair<Quad, Quad>> quads;
  TrapezoidSink sink() {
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

TEST(Trapezoids, MuldivRounding) {
  EXPECT_EQ(muldiv(7, 3, 2), 10);  // 10.5 truncated
  EXPECT_EQ(muldiv(-7, 3, 2), -10);
  EXPECT_EQ(muldiv(70000, 3, 2), 105000);
  EXPECT_EQ(muldiv(70001, 3, 2), 105002);  // 105001.5 rounded away from 0
  EXPECT_EQ(muldiv(70001, -3, 2), -105002);
}

}  // namespace
}  // namespace zor::symbols
