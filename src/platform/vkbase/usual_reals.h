// The real fields that this system writes, read and written eight characters at a time: blanks, a
// minus, at most eight whole digits, the point and at most eight decimals. Inline, so that a
// caller with a fixed layout has its shifts and masks worked out once, when it is compiled.
// `read_real_field` and `put_real_field` of record_format.h try these first and otherwise take the
// slow road, which gives the same bytes and values.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "support/bytes.h"
#include "support/decimal_digits.h"

namespace zor::usual_reals {

/// The powers of ten that a double holds exactly.
inline constexpr auto powers_of_ten = [] {
  std::array<double, 23> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();

/// So many digits make a whole number that a double holds exactly.
inline constexpr std::size_t exact_digits = 15;

/// The most whole digits and decimals of the usual field.
inline constexpr std::size_t usual_digits = 8;

/// `size` times ten to the `decimals`, correctly rounded, if one multiplication decides that.
[[nodiscard, gnu::always_inline]] inline std::optional<std::uint64_t> scaled_quickly(
    double size, std::size_t decimals) {
  if (decimals >= powers_of_ten.size()) return std::nullopt;
  const double scaled = size * powers_of_ten[decimals];
  if (!(scaled < powers_of_ten[exact_digits])) return std::nullopt;
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  // Rounding the product can carry it onto a half, but never across one.
  if (fraction == 0.5) return std::nullopt;
  return whole + (fraction > 0.5 ? 1 : 0);
}

/// Every byte of a word `c`.
[[nodiscard]] constexpr std::uint64_t every_byte(char c) {
  return 0x0101010101010101U * static_cast<unsigned char>(c);
}

/// The low `count` bytes of a word, for `count` up to 8.
[[nodiscard]] constexpr std::uint64_t low_bytes(std::size_t count) {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

/// Whether `field` is a usual field with the point where `decimals` puts it, and then its value in
/// `value`; any other field may still be a number. The answer and the value come apart, since an
/// optional number that two roads make goes through memory, which costs more than reading it.
[[nodiscard, gnu::always_inline]] inline bool read_usual_real(std::string_view field,
                                                              std::size_t decimals, double& value) {
  const std::size_t size = field.size();
  if (size < 8 || decimals > usual_digits || size <= decimals) return false;
  const std::size_t point = size - decimals - 1;
  if (point > usual_digits || field[point] != '.') return false;

  // What stands before the point, right-aligned behind blanks.
  const std::size_t filled = 8 - point;
  std::uint64_t whole = every_byte(' ');
  if (point > 0) {
    whole = load<std::uint64_t>(field.data(), std::endian::little) << (8 * filled) |
            (whole & low_bytes(filled));
  }
  const auto blanks = static_cast<std::size_t>(std::countr_zero(whole ^ every_byte(' '))) / 8;
  const bool negative = blanks < 8 && static_cast<char>(whole >> (8 * blanks)) == '-';
  const std::size_t not_digits = blanks + (negative ? 1 : 0);
  whole = (whole & ~low_bytes(not_digits)) | (every_byte('0') & low_bytes(not_digits));
  // The decimals, right-aligned behind zeros.
  const std::uint64_t before_decimals = low_bytes(8 - decimals);
  const std::uint64_t fraction =
      (load<std::uint64_t>(field.data() + size - 8, std::endian::little) & ~before_decimals) |
      (every_byte('0') & before_decimals);
  const std::size_t digits = 8 - not_digits + decimals;
  if (!are_eight_digits(whole) || !are_eight_digits(fraction) || digits == 0 ||
      digits > exact_digits) {
    return false;
  }
  const std::uint64_t mantissa =
      eight_digits_value(whole) * whole_powers_of_ten[decimals] + eight_digits_value(fraction);
  // Both operands are exact, so the quotient is the correctly rounded value.
  const double magnitude = static_cast<double>(mantissa) / powers_of_ten[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

/// Writes the whole `field` when `value` makes a usual field that fits it, and says whether it did.
[[nodiscard, gnu::always_inline]] inline bool put_usual_real(std::span<char> field, double value,
                                                             std::size_t decimals) {
  // The field is two words, built in registers: its head, what stands before the point, is the end
  // of a word of the whole digits behind blanks; its tail is the point and the decimals.
  const std::size_t size = field.size();
  if (decimals >= usual_digits || size <= decimals || size - decimals - 1 > usual_digits) {
    return false;
  }
  const std::size_t head = size - decimals - 1;
  const auto scaled = scaled_quickly(std::abs(value), decimals);
  if (!scaled) return false;
  const std::uint64_t whole = *scaled / whole_powers_of_ten[decimals];
  if (whole >= whole_powers_of_ten[usual_digits]) return false;
  const std::uint64_t fraction = *scaled - whole * whole_powers_of_ten[decimals];
  const std::size_t negative = value < 0 && *scaled > 0 ? 1 : 0;
  // Zero has its leading zero where there is room for it, and always without decimals.
  const std::size_t shown =
      whole == 0 ? (decimals == 0 || head > negative ? 1 : 0) : decimal_digits(whole);
  if (negative + shown > head) return false;

  std::uint64_t digits = eight_digits_of(static_cast<std::uint32_t>(whole)) -
                         (every_byte('0' - ' ') & low_bytes(usual_digits - shown));
  if (negative != 0) digits += std::uint64_t{'-' - ' '} << (8 * (usual_digits - 1 - shown));
  const std::uint64_t tail = '.' | eight_digits_of(static_cast<std::uint32_t>(
                                       fraction * whole_powers_of_ten[usual_digits - decimals]))
                                       << 8;
  const std::uint64_t first = head == 0 ? tail
                              : head == usual_digits
                                  ? digits
                                  : digits >> (8 * (usual_digits - head)) | tail << (8 * head);
  const std::uint64_t second = head == 0 ? 0 : tail >> (8 * (usual_digits - head));
  // Stored from the registers byte by byte where the field ends within a word: a word put on the
  // stack and read back across its parts would wait for every part.
  if (size >= 8) {
    store(field.data(), first, std::endian::little);
    for (std::size_t i = 8; i < size; ++i)
      field[i] = static_cast<char>(second >> (8 * (i - 8)));
  } else {
    for (std::size_t i = 0; i < size; ++i)
      field[i] = static_cast<char>(first >> (8 * i));
  }
  return true;
}

}  // namespace zor::usual_reals
