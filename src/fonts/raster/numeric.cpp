/*
 * Converts and divides doubles under an error word, and rounds design distances to whole pixels in
 * integer arithmetic. The checked helpers write the error word only on failure, so one word can
 * collect the outcome of a series of calls if it is cleared beforehand. The scale record holds
 * units per pixel as a mantissa and shift, from which both scaling functions work.
 */
#include "fonts/raster/numeric.h"

#include <cmath>
#include <cstdlib>

namespace zor::fonts {

std::int16_t fx_to_i16(double v, std::uint16_t& error) {
  // The test is negated so that NaN, which fails both comparisons, is refused too.
  if (!(v >= -32767 && v <= 32767)) {
    error = numeric_overflow;
    return 0;
  }
  return static_cast<std::int16_t>(v);
}

std::int32_t fx_to_i32(double v, std::uint16_t& error) {
  constexpr double limit = 2147483647.0;
  if (!(v >= -limit && v <= limit)) {
    error = numeric_overflow;
    return std::isnan(v) ? 0 : v < 0 ? -2147483647 : 2147483647;
  }
  return static_cast<std::int32_t>(v);
}

double fx_divide(double a, double b, std::uint16_t& error) {
  if (b == 0) {
    error = numeric_divide;
    return 0;
  }
  return a / b;
}

// For 10, frexp gives 0.625 and exponent 4, hence mantissa 20480 and shift 11, and 20480 / 2^11 is
// 10 again.
std::int32_t fx_mantissa(double v, std::int32_t& shift) {
  int exponent = 0;
  const double fraction = std::frexp(v, &exponent);
  shift = 15 - exponent;
  return static_cast<std::int32_t>(fraction * 32768);
}

Precision fm_set_precision(std::int32_t f, std::int32_t x_record_shift,
                           std::int32_t y_record_shift) {
  Precision p;
  p.grid = AxisGrid::of_shift(f);
  p.x_shift = 16 - x_record_shift - f;
  p.y_shift = 16 - y_record_shift - f;
  // A shift of 0 or less has no fraction to round, and shifting 1 by a negative count would be
  // undefined.
  p.x_half = p.x_shift > 0 ? std::int32_t{1} << (p.x_shift - 1) : 0;
  p.y_half = p.y_shift > 0 ? std::int32_t{1} << (p.y_shift - 1) : 0;
  return p;
}

FontStatus fm_make_scale_record(ScaleRecord& record, double units_per_pixel, double adjustment,
                                std::uint16_t& error) {
  record = {};
  record.units_per_pixel = fx_to_i16(units_per_pixel, error);
  record.double_units_per_pixel = fx_to_i16(2 * units_per_pixel, error);
  std::int32_t shift = 0;
  const std::int32_t mantissa = fx_mantissa(units_per_pixel, shift);
  // Returning here leaves the mantissa 0, which fm_scale_distance answers with zeros instead of
  // dividing by it.
  if (shift < 0 || shift > 14) return FontStatus::scale_out_of_range;
  record.mantissa = static_cast<std::int16_t>(mantissa);
  record.shift = static_cast<std::int16_t>(shift);
  record.half = static_cast<std::int16_t>(static_cast<std::uint16_t>(mantissa) / 2);
  const std::int32_t g = fx_to_i32(adjustment * std::ldexp(1.0, shift), error);
  const std::int64_t half = record.half;
  const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
  record.offsets = {wrap(half - g), wrap(half + g), wrap(half), wrap(half)};
  return FontStatus::ok;
}

// At 10 units per pixel and kind 2, 26 gives (10240 + 26 * 2048) / 20480 = 3 pixels, snapped to 30
// units. The sign is set aside first, so -26 gives -3.
ScaledDistance fm_scale_distance(std::int32_t v, const ScaleRecord& record, int kind) {
  if (record.mantissa == 0) return {};
  const std::int64_t magnitude = std::abs(std::int64_t{v});
  const std::int64_t pixels =
      (record.offsets[static_cast<std::size_t>(kind & 3)] + (magnitude << record.shift)) /
      record.mantissa;
  const std::int64_t signed_pixels = v < 0 ? -pixels : pixels;
  return {static_cast<std::int32_t>(signed_pixels),
          static_cast<std::int32_t>((signed_pixels * record.mantissa) >> record.shift)};
}

ScaledDistance fm_scale_standard(std::int32_t v, const ScaleRecord& record, int kind) {
  const std::int64_t h = record.half >> record.shift;
  const std::int64_t magnitude = std::abs(std::int64_t{v});
  // Only distances above half a pixel and within half a pixel of the standard take the prepared
  // values. With a standard distance of 0 the two tests exclude each other.
  if (h < magnitude && h >= std::abs(magnitude - record.standard_distance)) {
    const auto k = static_cast<std::size_t>(kind & 3);
    const std::int32_t sign = v < 0 ? -1 : 1;
    return {sign * record.pixels[k], sign * record.snapped[k]};
  }
  return fm_scale_distance(v, record, kind);
}

}  // namespace zor::fonts
