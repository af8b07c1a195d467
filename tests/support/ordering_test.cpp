/*
 * Checks two aids for sorting by number keys. One turns floating point numbers into bits that sort
 * as the numbers do; the other is a radix sort that must keep equal keys in their order of
 * arrival. The sort is held against the standard stable sort, on random items whose seed depends
 * only on the case.
 */
#include "support/ordering.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(OrderedBits, SortAsTheNumbersDoAndMakeNoughtOne) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> rising{-inf,   -1e300, -2.5, -1.0,  -1e-300, 0.0,
                                   1e-300, 1.0,    2.5,  1e300, inf};
  for (std::size_t i = 0; i + 1 < rising.size(); ++i)
    EXPECT_LT(ordered_bits(rising[i]), ordered_bits(rising[i + 1])) << rising[i];
  constexpr float inf_f = std::numeric_limits<float>::infinity();
  const std::vector<float> rising_f{-inf_f, -3e38F, -2.5F, -1.0F, -1e-30F, 0.0F,
                                    1e-30F, 1.0F,   2.5F,  3e38F, inf_f};
  for (std::size_t i = 0; i + 1 < rising_f.size(); ++i)
    EXPECT_LT(ordered_bits(rising_f[i]), ordered_bits(rising_f[i + 1])) << rising_f[i];
  EXPECT_EQ(ordered_bits(-0.0), ordered_bits(0.0));
  EXPECT_EQ(ordered_bits(-0.0F), ordered_bits(0.0F));
}

// The arrival number makes two items with one key differ under ==, so equal keys that changed
// places show up.
struct Item {
  std::uint32_t key;
  std::size_t arrival;
  bool operator==(const Item&) const = default;
};

/// Against a stable sort, for keys of every spread: a digit that all share, few keys, wide keys.
template <unsigned DigitBits>
void check_against_stable_sort(std::uint32_t key_limit, unsigned key_bits, std::size_t count) {
  std::mt19937 random(key_limit + count);
  std::uniform_int_distribution<std::uint32_t> key(0, key_limit);
  std::vector<Item> items;
  // The low and high halves of a wide key come from separate draws. For a limit of 100000 the high
  // half is 0 or 0x10000, so a key may pass the limit but stays within 17 bits.
  for (std::size_t i = 0; i < count; ++i)
    items.push_back(
        {key(random) << 16 >> 16 | (key_limit > 0xFFFF ? key(random) & 0xFFFF0000U : 0), i});
  std::vector<Item> expected = items;
  std::ranges::stable_sort(expected, {}, &Item::key);
  std::vector<Item> spare;
  stable_radix_sort<DigitBits>(
      std::span(items), spare, [](const Item& i) { return i.key; }, key_bits);
  EXPECT_EQ(items, expected) << key_limit << " " << key_bits << " " << count;
}

TEST(StableRadixSort, GivesWhatAStableSortGives) {
  check_against_stable_sort<8>(0, 32, 100);
  check_against_stable_sort<8>(3, 32, 1000);
  check_against_stable_sort<8>(0xFFFFFFFFU, 32, 5000);
  check_against_stable_sort<11>(2047, 11, 3000);
  // Digits of 11 bits do not divide 32 evenly: the third has just 10 bits left, while 8-bit digits
  // make four full ones.
  check_against_stable_sort<11>(0xFFFFFFFFU, 32, 5000);
  check_against_stable_sort<11>(100000, 17, 0);
  check_against_stable_sort<11>(100000, 17, 1);
}

}  // namespace
}  // namespace zor
