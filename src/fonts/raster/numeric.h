// The font rasterizer's checked numeric helpers, shared by the transformation set-up and the
// back ends: they report a value that does not fit, or a division by zero, in an error word
// instead of failing.
#pragma once

#include <cstdint>

namespace zor::fonts {

/// The numeric error word of the helpers.
enum NumericError : std::uint16_t {
  numeric_ok = 0,
  numeric_overflow = 9000,
  numeric_divide = 9005
};

/// Truncation; 0 and 9000 in `error` outside -32767..32767.
[[nodiscard]] std::int16_t fx_to_i16(double v, std::uint16_t& error);
/// Truncation; 9000 in `error` outside -2147483647..2147483647 (and the nearer limit given).
[[nodiscard]] std::int32_t fx_to_i32(double v, std::uint16_t& error);
/// a / b; 0 and 9005 in `error` when b is 0.
[[nodiscard]] double fx_divide(double a, double b, std::uint16_t& error);

/// The low 32 bits of `v` as a signed value: the defined wrapping of 32-bit results.
[[nodiscard]] constexpr std::int32_t wrap_i32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

}  // namespace zor::fonts
