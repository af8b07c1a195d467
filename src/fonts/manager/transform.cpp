/*
 * Combines size, shear, rotation and resolution into a matrix, classifies it and keeps the outcome
 * for the characters that follow. A full set-up makes the matrix, then analyses it: library
 * characters are oriented first, the back end gets its terms, and units per pixel follow from the
 * determinant. Library fonts go on to scale records and a sub-pixel precision. The steps share
 * `error_`, which carries a numeric error forward to a later check, while `last_` remembers the
 * inputs of the last successful set-up so that repeats cost only a comparison.
 */
#include "fonts/manager/transform.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace zor::fonts {

namespace {

constexpr std::int16_t small_size_threshold = 13;
constexpr double metres_per_inch = 0.0254;

int bit_length(std::uint32_t v) { return static_cast<int>(std::bit_width(v)); }

/// Fractional bits that keep a column sum of pixels per design unit within 14 bits.
std::int32_t fraction_bits(double column_sum, std::uint16_t& error) {
  // A sum of 0.05 pixels a unit scales to about 819, which is 10 bits long, so (14 - 10) / 2 gives
  // 2 fractional bits; a sum of 1 gives none.
  const std::int32_t scaled = fx_to_i32(column_sum * 16383, error);
  return (14 - bit_length(static_cast<std::uint32_t>(std::max(scaled, 0)))) / 2;
}

// The zero tests are exact, so the slightest turn off an axis gives class 0. Class 0 has no sign,
// hence the separate `mirrored` flag in the transform.
std::int16_t rotation_class_of(const CharMatrix& m, bool mirrored) {
  std::int16_t c = 0;
  if (m.m01 == 0 && m.m10 == 0) {
    c = m.m11 < 0 ? 3 : 1;
  } else if (m.m00 == 0 && m.m11 == 0) {
    c = m.m10 < 0 ? 2 : 4;
  }
  return mirrored ? static_cast<std::int16_t>(-c) : c;
}

std::int16_t size_class_of(const FontSpec& spec, const CharTransform& t) {
  // A class given in the top two flag bits wins: 0x8000 gives 2. Otherwise the axis with fewer
  // units per pixel decides: below 66 is 3, 66 to 210 is 2, 211 and up is 1.
  if (const int bits = (spec.flags & spec_size_class_mask) >> 14; bits != 0) {
    return static_cast<std::int16_t>(bits);
  }
  const std::int16_t units = std::min(t.x_record.units_per_pixel, t.y_record.units_per_pixel);
  return units < 66 ? 3 : units >= 211 ? 1 : 2;
}

}  // namespace

double fx_to_real(std::int32_t v, int shift) {
  return shift > 0 ? v / std::ldexp(1.0, shift) : v * std::ldexp(1.0, -shift);
}

// Odd codes swap the rows and even codes keep them. Codes 1, 6 and 7 keep the determinant's sign;
// 2 to 5 reverse it and so flip `mirrored`. Any other code yields a zero matrix, which is
// singular, so the caller applies only 1 to 7.
CharMatrix fm_orient_matrix(const CharMatrix& m, int code) {
  switch (code) {
    case 1: return {m.m10, m.m11, -m.m00, -m.m01};
    case 2: return {-m.m00, -m.m01, m.m10, m.m11};
    case 3: return {-m.m10, -m.m11, -m.m00, -m.m01};
    case 4: return {m.m00, m.m01, -m.m10, -m.m11};
    case 5: return {m.m10, m.m11, m.m00, m.m01};
    case 6: return {-m.m00, -m.m01, -m.m10, -m.m11};
    case 7: return {-m.m10, -m.m11, m.m00, m.m01};
    default: return {};
  }
}

DesignScale fm_design_scale(const library::FaceScale& face, int orientation) {
  return {face.divisor,          face.x_resolution, face.y_resolution,
          face.reference_height, orientation,       face.small_size_threshold};
}

library::DeviceTransform fm_device_transform(const CharTransform& t) {
  return {t.matrix.m00,       t.matrix.m01, t.matrix.m10, t.matrix.m11, t.rotation_class,
          t.size_class,       t.x_record,   t.y_record,   t.precision,  t.design_reference_height,
          t.reference_height, t.emboldening};
}

FontStatus TransformSetUp::fm_set_transform(const FontSpec& spec, const TransformTarget& target) {
  // The scale is compared for library fonts alone, where the orientation code can differ between
  // characters of one file context.
  if (last_ && last_->target == target.serial && last_->spec == spec &&
      (target.technology != Technology::library || last_->scale == target.scale)) {
    return FontStatus::ok;
  }
  // Cleared before any work, so that a set-up failing halfway is run again rather than skipped.
  last_.reset();
  error_ = numeric_ok;
  CharMatrix matrix;
  if (const auto status = fm_make_matrix(spec, target.scale, matrix); status != FontStatus::ok) {
    return status;
  }
  if (const auto status = fm_analyse_matrix(matrix, spec, target); status != FontStatus::ok) {
    return status;
  }
  last_ = Last{spec, target.serial, target.scale};
  return FontStatus::ok;
}

FontStatus TransformSetUp::fm_transform_changed(const FontSpec& spec,
                                                const TransformTarget& target) {
  // The technology, size unit and dots-per-inch bits. A change of angle, weight or target alone
  // counts as unchanged here; `fm_set_transform` compares those too.
  constexpr std::uint16_t watched = 0x3380;
  if (last_ && (last_->spec.flags & watched) == (spec.flags & watched) &&
      last_->spec.point_size == spec.point_size && last_->spec.set_size == spec.set_size &&
      last_->spec.x_resolution == spec.x_resolution &&
      last_->spec.y_resolution == spec.y_resolution) {
    return FontStatus::ok;
  }
  return fm_set_transform(spec, target);
}

FontStatus TransformSetUp::fm_make_matrix(const FontSpec& spec, const DesignScale& scale,
                                          CharMatrix& matrix) {
  double rx = spec.x_resolution, ry = spec.y_resolution;
  if ((spec.flags & spec_dots_per_inch) == 0) rx *= metres_per_inch, ry *= metres_per_inch;
  if (error_ != numeric_ok) return FontStatus::shear_refused;
  const int unit = (spec.flags & spec_size_unit_mask) >> 8;
  // Sixteenths of a point double the divisor: with 8, a size of 192 is 192 / 16 = 12 points, the
  // same as 96 in eighths.
  const double d = unit == 1 ? 2.0 * scale.divisor : scale.divisor;
  const double set = spec.set_size / d, point = spec.point_size / d;
  const double t = fx_divide(spec.oblique_sine / 65536.0, spec.oblique_cosine / 65536.0, error_);
  if (error_ != numeric_ok) return FontStatus{error_};
  if (t < -1 || t > 1) return FontStatus::shear_refused;
  const double c = spec.rotation_cosine / 65536.0, s = spec.rotation_sine / 65536.0;
  const double x = fx_divide(rx, scale.x_resolution, error_);
  const double y = fx_divide(ry, scale.y_resolution, error_);
  if (error_ != numeric_ok) return FontStatus{error_};
  // The first row is the em width turned, the second the em height sheared and turned; columns
  // carry the x and y resolutions. A quarter turn without shear (c 0, s 1, t 0) gives {0, set * y,
  // -point * x, 0}, class 2 for positive sizes.
  matrix = {c * set * x, s * set * y, (t * c - s) * point * x, (t * s + c) * point * y};
  return FontStatus::ok;
}

FontStatus TransformSetUp::fm_pass_matrix(const CharMatrix& m, const FontSpec& spec,
                                          const TransformTarget& target) {
  if (!target.back_end) return FontStatus::ok;
  if (target.technology == Technology::truetype) {
    target.back_end->set_x_weight(spec.x_weight);
    const std::array<std::int32_t, 4> terms{
        fx_to_i32(m.m00 * 65536, error_), fx_to_i32(m.m01 * 65536, error_),
        fx_to_i32(m.m10 * 65536, error_), fx_to_i32(m.m11 * 65536, error_)};
    return target.back_end->set_transform(terms);
  }
  if (target.technology != Technology::type1) return FontStatus::ok;
  const auto f = target.back_end->font_matrix();
  if (!f) return FontStatus::ok;
  // P = F x M: character units through the font's em to pixels, passed as P00, P10, P01, P11 in
  // 1/32768 pixel a unit.
  const auto& [f0, f1, f2, f3] = *f;
  // With a font matrix of 0.001 on the diagonal and 50 pixels an em, P00 is 0.05, passed as about
  // 1638.
  const std::array<std::int32_t, 4> terms{fx_to_i32((f0 * m.m00 + f1 * m.m10) * 32768, error_),
                                          fx_to_i32((f2 * m.m00 + f3 * m.m10) * 32768, error_),
                                          fx_to_i32((f0 * m.m01 + f1 * m.m11) * 32768, error_),
                                          fx_to_i32((f2 * m.m01 + f3 * m.m11) * 32768, error_)};
  return target.back_end->set_transform(terms);
}

FontStatus TransformSetUp::fm_library_scaling(CharMatrix& m, const FontSpec& spec,
                                              const TransformTarget& target, Axes units,
                                              CharTransform& t) {
  const double det = std::abs(m.m11 * m.m00 - m.m10 * m.m01);
  const double a = spec.x_weight / 65536.0 - 1, b = spec.y_weight / 65536.0 - 1;
  // Weight beyond 1 counts as pixels, turned here into design units. Upright, with `m00` 0.05 and
  // an x weight of 1.5, it is 0.5 / 0.05 = 10 units, less the emboldening. The caller has already
  // refused a zero determinant.
  const double gx = (std::abs(m.m10) * b + std::abs(m.m11) * a) / det - spec.x_emboldening;
  const double gy = (std::abs(m.m00) * b + std::abs(m.m01) * a) / det - spec.y_emboldening;
  if (const auto status = fm_make_scale_record(t.x_record, units.x, gx, error_);
      status != FontStatus::ok) {
    return status;
  }
  if (const auto status = fm_make_scale_record(t.y_record, units.y, gy, error_);
      status != FontStatus::ok) {
    return status;
  }
  t.design_reference_height = target.scale.reference_height;
  // Needs the finished y record, as the size class below needs both records.
  t.reference_height = static_cast<std::int16_t>(
      fm_scale_distance(target.scale.reference_height, t.y_record, 2).snapped);
  t.x_units_per_pixel = t.x_record.units_per_pixel;
  t.y_units_per_pixel = t.y_record.units_per_pixel;
  t.size_class = size_class_of(spec, t);
  const double cx = std::abs(m.m00) + std::abs(m.m10), cy = std::abs(m.m01) + std::abs(m.m11);
  // At most one pixel a design unit, which also keeps the fractional bits from going negative.
  if (cx > 1 || cy > 1) return FontStatus::transform_out_of_range;
  // Both axes share one precision, so the larger column sum sets it.
  const std::int32_t f = std::min(fraction_bits(cx, error_), fraction_bits(cy, error_));
  t.precision = fm_set_precision(f, t.x_record.shift, t.y_record.shift);
  const double unit = std::ldexp(1.0, f);
  // Scaled last, since the scale terms and column sums above are in whole pixels. With 2
  // fractional bits, 0.05 becomes 0.2 quarter pixels.
  m = {m.m00 * unit, m.m01 * unit, m.m10 * unit, m.m11 * unit};
  return FontStatus::ok;
}

FontStatus TransformSetUp::fm_analyse_matrix(CharMatrix m, const FontSpec& spec,
                                             const TransformTarget& target) {
  const bool library = target.technology == Technology::library;
  if (library && target.scale.orientation >= 1 && target.scale.orientation <= 7) {
    m = fm_orient_matrix(m, target.scale.orientation);
  }
  if (const auto status = fm_pass_matrix(m, spec, target); status != FontStatus::ok) return status;
  const double det = m.m11 * m.m00 - m.m10 * m.m01;
  // Guards the divisions below: a zero first row would make `sum` zero, but then the determinant
  // is zero as well.
  if (det == 0) return FontStatus::singular_matrix;
  CharTransform t;
  t.mirrored = det < 0;
  t.rotation_class = rotation_class_of(m, t.mirrored);
  const double sum = std::abs(m.m00) + std::abs(m.m01);
  // Upright, y reduces to 1 / |m11|. With `m00` 50 and `m11` 40 pixels an em, x is 0.02 and y 50 /
  // 2000 = 0.025, stored as 20 and 25 thousandths for Type 1 and TrueType.
  const Axes units{1 / sum, sum / std::abs(det)};
  const std::int16_t threshold = library ? target.scale.small_size_threshold : small_size_threshold;
  if (!library) {
    t.x_units_per_pixel = fx_to_i16(1000 * units.x, error_);
    t.y_units_per_pixel = fx_to_i16(1000 * units.y, error_);
    t.size_class = 3;
  } else if (const auto status = fm_library_scaling(m, spec, target, units, t);
             status != FontStatus::ok) {
    return status;
  }
  t.matrix = m;
  t.emboldening = spec.x_emboldening != 0 || spec.y_emboldening != 0;
  t.winding_fill = t.emboldening || (spec.flags & spec_winding_fill) != 0;
  // One axis above the threshold is enough. At 13 thousandths of an em per pixel, that means an em
  // under about 77 pixels.
  t.small_size = threshold < t.x_units_per_pixel || threshold < t.y_units_per_pixel;
  // Earlier returns leave the previous result in place; a numeric error is reported only after
  // this assignment.
  current_ = t;
  return FontStatus{error_};
}

}  // namespace zor::fonts
