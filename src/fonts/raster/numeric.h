// The font rasterizer's checked numeric helpers, shared by the transformation set-up and the
// back ends: they report a value that does not fit, or a division by zero, in an error word
// instead of failing.
#pragma once

#include <array>
#include <cstdint>

#include "fonts/raster/character.h"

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

/// The mantissa of `v` x 32768, truncated, and 15 minus its binary exponent in `shift`.
[[nodiscard]] std::int32_t fx_mantissa(double v, std::int32_t& shift);

/// The sub-pixel grid of library-font characters: f fractional bits, and per axis the combined
/// shift 16 - (the axis record's shift) - f with its rounding half.
struct Precision {
  AxisGrid grid = AxisGrid::of_shift(0);
  std::int32_t x_shift = 0, x_half = 0;
  std::int32_t y_shift = 0, y_half = 0;
};
[[nodiscard]] Precision fm_set_precision(std::int32_t f, std::int32_t x_record_shift,
                                         std::int32_t y_record_shift);

/// Converts design distances of one axis to whole pixels with stem-specific rounding.
struct ScaleRecord {
  std::int16_t units_per_pixel = 0;
  std::int16_t mantissa = 0;  // 16384..32767: units per pixel = mantissa / 2^shift
  std::int16_t half = 0;
  std::int16_t shift = 0;
  std::array<std::int32_t, 4> offsets{};  // one per rounding kind 0..3
  std::int16_t double_units_per_pixel = 0;
  std::int16_t standard_distance = 0;
  std::array<std::int16_t, 4> snapped{};
  std::array<std::int16_t, 4> pixels{};
};
/// 604 when the units per pixel lie outside 1..32768.
[[nodiscard]] FontStatus fm_make_scale_record(ScaleRecord& record, double units_per_pixel,
                                              double adjustment, std::uint16_t& error);

struct ScaledDistance {
  std::int32_t pixels = 0;
  std::int32_t snapped = 0;  // the distance in design units that the pixels stand for
};
[[nodiscard]] ScaledDistance fm_scale_distance(std::int32_t v, const ScaleRecord& record, int kind);
[[nodiscard]] ScaledDistance fm_scale_standard(std::int32_t v, const ScaleRecord& record, int kind);

}  // namespace zor::fonts
