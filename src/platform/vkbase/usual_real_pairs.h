// Two usual real fields side by side, as a point's x and y stand in a record, written or read in
// one pass: the digits, the checks and the arithmetic of both values share the lanes of one SSE2
// register, which every x86-64 processor has. Each field is written and read as `put_usual_real`
// and `read_usual_real` take it alone.
//
//   if (!usual_reals::put_usual_real_pair<11, 2>(record.data(), x, y)) {
//     ...each field on its own, by the roads that take every value...
//   }
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/vkbase/usual_reals.h"

namespace zor::usual_reals {

/// The eight digits of each value below 10^8 in the 32-bit lanes 0 and 1 of `values`, leading
/// zeros too: the first value's in the low eight bytes, the first digit lowest, as
/// `eight_digits_of` gives them.
[[nodiscard, gnu::always_inline]] inline __m128i eight_digits_of_both(__m128i values) {
  // Each value into halves of four digits, by a multiplication that divides by 10^4 exactly below
  // 2^32, then each half spread over four 16-bit lanes.
  const __m128i wide = _mm_unpacklo_epi32(values, _mm_setzero_si128());
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(wide, _mm_set1_epi64x(3518437209)), 45);
  const __m128i low = _mm_sub_epi32(wide, _mm_mul_epu32(high, _mm_set1_epi64x(10000)));
  const __m128i halves = _mm_or_si128(high, _mm_slli_epi64(low, 32));
  const auto four_digits_each = [](__m128i pair) {
    // The lanes hold v / 1000, v / 100, v / 10 and v, each by a multiplication that is exact below
    // 10^4; a digit is its lane less ten times the lane before.
    const __m128i spread = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pair, _MM_SHUFFLE(2, 2, 0, 0)),
                                               _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i reciprocals = _mm_setr_epi16(8389, 5243, -13107, 0, 8389, 5243, -13107, 0);
    const __m128i shifts = _mm_setr_epi16(1 << 9, 1 << 13, 1 << 13, 0, 1 << 9, 1 << 13, 1 << 13, 0);
    const __m128i last = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i quotients = _mm_add_epi16(
        _mm_mulhi_epu16(_mm_mulhi_epu16(spread, reciprocals), shifts), _mm_and_si128(spread, last));
    return _mm_sub_epi16(quotients,
                         _mm_mullo_epi16(_mm_slli_epi64(quotients, 16), _mm_set1_epi16(10)));
  };
  const __m128i digits = _mm_packus_epi16(four_digits_each(_mm_unpacklo_epi32(halves, halves)),
                                          four_digits_each(_mm_unpackhi_epi32(halves, halves)));
  return _mm_or_si128(digits, _mm_set1_epi8('0'));
}

/// The eight characters of each whole part whose last stand before the point: `digits`, as
/// `eight_digits_of_both` gives them, with the leading zeros blank but the last digit, and a minus
/// before the first digit shown in the 64-bit lanes that are all ones in `negative`. Clears `fits`
/// where a part needs more than `head` characters.
template <std::size_t head>
[[nodiscard, gnu::always_inline]] inline __m128i heads_of_both(__m128i digits, __m128i negative,
                                                               bool& fits) {
  static_assert(head > 0 && head <= usual_digits);
  // A lane's lowest byte that is no '0' ends its leading zeros; the last digit is never one of
  // them. Below the lowest bit set lie all the bits of those bytes, and of each only they keep
  // their high bit.
  const __m128i others = _mm_or_si128(_mm_xor_si128(digits, _mm_set1_epi8('0')),
                                      _mm_set1_epi64x(std::int64_t{1} << 56));
  const __m128i lowest = _mm_and_si128(others, _mm_sub_epi64(_mm_setzero_si128(), others));
  const __m128i leading = _mm_and_si128(_mm_sub_epi64(lowest, _mm_set1_epi64x(1)),
                                        _mm_set1_epi8(static_cast<char>(0x80)));
  // The sign takes the last of the blanks. A field needs a blank at the place before its head,
  // and one more where it has a sign.
  const __m128i last_leading = _mm_andnot_si128(_mm_srli_epi64(leading, 8), leading);
  const __m128i signs =
      _mm_and_si128(_mm_and_si128(last_leading, negative), _mm_set1_epi8(static_cast<char>(0x80)));
  constexpr auto high_bit_of_byte = [](std::size_t place) {
    return static_cast<std::int64_t>(std::uint64_t{0x80} << (8 * place));
  };
  const __m128i unsigned_needs =
      _mm_set1_epi64x(head < usual_digits ? high_bit_of_byte(usual_digits - 1 - head) : 0);
  const __m128i signed_needs = _mm_set1_epi64x(high_bit_of_byte(usual_digits - head));
  const __m128i needed = _mm_or_si128(_mm_andnot_si128(negative, unsigned_needs),
                                      _mm_and_si128(negative, signed_needs));
  fits = _mm_movemask_epi8(_mm_andnot_si128(leading, needed)) == 0;
  // A blank is a '0' less 0x10, a minus a blank and 0x0D.
  const __m128i blanked = _mm_sub_epi8(digits, _mm_srli_epi64(leading, 3));
  return _mm_add_epi8(blanked,
                      _mm_and_si128(_mm_cmpeq_epi8(signs, _mm_set1_epi8(static_cast<char>(0x80))),
                                    _mm_set1_epi8('-' - ' ')));
}

/// Writes `first` into the `width` characters at `fields` and `second` into the `width` after
/// them, when both make usual fields with `decimals` that fit, and says whether it did; otherwise
/// it writes nothing. The fields have at least one place before the point.
template <std::size_t width, std::size_t decimals>
[[nodiscard, gnu::always_inline]] inline bool put_usual_real_pair(char* fields, double first,
                                                                  double second) {
  static_assert(is_writable_layout(width, decimals));
  constexpr std::size_t head = width - decimals - 1;
  const __m128d values = _mm_set_pd(second, first);
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d power = _mm_set1_pd(powers_of_ten[decimals]);
  const __m128d scaled = _mm_mul_pd(_mm_andnot_pd(sign, values), power);
  // Below 2^52, adding 2^52 rounds to a whole number. Where that meets a half, or the whole part
  // has more than eight digits, the field is left to the road that decides each case.
  const __m128d unit = _mm_set1_pd(0x1p52);
  const __m128d rounded = _mm_sub_pd(_mm_add_pd(scaled, unit), unit);
  const __m128d halves =
      _mm_cmpeq_pd(_mm_andnot_pd(sign, _mm_sub_pd(scaled, rounded)), _mm_set1_pd(0.5));
  const __m128d fitting =
      _mm_cmplt_pd(rounded, _mm_set1_pd(powers_of_ten[usual_digits + decimals]));
  if (_mm_movemask_pd(_mm_andnot_pd(halves, fitting)) != 3) return false;
  const __m128i negative = _mm_castpd_si128(
      _mm_and_pd(_mm_cmplt_pd(values, _mm_setzero_pd()), _mm_cmpgt_pd(rounded, _mm_setzero_pd())));

  // The quotient by 10^decimals is correctly rounded and stays below the next whole number, so
  // it truncates to the whole part; the fraction is exact.
  const __m128i whole = _mm_cvttpd_epi32(_mm_div_pd(rounded, power));
  bool fits = true;
  const __m128i heads = heads_of_both<head>(eight_digits_of_both(whole), negative, fits);
  if (!fits) return false;
  const __m128d fraction = _mm_sub_pd(rounded, _mm_mul_pd(_mm_cvtepi32_pd(whole), power));
  std::uint64_t first_decimals = 0;
  std::uint64_t second_decimals = 0;
  if constexpr (decimals > 2) {
    const __m128i decimal_digits = eight_digits_of_both(_mm_cvttpd_epi32(
        _mm_mul_pd(fraction, _mm_set1_pd(powers_of_ten[usual_digits - decimals]))));
    first_decimals = static_cast<std::uint64_t>(_mm_cvtsi128_si64(decimal_digits));
    second_decimals = static_cast<std::uint64_t>(
        _mm_cvtsi128_si64(_mm_unpackhi_epi64(decimal_digits, decimal_digits)));
  } else if constexpr (decimals > 0) {
    const __m128i fractions = _mm_cvttpd_epi32(fraction);
    first_decimals =
        decimals_of<decimals>(static_cast<std::uint32_t>(_mm_cvtsi128_si32(fractions)));
    second_decimals = decimals_of<decimals>(
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(fractions, 32))));
  }
  store_usual_real<width>(
      fields, usual_real_words<width, decimals>(
                  static_cast<std::uint64_t>(_mm_cvtsi128_si64(heads)), first_decimals));
  store_usual_real<width>(
      fields + width,
      usual_real_words<width, decimals>(
          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(heads, heads))),
          second_decimals));
  return true;
}

/// Writes `first` right-justified into the `width` characters at `fields` and `second` into the
/// `width` after them, as `put_integer_field` writes each into blanks, when both have at most
/// `width` digits, and says whether it did; otherwise it writes nothing.
template <std::size_t width>
[[nodiscard, gnu::always_inline]] inline bool put_whole_pair(char* fields, std::uint32_t first,
                                                             std::uint32_t second) {
  static_assert(width >= 4 && width <= usual_digits);
  // The digits of both values come as the whole parts of reals do, and fit as those do with
  // `width` places before the point.
  if (std::max(first, second) >= whole_powers_of_ten[usual_digits]) return false;
  const __m128i values =
      _mm_set_epi32(0, 0, static_cast<std::int32_t>(second), static_cast<std::int32_t>(first));
  bool fits = true;
  const __m128i heads =
      heads_of_both<width>(eight_digits_of_both(values), _mm_setzero_si128(), fits);
  if (!fits) return false;
  // Each field is the end of its lane. The two fields are two words, the first eight characters
  // and the last eight, which overlap where the fields are shorter.
  constexpr unsigned dropped = 8 * (usual_digits - width);
  const auto head = static_cast<std::uint64_t>(_mm_cvtsi128_si64(heads)) >> dropped;
  const auto tail =
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(heads, heads))) >> dropped;
  if constexpr (width == usual_digits) {
    store(fields, head, std::endian::little);
    store(fields + width, tail, std::endian::little);
  } else {
    store(fields, head | tail << (8 * width), std::endian::little);
    store(fields + 2 * width - 8, head >> (8 * (2 * width - 8)) | tail << dropped,
          std::endian::little);
  }
  return true;
}

/// The numbers that the eight digits of each 64-bit lane of `first` and then of `second` spell,
/// each digit a byte from 0 to 9 and the first the lowest, in the four 32-bit lanes.
[[nodiscard, gnu::always_inline]] inline __m128i eight_digits_values(__m128i first,
                                                                     __m128i second) {
  // Pairs of digits in 16-bit lanes, fours in 32-bit lanes, and then, packed into 16-bit lanes
  // again, eights.
  const auto fours_of = [](__m128i digits) {
    const __m128i pairs = _mm_add_epi16(
        _mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
        _mm_srli_epi16(digits, 8));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
  };
  return _mm_madd_epi16(_mm_packs_epi32(fours_of(first), fours_of(second)),
                        _mm_set1_epi32(10000 | 1 << 16));
}

/// Whether every byte of `digits` is a digit's value, from 0 to 9.
[[nodiscard, gnu::always_inline]] inline bool are_digit_values(__m128i digits) {
  const __m128i nine = _mm_set1_epi8(9);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)) == 0xFFFF;
}

/// Reads the fields of `width` characters at `fields` and after them into `first` and `second`,
/// when both are usual fields with the point where `decimals` puts it, and says whether they
/// were; otherwise it sets neither, and either may still be a number.
template <std::size_t width, std::size_t decimals>
[[nodiscard, gnu::always_inline]] inline bool read_usual_real_pair(const char* fields,
                                                                   double& first, double& second) {
  static_assert(is_readable_layout(width, decimals) && decimals > 0 &&
                usual_digits + decimals <= exact_digits && width - decimals - 1 > 0);
  constexpr std::size_t point = width - decimals - 1;
  if (fields[point] != '.' || fields[width + point] != '.') return false;

  // What stands before each point, right-aligned behind blanks; the blanks end at the lowest
  // byte that is none, where a minus may stand. Both read as the digit 0, and then every byte
  // must be a digit's value.
  const auto head_of = [](const char* field) {
    constexpr std::size_t filled = usual_digits - point;
    return load<std::uint64_t>(field, std::endian::little) << (8 * filled) |
           (every_byte(' ') & low_bytes(filled));
  };
  const __m128i heads = _mm_set_epi64x(static_cast<std::int64_t>(head_of(fields + width)),
                                       static_cast<std::int64_t>(head_of(fields)));
  const __m128i high_bits = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i others = _mm_xor_si128(heads, _mm_set1_epi8(' '));
  const __m128i lowest = _mm_and_si128(others, _mm_sub_epi64(_mm_setzero_si128(), others));
  const __m128i blanks = _mm_and_si128(_mm_sub_epi64(lowest, _mm_set1_epi64x(1)), high_bits);
  // A minus counts at the first byte or after a blank, and no blank is one: so only at the
  // lowest byte that is no blank.
  const __m128i after_blank = _mm_or_si128(_mm_slli_epi64(blanks, 8), _mm_set1_epi64x(0x80));
  const __m128i minus = _mm_and_si128(after_blank, _mm_cmpeq_epi8(heads, _mm_set1_epi8('-')));
  const __m128i lead = _mm_cmpeq_epi8(_mm_or_si128(blanks, minus), high_bits);
  const __m128i zero_digit = _mm_set1_epi8('0');
  const __m128i whole_digits = _mm_andnot_si128(lead, _mm_sub_epi8(heads, zero_digit));
  // The decimals, as a word of each field right-aligned behind zeros.
  const __m128i before_decimals =
      _mm_set1_epi64x(static_cast<std::int64_t>(low_bytes(usual_digits - decimals)));
  const __m128i words = _mm_set_epi64x(
      static_cast<std::int64_t>(load<std::uint64_t>(fields + 2 * width - 8, std::endian::little)),
      static_cast<std::int64_t>(load<std::uint64_t>(fields + width - 8, std::endian::little)));
  const __m128i decimal_digits = _mm_andnot_si128(before_decimals, _mm_sub_epi8(words, zero_digit));
  if (!are_digit_values(_mm_max_epu8(whole_digits, decimal_digits))) return false;

  // Every number here is whole and below 2^53, so each step is exact up to the quotient of two
  // exact operands, which is correctly rounded.
  const __m128i numbers = eight_digits_values(whole_digits, decimal_digits);
  const __m128d power = _mm_set1_pd(powers_of_ten[decimals]);
  const __m128d magnitudes =
      _mm_div_pd(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(numbers), power),
                            _mm_cvtepi32_pd(_mm_unpackhi_epi64(numbers, numbers))),
                 power);
  // A lane's sum of bytes is its minus's high bit, or nothing, which becomes its sign.
  const __m128i signs = _mm_slli_epi64(_mm_sad_epu8(minus, _mm_setzero_si128()), 56);
  const __m128d values = _mm_xor_pd(magnitudes, _mm_castsi128_pd(signs));
  _mm_storel_pd(&first, values);
  _mm_storeh_pd(&second, values);
  return true;
}

}  // namespace zor::usual_reals
