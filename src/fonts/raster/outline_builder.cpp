/*
 * Stores a streamed outline as one record of segment types, points and contours, charged to the
 * cache pool at a size computed beforehand. The capacities in the description must be set before
 * the outline is begun, because the builder reserves exactly that much and refuses whatever
 * exceeds it. Each segment is added to the contour begun last, and the end of the outline unifies
 * contour directions where needed and shrinks the charge to what was used. A separate sink turns
 * quadratics into cubics on the way in.
 */
#include "fonts/raster/outline_builder.h"

#include <algorithm>
#include <limits>

#include "fonts/raster/scan_converter.h"

namespace zor::fonts {

namespace {

constexpr std::int64_t field_limit = std::numeric_limits<std::int16_t>::max();

}  // namespace

FontStatus ras_outline_capacity(fm_char_desc& desc, CharacterMaker& back_end, std::int32_t pixel) {
  // Curves become lines in this form, and how many is known only after flattening, so the outline
  // is streamed once into a sink that discards it while the counter is handed the description.
  if (desc.output_form == OutputForm::lines) {
    NullSink nothing;
    FlatteningSink counter(nothing, pixel, &desc);
    if (const auto status = back_end.make_outline(desc, counter, 0, 0); status != FontStatus::ok) {
      return status;
    }
  }
  // The contour count stands for the one move that opens each contour.
  const std::int64_t segments =
      std::int64_t{desc.contour_count} + desc.line_count + desc.quad_count + desc.cubic_count;
  std::int64_t points = segments;
  if (desc.output_form == OutputForm::refused) points += desc.quad_count;
  // Every segment has one point counted already. A quadratic stored as a cubic needs two more. A
  // cubic stores three points but reserves six, so each leaves 3 * 8 = 24 bytes for end_outline to
  // give back.
  if (desc.output_form == OutputForm::curves) points += 2 * desc.quad_count + 5 * desc.cubic_count;
  // The record's contour entries hold 16-bit offsets from their own start to the points and the
  // segment types, which follow all points.
  const std::int64_t furthest = 10 * std::int64_t{desc.contour_count} + 8 * points + 4;
  // The offset is the tightest of these limits: with one contour, 10 + 8 * points + 4 must stay
  // within 32767, which allows 4094 points. The description's capacities are written only after
  // the test, so the narrowing casts lose nothing.
  if (segments > field_limit || points > field_limit || furthest > field_limit) {
    return FontStatus::outline_full;
  }
  desc.segment_capacity = static_cast<std::int32_t>(segments);
  desc.point_capacity = static_cast<std::int32_t>(points);
  // One byte a segment and eight a point, the weights end_outline uses again. One contour of two
  // lines and one quadratic in the curves form has 4 segments and 6 points: 4 + 48 + 13 + 10 = 75.
  desc.outline_size = static_cast<std::int32_t>(segments + 8 * points +
                                                (10 * std::int64_t{desc.contour_count} + 3) + 10);
  return FontStatus::ok;
}

FontStatus OutlineBuilder::begin_outline(const fm_char_desc& desc) {
  // A copy is kept because begin_contour, add and end_outline check against these counts later.
  desc_ = desc;
  const bool contours = desc.contour_count > 0;
  const std::size_t bytes =
      glyph_head_bytes + (contours ? static_cast<std::size_t>(desc.outline_size) : 0);
  auto charge = PoolCharge::take(cache_, bytes);
  if (!charge) return FontStatus::outline_full;
  record_.emplace();
  OutlineRecord& record = *record_;
  record.charge = std::move(charge);
  record.x_unit = desc.x_unit;
  record.y_unit = desc.y_unit;
  record.escapement = desc.escapement;
  record.x_escapement_unit = desc.x_em_units;
  record.y_escapement_unit = desc.y_em_units;
  // The head is complete by now. The status stops the back end, and ras_make_outline still takes
  // the record.
  if (!contours) return FontStatus::no_contours;
  record.outline_size = desc.outline_size;
  record.left = desc.box_left;
  record.top = desc.box_top;
  record.right = desc.box_right;
  record.bottom = desc.box_bottom;
  record.contours.reserve(static_cast<std::size_t>(desc.contour_count));
  record.points.reserve(static_cast<std::size_t>(desc.point_capacity));
  record.segments.reserve(static_cast<std::size_t>(desc.segment_capacity));
  return FontStatus::ok;
}

FontStatus OutlineBuilder::begin_contour(int orientation) {
  auto& contours = record_->contours;
  if (static_cast<std::int64_t>(contours.size()) >= desc_.contour_count) {
    return FontStatus::outline_full;
  }
  // The contour refers to its data by index: its first segment and first point are the next free
  // places, and add raises its two counts from 0.
  contours.push_back({0, 0, static_cast<std::int16_t>(orientation),
                      static_cast<std::int32_t>(record_->segments.size()),
                      static_cast<std::int32_t>(record_->points.size())});
  return FontStatus::ok;
}

FontStatus OutlineBuilder::end_contour() { return FontStatus::ok; }

// Appends one segment and its points to the contour begun last, and refuses a segment that comes
// before any contour. The contour's counts go up before the capacity test, so a record that met
// outline_full must be dropped, as ras_make_outline does.
FontStatus OutlineBuilder::add(Segment type, std::initializer_list<OutlinePoint> points) {
  OutlineRecord& record = *record_;
  if (record.contours.empty()) return FontStatus::outline_full;
  OutlineContour& contour = record.contours.back();
  contour.segment_count += 1;
  contour.point_count += static_cast<std::int32_t>(points.size());
  if (static_cast<std::int64_t>(record.segments.size()) + 1 > desc_.segment_capacity ||
      static_cast<std::int64_t>(record.points.size() + points.size()) > desc_.point_capacity) {
    return FontStatus::outline_full;
  }
  record.segments.push_back(type);
  record.points.insert(record.points.end(), points);
  return FontStatus::ok;
}

FontStatus OutlineBuilder::move_to(std::int32_t x, std::int32_t y) {
  return add(Segment::move, {{x, y}});
}
FontStatus OutlineBuilder::line_to(std::int32_t x, std::int32_t y) {
  return add(Segment::line, {{x, y}});
}
FontStatus OutlineBuilder::quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                   std::int32_t y) {
  return add(Segment::quad, {{cx, cy}, {x, y}});
}
FontStatus OutlineBuilder::cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                                    std::int32_t c2y, std::int32_t x, std::int32_t y) {
  return add(Segment::cubic, {{c1x, c1y}, {c2x, c2y}, {x, y}});
}

// Move A, line B, quadratic C to D becomes move D, quadratic C to B, line A. The move type stays
// first while the other types and all the points turn round, which works because control points
// are stored before their end point. The implied closing line is kept, run backwards.
void OutlineBuilder::reverse(OutlineContour& contour) {
  auto& record = *record_;
  const auto types = record.segments.begin() + contour.first_segment;
  std::reverse(types + 1, types + contour.segment_count);
  const auto points = record.points.begin() + contour.first_point;
  std::reverse(points, points + contour.point_count);
  contour.orientation = 1;
}

FontStatus OutlineBuilder::end_outline() {
  OutlineRecord& record = *record_;
  if (desc_.output_form == OutputForm::curves) {
    for (auto& contour : record.contours) {
      if (contour.orientation == 0) reverse(contour);
    }
  }
  const std::int64_t spare =
      (desc_.point_capacity - static_cast<std::int64_t>(record.points.size())) * 8 +
      (desc_.segment_capacity - static_cast<std::int64_t>(record.segments.size()));
  if (spare > 0) {
    // The smaller record replaces the first only when the pool can hold both for a moment.
    auto smaller = PoolCharge::take(
        cache_, glyph_head_bytes + static_cast<std::size_t>(record.outline_size - spare));
    if (smaller) {
      // Assigning the new charge gives the old one back. When the pool refuses the smaller charge,
      // the record stays valid at its full size, so this is no failure.
      record.charge = std::move(smaller);
      record.outline_size -= static_cast<std::int32_t>(spare);
    }
  }
  return FontStatus::ok;
}

FontStatus CubicRaisingSink::quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                     std::int32_t y) {
  const auto third = [](std::int64_t v) { return static_cast<std::int32_t>(v / 3); };
  // The controls lie two thirds of the way from each end point to the quadratic's control. From 0
  // over 10 to 30 they are 20 / 3 = 6 and 50 / 3 = 16. The current point must be read here before
  // it is replaced below.
  const std::int32_t c1x = third(std::int64_t{x_} + 2 * std::int64_t{cx});
  const std::int32_t c1y = third(std::int64_t{y_} + 2 * std::int64_t{cy});
  const std::int32_t c2x = third(std::int64_t{x} + 2 * std::int64_t{cx});
  const std::int32_t c2y = third(std::int64_t{y} + 2 * std::int64_t{cy});
  x_ = x, y_ = y;
  return inner_.cubic_to(c1x, c1y, c2x, c2y, x, y);
}
}  // namespace zor::fonts
