/*
 * Checks that ERAND repeats its sequence for a seed, stays within 0 to 1 and spreads evenly.
 */
#include "platform/vkbase/random_numbers.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace zor {
namespace {

std::vector<double> numbers_after(std::int32_t seed) {
  // A positive seed restarts the shared sequence and returns 0 itself; the numbers come from the
  // calls with 0 that follow.
  EXPECT_EQ(ERAND(seed), 0);
  std::vector<double> numbers;
  for (int i = 0; i < 1000; ++i)
    numbers.push_back(ERAND(0));
  return numbers;
}

TEST(RandomNumbers, ASeedRepeatsItsSequenceWithinZeroToOne) {
  const auto first = numbers_after(31);
  EXPECT_EQ(numbers_after(31), first);
  EXPECT_NE(numbers_after(32), first);
  double sum = 0;
  for (const double n : first) {
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 1);
    sum += n;
  }
  EXPECT_NEAR(sum / 1000, 0.5, 0.05);
  EXPECT_GT(std::set<double>(first.begin(), first.end()).size(), 990U);
  // A seed of 0 or below is no seed: the sequence goes on.
  (void)numbers_after(31);
  const double next = ERAND(-4);
  EXPECT_EQ(numbers_after(31).front(), first.front());
  // Had -4 restarted the sequence, this could not tell by itself which seed was used, but it must
  // not be that of 31.
  EXPECT_NE(next, first.front());
}

}  // namespace
}  // namespace zor
