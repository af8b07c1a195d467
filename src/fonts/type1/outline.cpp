/*
 * Collects a glyph's transformed points and replays them into a sink. After t1_begin_glyph each
 * contour runs as move, segments, close; points_ and tags_ grow together while open_ describes the
 * contour being drawn, and closing copies it into contours_. The vectors hold the data, but
 * tag_low_ accounts for a fixed-size work area, so a large glyph is refused with
 * outline_area_full. The replay walks contours_, so a contour that was not closed is not drawn.
 */
#include "fonts/type1/outline.h"

#include <cmath>

#include "fonts/raster/numeric.h"

namespace zor::fonts::type1 {

namespace {

constexpr std::int16_t em_units = 8782;
// What a point is charged in the work area, whatever a DevicePoint occupies in the vector.
constexpr std::size_t point_bytes = 8;

}  // namespace

void t1_outline::clear() {
  points_.clear();
  tags_.clear();
  contours_.clear();
  tag_low_ = work_buffer_bytes & ~std::size_t{1};
  reserve();
}

// Opens the next contour with a placeholder point, so that open_.first_point is fixed before the
// start is stored; t1_close_contour writes the real start there.
void t1_outline::reserve() {
  if (points_.empty() && contours_.empty()) tag_low_ = work_buffer_bytes & ~std::size_t{1};
  // Below the descriptor's even boundary lie its two words; the tags follow downward.
  open_ = {points_.size(), tags_.size(), 0, 0};
  points_.push_back({});
  tag_low_ -= 4;
}

// The strict comparison with tag_low_ - 1 leaves the byte just below tag_low_ free for the tag
// that the callers store after this check.
bool t1_outline::has_room(std::size_t points) const {
  return (points_.size() + points) * point_bytes < tag_low_ - 1;
}

FontStatus t1_outline::t1_begin_glyph(std::int32_t sbx, std::int32_t sby, std::int32_t wx,
                                      double matrix_x, fm_char_desc& desc) {
  desc.run_count = 0;
  // Inverted limits let the first point set both sides of the box.
  x_min_ = y_min_ = 32000, x_max_ = y_max_ = -32000;
  hinter_.t1_reset_edges();
  static_cast<void>(hinter_.transform(sbx, sby));
  desc.x_origin_offset = desc.y_origin_offset = 0;
  desc.reference_x = desc.reference_y = 0;
  desc.x_em_units = desc.y_em_units = em_units;
  std::uint16_t error = 0;
  const std::int16_t e = fx_to_i16(fx_divide(1, matrix_x, error), error);
  // Adding half of e rounds a positive width to the nearest unit: e = 1000 and wx = 500 give (500
  // + 4391000) / 1000 = 4391. The product is formed in 64 bits, so a large wx cannot overflow it.
  desc.escapement = e == 0 ? 0 : wrap_i32(((e >> 1) + std::int64_t{em_units} * wx) / e);
  desc.contour_count = 0;
  clear();
  return FontStatus::ok;
}

void t1_outline::widen_box(DevicePoint p) {
  x_min_ = std::min(x_min_, p.x), x_max_ = std::max(x_max_, p.x);
  y_min_ = std::min(y_min_, p.y), y_max_ = std::max(y_max_, p.y);
}

// Counts turns in y. The first point after a move sets the direction, and an equal y is no turn:
// from a start at 0, the points 10, 20, 5, 5 add one, at the step from 20 to 5. Control points of
// curves take part as well.
void t1_outline::reversal_step(std::int32_t y, fm_char_desc& desc) {
  if (!desc.winding_fill) return;
  if (!direction_set_) {
    up_ = y >= start_.y;
    direction_set_ = true;
  } else if (up_ ? y < last_y_ : y > last_y_) {
    ++desc.run_count;
    up_ = !up_;
  }
  last_y_ = y;
}

FontStatus t1_outline::t1_move_to(std::int32_t x, std::int32_t y, fm_char_desc& desc) {
  start_ = hinter_.transform(x, y);
  widen_box(start_);
  if (desc.winding_fill) {
    last_y_ = start_.y;
    ++desc.run_count;
    direction_set_ = false;
  }
  return FontStatus::ok;
}

FontStatus t1_outline::add_segment(std::uint8_t tag, std::initializer_list<DevicePoint> points,
                                   fm_char_desc& desc) {
  for (const DevicePoint& p : points)
    widen_box(p), reversal_step(p.y, desc);
  if (!has_room(points.size())) return outline_area_full;
  points_.insert(points_.end(), points);
  tags_.push_back(tag);
  --tag_low_;
  ++open_.segments;
  if (tag == 0) ++open_.curves;
  return FontStatus::ok;
}

FontStatus t1_outline::t1_line_to(std::int32_t x, std::int32_t y, fm_char_desc& desc) {
  return add_segment(1, {hinter_.transform(x, y)}, desc);
}

FontStatus t1_outline::t1_curve_to(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2, std::int32_t x3, std::int32_t y3,
                                   fm_char_desc& desc) {
  return add_segment(
      0, {hinter_.transform(x1, y1), hinter_.transform(x2, y2), hinter_.transform(x3, y3)}, desc);
}

// Adds a line back to start_ even when the last point already lies there, so a stored contour ends
// with a line segment.
FontStatus t1_outline::t1_close_contour(fm_char_desc& desc) {
  if (!has_room(1)) return outline_area_full;
  points_.push_back(start_);
  tags_.push_back(1);
  --tag_low_;
  ++open_.segments;
  if (desc.winding_fill && direction_set_ && (up_ ? start_.y < last_y_ : start_.y > last_y_)) {
    ++desc.run_count;
  }
  last_y_ = start_.y;
  points_[open_.first_point] = start_;
  desc.line_count += open_.segments - open_.curves;
  desc.cubic_count += open_.curves;
  ++desc.contour_count;
  contours_.push_back(open_);
  // The next descriptor must start on an even boundary: three tags below 16380 give 16377, rounded
  // to 16376, and reserve() then moves on to 16372.
  tag_low_ &= ~std::size_t{1};
  reserve();
  return FontStatus::ok;
}

FontStatus t1_outline::t1_end_glyph(fm_char_desc& desc) {
  // With no closed contour the limits may still be the inverted ones, so an empty box is reported
  // as zeros.
  if (contours_.empty()) {
    desc.x_min = desc.x_max = desc.y_min = desc.y_max = 0;
  } else {
    desc.x_min = x_min_, desc.x_max = x_max_, desc.y_min = y_min_, desc.y_max = y_max_;
  }
  desc.x_unit = desc.y_unit = 16;
  return FontStatus::ok;
}

std::optional<std::size_t> t1_outline::last_point() const {
  // The placeholder at first_point is not a drawn point, so at least one more is required.
  if (points_.size() <= open_.first_point + 1) return std::nullopt;
  return points_.size() - 1;
}

FontStatus t1_outline::t1_make_outline(const fm_char_desc& desc, fm_outline_sink& sink,
                                       std::int32_t dx, std::int32_t dy) const {
  if (desc.output_form == OutputForm::refused) return FontStatus::form_refused;
  if (const auto status = sink.begin_outline(desc); status != FontStatus::ok) return status;
  const auto at = [&](const DevicePoint& p) {
    return DevicePoint{wrap_i32(std::int64_t{p.x} + dx), wrap_i32(std::int64_t{p.y} + dy)};
  };
  for (const Contour& contour : contours_) {
    if (const auto status = sink.begin_contour(1); status != FontStatus::ok) return status;
    std::size_t p = contour.first_point;
    const DevicePoint start = at(points_[p++]);
    if (const auto status = sink.move_to(start.x, start.y); status != FontStatus::ok) {
      return status;
    }
    // p must advance by one point for a line and three for a curve, as add_segment stored them; a
    // wrong step would shift the points of the segments that follow.
    for (std::size_t t = 0; t < contour.segments; ++t) {
      FontStatus status = FontStatus::ok;
      if (tags_[contour.first_tag + t] == 1) {
        const DevicePoint q = at(points_[p++]);
        status = sink.line_to(q.x, q.y);
      } else {
        const DevicePoint c1 = at(points_[p]), c2 = at(points_[p + 1]), q = at(points_[p + 2]);
        p += 3;
        status = sink.cubic_to(c1.x, c1.y, c2.x, c2.y, q.x, q.y);
      }
      if (status != FontStatus::ok) return status;
    }
    static_cast<void>(sink.end_contour());
  }
  return sink.end_outline();
}

}  // namespace zor::fonts::type1
