// Whole numbers spelled in decimal straight into their place, two digits at a time, or eight at a
// time in a word: for the fixed-width fields of the formats, where most values are short and many.
// A word holds its first character in its lowest byte, as `load` and `store` of support/bytes.h
// give it with `std::endian::little`.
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

/// `value` < 10^8 as eight digits, leading zeros too, in a word.
[[nodiscard]] constexpr std::uint64_t eight_digits_of(std::uint32_t value) {
  // Four digits in each half, then two in each quarter, then one in each byte; the products stay
  // inside their lanes, and what a shift brings in from the lane above is masked off.
  const std::uint64_t fours = value / 10000 | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007FU;
  const std::uint64_t twos = hundreds | (fours - hundreds * 100) << 16;
  const std::uint64_t tens = (twos * 103 >> 10) & 0x000F000F000F000FU;
  const std::uint64_t ones = tens | (twos - tens * 10) << 8;
  return ones + 0x3030303030303030U;
}

/// Whether all eight characters of `word` are digits.
[[nodiscard]] constexpr bool are_eight_digits(std::uint64_t word) {
  // Each byte must be 0x3n, and stay so with 6 added; a carry out of a byte comes only from a
  // byte that fails the first test.
  return ((word & 0xF0F0F0F0F0F0F0F0U) |
          (((word + 0x0606060606060606U) & 0xF0F0F0F0F0F0F0F0U) >> 4)) == 0x3333333333333333U;
}

/// The number that the eight digits of `word` spell.
[[nodiscard]] constexpr std::uint32_t eight_digits_value(std::uint64_t word) {
  word -= 0x3030303030303030U;
  word = word * 10 + (word >> 8);  // each pair in the low byte of its quarter
  word = ((word & 0x000000FF000000FFU) * (100 + (std::uint64_t{1000000} << 32)) +
          ((word >> 16) & 0x000000FF000000FFU) * (1 + (std::uint64_t{10000} << 32))) >>
         32;
  return static_cast<std::uint32_t>(word);
}

}  // namespace zor
