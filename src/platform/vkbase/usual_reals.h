// The real fields that this system writes, read and written eight characters at a time: blanks, a
// minus, at most eight whole digits, the point and at most eight decimals. Each layout of width and
// decimals is an instance of its own, whose shifts and masks are worked out when it is compiled; a
// format that learns its layout as it runs takes the instance from a table.
//
//   double x = 0;
//   if (usual_reals::read_usual_real<11, 2>(record.data(), x)) ...   // "  1250.00  "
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
  // Through the signed conversion, which is one instruction: the product is below 2^63.
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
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

/// What turns the zeros before the `shown` digits of `eight_digits_of` into blanks, by `shown`.
inline constexpr auto leading_zeros_to_blanks = [] {
  std::array<std::uint64_t, usual_digits + 1> differences{};
  for (std::size_t shown = 0; shown <= usual_digits; ++shown)
    differences[shown] = every_byte('0' - ' ') & low_bytes(usual_digits - shown);
  return differences;
}();

/// Whether a field of `width` characters with `decimals` can be read as a usual field: both its
/// ends are read a word at a time.
[[nodiscard]] constexpr bool is_readable_layout(std::size_t width, std::size_t decimals) {
  return width >= 8 && decimals <= usual_digits && width > decimals &&
         width - decimals - 1 <= usual_digits;
}

/// Whether a field of `width` characters with `decimals` can be written as a usual field.
[[nodiscard]] constexpr bool is_writable_layout(std::size_t width, std::size_t decimals) {
  return decimals < usual_digits && width > decimals && width - decimals - 1 <= usual_digits;
}

/// Whether the `width` characters at `field` are a usual field with the point where `decimals`
/// puts it, and then its value in `value`; any other field may still be a number. The answer and
/// the value come apart, since an optional number that two roads make goes through memory, which
/// costs more than reading it.
template <std::size_t width, std::size_t decimals>
[[nodiscard, gnu::always_inline]] inline bool read_usual_real(const char* field, double& value) {
  static_assert(is_readable_layout(width, decimals));
  constexpr std::size_t point = width - decimals - 1;
  if (field[point] != '.') return false;

  // What stands before the point, right-aligned behind blanks.
  constexpr std::size_t filled = usual_digits - point;
  std::uint64_t whole = every_byte(' ');
  if constexpr (point > 0) {
    whole = load<std::uint64_t>(field, std::endian::little) << (8 * filled) |
            (whole & low_bytes(filled));
  }
  // The blanks end at the lowest byte that is none, where a minus may stand; 64 bits when blank.
  const unsigned blank_bits =
      static_cast<unsigned>(std::countr_zero(whole ^ every_byte(' '))) & ~7U;
  const bool negative = blank_bits < 64 && static_cast<char>(whole >> blank_bits) == '-';
  const unsigned lead_bits = blank_bits + (negative ? 8 : 0);
  const std::uint64_t lead =
      lead_bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lead_bits) - 1;
  whole = (whole & ~lead) | (every_byte('0') & lead);
  // The decimals: a few one by one, more as a word, right-aligned behind zeros.
  std::uint64_t fraction = 0;
  if constexpr (decimals <= 2) {
    bool digits = true;
    for (std::size_t i = point + 1; i < width; ++i) {
      const std::uint64_t digit = static_cast<unsigned char>(field[i]) - std::uint64_t{'0'};
      digits = digits && digit < 10;
      fraction = fraction * 10 + digit;
    }
    if (!digits || !are_eight_digits(whole)) return false;
  } else {
    constexpr std::uint64_t before_decimals = low_bytes(usual_digits - decimals);
    const std::uint64_t word =
        (load<std::uint64_t>(field + width - 8, std::endian::little) & ~before_decimals) |
        (every_byte('0') & before_decimals);
    if (!are_eight_digits(whole) || !are_eight_digits(word)) return false;
    fraction = eight_digits_value(word);
  }
  if constexpr (decimals == 0) {
    if (lead_bits >= 64) return false;  // no digit at all
  }
  if constexpr (usual_digits + decimals > exact_digits) {
    if (lead_bits < 8 * (usual_digits + decimals - exact_digits)) return false;  // inexact
  }
  const std::uint64_t mantissa =
      eight_digits_value(whole) * whole_powers_of_ten[decimals] + fraction;
  // Both operands are exact, so the quotient is the correctly rounded value.
  const double magnitude = static_cast<double>(mantissa) / powers_of_ten[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

/// As above, for a layout that is known only when the program runs.
[[nodiscard]] bool read_usual_real(std::string_view field, std::size_t decimals, double& value);

/// The `count` decimals of `fraction`, the first in the lowest byte.
template <std::size_t count>
[[nodiscard, gnu::always_inline]] inline std::uint64_t decimals_of(std::uint64_t fraction) {
  if constexpr (count == 1) {
    return '0' + fraction;
  } else if constexpr (count == 2) {
    return load<std::uint16_t>(&digit_pairs[2 * fraction], std::endian::little);
  } else {
    return eight_digits_of(
        static_cast<std::uint32_t>(fraction * whole_powers_of_ten[usual_digits - count]));
  }
}

/// A usual field as it is stored: its first eight characters, the first in the lowest byte, and
/// those after them.
struct FieldWords {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

/// The words of a usual field of `width` characters with `decimals`, from the eight characters
/// whose last stand before the point (the whole digits behind blanks and a sign) and the decimals
/// of `decimals_of`.
template <std::size_t width, std::size_t decimals>
[[nodiscard, gnu::always_inline]] inline FieldWords usual_real_words(std::uint64_t head_characters,
                                                                     std::uint64_t decimal_digits) {
  // The field is two words, built in registers: its head, what stands before the point, is the end
  // of the word of the whole digits; its tail is the point and the decimals.
  constexpr std::size_t head = width - decimals - 1;
  std::uint64_t tail = '.';
  if constexpr (decimals > 0) tail |= decimal_digits << 8;
  if constexpr (head == 0) {
    return {tail, 0};
  } else if constexpr (head == usual_digits) {
    return {head_characters, tail};
  } else {
    return {head_characters >> (8 * (usual_digits - head)) | tail << (8 * head),
            tail >> (8 * (usual_digits - head))};
  }
}

/// The words of a usual field of `width` characters with `decimals`, from the eight digits of its
/// whole part, leading zeros too, the decimals of `decimals_of` and whether it is negative; false
/// when it does not fit.
template <std::size_t width, std::size_t decimals>
[[nodiscard, gnu::always_inline]] inline bool lay_out_usual_real(std::uint64_t all_digits,
                                                                 std::uint64_t decimal_digits,
                                                                 std::size_t negative,
                                                                 FieldWords& words) {
  constexpr std::size_t head = width - decimals - 1;
  // The digits shown are those after the leading zeros of all eight; zero has its leading zero
  // where there is room for it, and always without decimals.
  const auto zeros = static_cast<std::size_t>(std::countr_zero(all_digits ^ every_byte('0'))) / 8;
  const std::size_t shown =
      zeros == usual_digits ? (decimals == 0 || head > negative ? 1 : 0) : usual_digits - zeros;
  if (negative + shown > head) return false;
  std::uint64_t digits = all_digits - leading_zeros_to_blanks[shown];
  if (negative != 0) digits += std::uint64_t{'-' - ' '} << (8 * (usual_digits - 1 - shown));
  words = usual_real_words<width, decimals>(digits, decimal_digits);
  return true;
}

/// Puts the `width` characters of `words` at `field`.
template <std::size_t width>
[[gnu::always_inline]] inline void store_usual_real(char* field, FieldWords words) {
  // Stored from the registers byte by byte where the field ends within a word: a word put on the
  // stack and read back across its parts would wait for every part.
  if constexpr (width >= 8) {
    store(field, words.first, std::endian::little);
    for (std::size_t i = 8; i < width; ++i)
      field[i] = static_cast<char>(words.second >> (8 * (i - 8)));
  } else {
    for (std::size_t i = 0; i < width; ++i)
      field[i] = static_cast<char>(words.first >> (8 * i));
  }
}

/// Writes the `width` characters at `field` when `value` makes a usual field with `decimals` that
/// fits them, and says whether it did.
template <std::size_t width, std::size_t decimals>
[[nodiscard, gnu::always_inline]] inline bool put_usual_real(char* field, double value) {
  static_assert(is_writable_layout(width, decimals));
  const auto scaled = scaled_quickly(std::abs(value), decimals);
  if (!scaled) return false;
  const std::uint64_t whole = *scaled / whole_powers_of_ten[decimals];
  if (whole >= whole_powers_of_ten[usual_digits]) return false;
  const std::uint64_t fraction = *scaled - whole * whole_powers_of_ten[decimals];
  const std::size_t negative = value < 0 && *scaled > 0 ? 1 : 0;
  FieldWords words;
  if (!lay_out_usual_real<width, decimals>(eight_digits_of(static_cast<std::uint32_t>(whole)),
                                           decimals > 0 ? decimals_of<decimals>(fraction) : 0,
                                           negative, words)) {
    return false;
  }
  store_usual_real<width>(field, words);
  return true;
}

/// As above, for a layout that is known only when the program runs.
[[nodiscard]] bool put_usual_real(std::span<char> field, double value, std::size_t decimals);

}  // namespace zor::usual_reals
