// Integer fixed-point arithmetic of the TrueType scaler and its interpreter.
//
// Four formats share one saturation rule: a result that does not fit in 32 bits becomes 0x7FFFFFFF
// when positive and 0x80000001 (minus 0x7FFFFFFF) when negative. Every operation is defined for
// every argument: products are formed in 64 bits and nothing divides by zero.
//
//   16.16  matrices, scales, pixels per em, metrics      (0x10000 = 1.0)
//   26.6   pixel coordinates and distances               (64 = one pixel)
//   2.30   unit vectors, the last matrix entry           (0x40000000 = 1.0)
//   2.14   16-bit component scales, instruction vectors  (0x4000 = 1.0)
#pragma once

#include <cstdint>

namespace zor::fonts {

using Fixed = std::int32_t;  // 16.16
using F26 = std::int32_t;    // 26.6
using Frac = std::int32_t;   // 2.30
using F2Dot14 = std::int16_t;

inline constexpr Fixed fixed_one = 0x10000;
inline constexpr Frac frac_one = 0x40000000;
inline constexpr std::int32_t saturated_high = 0x7FFFFFFF;
inline constexpr std::int32_t saturated_low = -0x7FFFFFFF;

/// `v` kept when it fits in 32 bits, else saturated by its sign.
[[nodiscard]] constexpr std::int32_t saturate(std::int64_t v) {
  if (v > INT32_MAX) return saturated_high;
  if (v < INT32_MIN) return saturated_low;
  return static_cast<std::int32_t>(v);
}

/// Low 32 bits of `v`: the defined wrap of values that are not saturated.
[[nodiscard]] constexpr std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(v));
}

/// The sum and the difference as 32-bit machine words give them: wrapped, never saturated.
[[nodiscard]] constexpr std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return wrap32(std::int64_t{a} + b);
}
[[nodiscard]] constexpr std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return wrap32(std::int64_t{a} - b);
}

[[nodiscard]] constexpr std::int64_t wide_mul(std::int32_t a, std::int32_t b) {
  return std::int64_t{a} * b;
}

/// `n` / `d`, halves away from zero; saturates when the quotient reaches 2^31 or `d` is 0.
[[nodiscard]] std::int32_t wide_div(std::int32_t d, std::int64_t n);

[[nodiscard]] inline std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) {
  return wide_div(c, wide_mul(a, b));
}

/// `mul_div` with `b` and `c` taken as signed 16-bit values.
[[nodiscard]] inline std::int32_t short_mul_div(std::int32_t a, std::int32_t b, std::int32_t c) {
  return mul_div(a, static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
}

[[nodiscard]] Fixed fix_mul(Fixed a, Fixed b);
[[nodiscard]] inline Fixed fix_div(Fixed a, Fixed b) { return wide_div(b, std::int64_t{a} << 16); }
/// `a` times the 2.30 value `b`.
[[nodiscard]] std::int32_t frac_mul(std::int32_t a, Frac b);
[[nodiscard]] inline Frac frac_div(std::int32_t a, std::int32_t b) {
  return wide_div(b, std::int64_t{a} << 30);
}
/// Square root of a 2.30 value, rounded to nearest; a negative argument gives 0x80000001.
[[nodiscard]] Frac frac_sqrt(Frac a);
/// `a` times the 2.14 value `f`, rounded half away from zero; not saturated.
[[nodiscard]] std::int32_t frac14_scale(std::int32_t a, std::int32_t f);
[[nodiscard]] inline std::int32_t frac14_mul(std::int32_t f, std::int32_t g) {
  return wrap32((std::int64_t{f} * g + 8192) >> 14);
}
[[nodiscard]] F26 f26_mul(F26 a, F26 b);
/// `a` / `b` in 26.6, truncated toward zero; saturated when the quotient does not fit or `b` is 0.
[[nodiscard]] F26 f26_div(F26 a, F26 b);

[[nodiscard]] constexpr std::int32_t tt_max_abs(std::int32_t a, std::int32_t b) {
  const auto ua = a < 0 ? -std::int64_t{a} : a;
  const auto ub = b < 0 ? -std::int64_t{b} : b;
  return saturate(ua > ub ? ua : ub);
}
/// Trailing zero bits of `a`, which must not be 0.
[[nodiscard]] int tt_trailing_zeros(std::uint32_t a);
/// log2 of `a`, or -1 when `a` is 0 or not a power of two.
[[nodiscard]] int tt_log2_exact(std::uint32_t a);

}  // namespace zor::fonts
