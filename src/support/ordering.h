// Whole numbers that sort as the values they stand for, and a stable sort by such numbers.
//
//   std::vector<Entry> spare;
//   stable_radix_sort<8>(std::span(entries), spare, [](const Entry& e) { return e.key; }, 32);
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace zor {

/// The bits of `number` as an unsigned number in the order of the numbers: a negative one has
/// all its bits turned over, the others only the sign; 0 and -0 are one number.
[[nodiscard]] inline std::uint64_t ordered_bits(double number) {
  constexpr std::uint64_t sign = std::uint64_t{1} << 63;
  const auto bits = std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number);
  return (bits & sign) != 0 ? ~bits : bits | sign;
}

[[nodiscard]] inline std::uint32_t ordered_bits(float number) {
  constexpr std::uint32_t sign = std::uint32_t{1} << 31;
  const auto bits = std::bit_cast<std::uint32_t>(number == 0 ? 0.0F : number);
  return (bits & sign) != 0 ? ~bits : bits | sign;
}

/// Sorts `items` by the whole number that `key_of` gives each, below 2 to the `key_bits`, equal
/// keys in the order they came: `DigitBits` of the key at a time from the lowest, with `spare`
/// as room for the items. There are no comparisons whose outcome the processor could not
/// foresee; a digit that every item shares costs one count and no move.
template <unsigned DigitBits, class T, class KeyOf>
void stable_radix_sort(std::span<T> items, std::vector<T>& spare, const KeyOf& key_of,
                       unsigned key_bits) {
  constexpr std::size_t digit_count = std::size_t{1} << DigitBits;
  constexpr std::uint64_t digit_mask = digit_count - 1;
  if (spare.size() < items.size()) spare.assign(items.begin(), items.end());
  std::span<T> from = items;
  std::span<T> to = std::span(spare).first(items.size());
  for (unsigned shift = 0; shift < key_bits; shift += DigitBits) {
    const auto digit = [&](const T& item) {
      return static_cast<std::size_t>((static_cast<std::uint64_t>(key_of(item)) >> shift) &
                                      digit_mask);
    };
    std::array<std::size_t, digit_count> starts{};
    for (const T& item : from)
      ++starts[digit(item)];
    if (std::ranges::find(starts, from.size()) != starts.end()) continue;
    std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
    for (const T& item : from)
      to[starts[digit(item)]++] = item;
    std::swap(from, to);
  }
  if (from.data() != items.data()) std::ranges::copy(from, items.begin());
}

}  // namespace zor
