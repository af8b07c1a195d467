// Whole numbers spelled in decimal straight into their place, two digits at a time: for the
// fixed-width fields of the formats, where most values are short and many.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace zor {

/// 10^0 to 10^19, the powers of ten below 2^64.
inline constexpr auto whole_powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

/// "00" to "99".
inline constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

/// The digits that `put_digits_before` writes for `value`: none for 0.
[[nodiscard]] constexpr std::size_t decimal_digits(std::uint64_t value) {
  // 1233 / 4096 is just above log10(2), so this is the digits of 2^(bit width - 1), or one less.
  const std::size_t guess = (static_cast<std::size_t>(std::bit_width(value)) * 1233) >> 12;
  return guess + (value >= whole_powers_of_ten[guess] ? 1 : 0);
}

/// The magnitude of a whole number, that of the least one too.
[[nodiscard]] constexpr std::uint64_t magnitude_of(std::int64_t number) {
  const auto bits = static_cast<std::uint64_t>(number);
  return number < 0 ? 0 - bits : bits;
}

/// Writes the digits of `value`, none for 0, to the left of `end`, and returns the first.
constexpr char* put_digits_before(char* end, std::uint64_t value) {
  for (; value >= 10; value /= 100) {
    end -= 2;
    end[0] = digit_pairs[2 * (value % 100)];
    end[1] = digit_pairs[2 * (value % 100) + 1];
  }
  if (value > 0) *--end = static_cast<char>('0' + value);
  return end;
}

}  // namespace zor
