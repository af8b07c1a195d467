/*
 * Multiplies, divides and takes square roots of fixed-point numbers with integers alone, keeping
 * no state between calls. Results that may outgrow 32 bits are formed in 64 bits and then either
 * saturated or wrapped, depending on the function. Division and several products work on
 * magnitudes and put the sign back last, which makes their rounding symmetric about zero.
 */
#include "fonts/truetype/fixed_point.h"

#include <bit>

namespace zor::fonts {

namespace {

// Negating as unsigned keeps the lowest 64-bit value defined, where a signed negation would
// overflow.
std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::int32_t with_sign(std::uint64_t m, bool negative) {
  const auto v = static_cast<std::int64_t>(m);
  return static_cast<std::int32_t>(negative ? -v : v);
}

}  // namespace

std::int32_t wide_div(std::int32_t d, std::int64_t n) {
  const bool negative = (n < 0) != (d < 0);
  if (d == 0) return n < 0 ? saturated_low : saturated_high;
  const std::uint64_t divisor = magnitude(d);
  // Half the divisor is added to round to nearest: -7 / 2 becomes (7 + 1) / 2 = 4, then -4.
  const std::uint64_t dividend = magnitude(n) + divisor / 2;
  // The quotient must stay below 2^31: compare before dividing, as the long division does.
  if (dividend >= divisor << 31) return negative ? saturated_low : saturated_high;
  return with_sign(dividend / divisor, negative);
}

Fixed fix_mul(Fixed a, Fixed b) {
  if (a == 0 || b == 0) return 0;
  const std::int64_t p = wide_mul(a, b);
  // The shift rounds down and the highest dropped bit is added back, so halves go upward: a
  // product of 0x8000 gives 1 and one of -0x8000 gives 0.
  return saturate((p >> 16) + ((p >> 15) & 1));
}

std::int32_t frac_mul(std::int32_t a, Frac b) {
  if (a == 0 || b == 0) return 0;
  const std::int64_t p = wide_mul(a, b);
  return saturate((p >> 30) + ((p >> 29) & 1));
}

Frac frac_sqrt(Frac a) {
  if (a < 0) return saturated_low;
  // The extra 30 bits keep the root in 2.30: 1.0 becomes 2^60, whose root is 2^30.
  const std::uint64_t square = static_cast<std::uint64_t>(a) << 30;
  // Bitwise integer square root over bit pairs, then rounded to nearest by the remainder.
  std::uint64_t root = 0;
  std::uint64_t rest = square;
  for (std::uint64_t bit = std::uint64_t{1} << 60; bit != 0; bit >>= 2) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  if (rest > root) ++root;
  return static_cast<Frac>(root);
}

std::int32_t frac14_scale(std::int32_t a, std::int32_t f) {
  const std::uint64_t m = (magnitude(a) * magnitude(f) + 8192) >> 14;
  return wrap32((a < 0) != (f < 0) ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m));
}

F26 f26_mul(F26 a, F26 b) {
  constexpr std::int32_t limit = 46340;
  // 46340 squared plus 32 still fits in 32 bits. This path rounds halves upward and the one below
  // away from zero, so they are not interchangeable: a product of -32 gives 0 here and would give
  // -1 there.
  if (a >= -limit && a <= limit && b >= -limit && b <= limit) return (a * b + 32) >> 6;
  const std::uint64_t m = (magnitude(a) * magnitude(b) + 32) >> 6;
  const auto v = static_cast<std::int64_t>(m & 0xFFFFFFFFu);
  return wrap32((a < 0) != (b < 0) ? -v : v);
}

F26 f26_div(F26 a, F26 b) {
  if (b == 0) return a < 0 ? saturated_low : saturated_high;
  // Even a small dividend overflows: 0x2000000 pixels over +-1 is 2^31.
  return saturate(std::int64_t{a} * 64 / b);
}

int tt_trailing_zeros(std::uint32_t a) { return std::countr_zero(a); }

int tt_log2_exact(std::uint32_t a) {
  return a != 0 && std::has_single_bit(a) ? std::countr_zero(a) : -1;
}

}  // namespace zor::fonts
