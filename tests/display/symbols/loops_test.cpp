#include "display/symbols/loops.h"

#include <gtest/gtest.h>

namespace zor::symbols {
namespace {

using P = LoopPoint<std::int32_t>;
constexpr LoopOptions all{.dedupe = true, .close = true, .outer_first = true, .orient = true};

std::vector<P> points_of(const SimpleLoops<std::int32_t>& loops) {
  std::vector<P> out;
  for (std::size_t i = 0; i < loops.x.size(); ++i)
    out.push_back({loops.x[i], loops.y[i]});
  return out;
}

TEST(Loops, ASquareAndItsBridgedHole) {
  const P a{0, 0}, b{0, 10}, c{10, 10}, d{10, 0}, e{2, 2}, f{5, 8}, g{8, 2};
  std::vector<P> ring{a, b, c, d, a, e, f, g, e, a};
  const auto loops = LOOPSI(ring, all);
  EXPECT_EQ(loops.counts, (std::vector<int>{5, 4}));
  EXPECT_EQ(points_of(loops), (std::vector<P>{a, b, c, d, a, e, g, f, e}));
  EXPECT_EQ(loop_sum(loops, 0, true), 200);
  EXPECT_EQ(loop_sum(loops, 1, true), -36);
  EXPECT_EQ(ring, (std::vector<P>{a}));  // the bridge A E A is dropped
}

TEST(Loops, SpikesOpenRunsAndClosing) {
  std::vector<P> spike{{0, 0}, {5, 5}, {0, 0}};
  EXPECT_TRUE(LOOPSI(spike, all).counts.empty());
  EXPECT_EQ(spike, (std::vector<P>{{0, 0}}));
  std::vector<P> open{{0, 0}, {5, 5}, {9, 0}};
  EXPECT_TRUE(LOOPSI(open, all).counts.empty());
  const std::vector<P> square{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}};
  std::vector<P> closed = square;
  EXPECT_EQ(LOOPSI(closed, {.close = true}).counts, (std::vector<int>{5}));
  closed = square;
  const auto unclosed = LOOPSI(closed, {});
  EXPECT_EQ(unclosed.counts, (std::vector<int>{4}));
  EXPECT_EQ(loop_sum(unclosed, 0, false), 32);  // the closing term added
  // A doubled point: merged with dedupe, else its copy is cut out as a run too short.
  std::vector<P> doubled{{0, 0}, {0, 4}, {0, 4}, {4, 4}, {4, 0}, {0, 0}};
  EXPECT_EQ(LOOPSI(doubled, {.dedupe = true}).counts, (std::vector<int>{4}));
  doubled = {{0, 0}, {0, 4}, {0, 4}, {4, 4}, {4, 0}, {0, 0}};
  const auto kept = LOOPSI(doubled, {});
  EXPECT_EQ(points_of(kept), (std::vector<P>{{0, 0}, {0, 4}, {4, 4}, {4, 0}}));
}

TEST(Loops, OrientationHoldsAtTheLargestCoordinates) {
  // One term is 65534 x 65535, past 2^31: a 32-bit sum would turn the square round.
  const std::vector<P> square{
      {-32768, -32768}, {-32768, 32767}, {32767, 32767}, {32767, -32768}, {-32768, -32768}};
  std::vector<P> ring = square;
  const auto loops = LOOPSI(ring, all);
  EXPECT_EQ(loop_sum(loops, 0, true), 8589672450);
  EXPECT_EQ(points_of(loops), square);
}

TEST(Loops, TheOuterLoopIsTheWidestOrTallestLaterOneWinning) {
  // A tall thin loop, then a wide flat one: the later wins and comes first; counterclockwise
  // outer loops are turned round, clockwise holes too.
  std::vector<P> ring{{0, 0},  {0, 20}, {2, 20}, {2, 0}, {0, 0}, {5, 0},
                      {30, 0}, {30, 2}, {5, 2},  {5, 0}, {0, 0}};
  const auto loops = LOOPSI(ring, all);
  ASSERT_EQ(loops.counts, (std::vector<int>{5, 5}));
  EXPECT_EQ(loops.x[0], 5);
  EXPECT_GE(loop_sum(loops, 0, true), 0);
  EXPECT_LE(loop_sum(loops, 1, true), 0);
  EXPECT_EQ(loops.x[5], 0);
  std::vector<LoopPoint<float>> real{{0, 0}, {0, 1.5F}, {1.5F, 1.5F}, {1.5F, 0}, {0, 0}};
  EXPECT_EQ(LOOPSF(real, all).counts, (std::vector<int>{5}));
}

TEST(Loops, TheOuterLoopIsFoundAlsoBeyondAThousandMillion) {
  // A square from x = 1e9 is 10 wide; the later one, 11 wide, is the outer loop.
  constexpr std::int32_t far = 1000000000;
  std::vector<P> ring{{far, 0}, {far, 10}, {far + 10, 10}, {far + 10, 0}, {far, 0}, {0, 0},
                      {0, 10},  {11, 10},  {11, 0},        {0, 0},        {far, 0}};
  const auto loops = LOOPSI(ring, {.close = true, .outer_first = true});
  ASSERT_EQ(loops.counts, (std::vector<int>{5, 5}));
  EXPECT_EQ(loops.x[0], 0);
  EXPECT_EQ(loops.x[5], far);
}

}  // namespace
}  // namespace zor::symbols
