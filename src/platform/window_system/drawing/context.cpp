/*
 * Draws lines, polygons, boxes, ellipses, single pixels and focus frames into either a window
 * surface or a bitmap. A drawing call first has ContextAccess build a Target (pixels, origin and
 * limit) from the context's current state, and moves its coordinates from context to target space.
 * The shape then becomes horizontal spans, either directly or through Edges, which a SpanWriter
 * puts down with a paint and a mix. Where a figure has both fill and outline, the brush goes first
 * and the pen second, so the outline ends up on top.
 */
#include "platform/window_system/drawing/context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/window_system/drawing/context_access.h"
#include "platform/window_system/drawing/raster.h"
#include "platform/window_system/drawing/stroke.h"

namespace zor::window_system {
namespace {

// Callers add in 64 bits and narrow here, so a sum past the int range sticks at its end instead of
// overflowing.
[[nodiscard]] int clamp_int(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

/// Corners in order, whichever way round they were given.
[[nodiscard]] PixelRect ordered(const PixelRect& box) {
  return {std::min(box.left, box.right), std::min(box.top, box.bottom),
          std::max(box.left, box.right), std::max(box.top, box.bottom)};
}

// The points stay in 64 bits, unlike boxes, which are clamped to int: clamping a vertex would
// change the slope of its edges.
[[nodiscard]] std::vector<LongPoint> to_target(const DrawingContext& context,
                                               std::span<const PixelPoint> points) {
  std::vector<LongPoint> moved;
  moved.reserve(points.size());
  for (const PixelPoint& point : points)
    moved.push_back(ContextAccess::to_target(context, point));
  return moved;
}

/// The pixels of row `y` whose centres lie inside the ellipse within a box of any real size.
struct EllipseBox {
  double left;
  double top;
  double right;
  double bottom;

  // Gives the half-open range [from, to) of the row, taken at the height of its pixel centres;
  // false when there is none. For a box 0 to 4 both ways, row 0 has v = -0.75 and half about 1.32,
  // so from = ceil(0.18) = 1 and to = ceil(2.82) = 3: pixels 1 and 2.
  [[nodiscard]] bool row_span(std::int64_t y, std::int64_t& from, std::int64_t& to) const {
    const double radius_x = (right - left) / 2;
    const double radius_y = (bottom - top) / 2;
    // A box with no width or height, as a thick pen leaves for the inner ellipse, holds no pixels;
    // this also keeps the division below from a zero radius.
    if (radius_x <= 0 || radius_y <= 0) return false;
    const double v = (static_cast<double>(y) + 0.5 - (top + bottom) / 2) / radius_y;
    if (v <= -1 || v >= 1) return false;
    const double half = radius_x * std::sqrt(1 - v * v);
    const double centre = (left + right) / 2;
    from = static_cast<std::int64_t>(std::ceil(centre - half - 0.5));
    to = static_cast<std::int64_t>(std::ceil(centre + half - 0.5));
    return from < to;
  }
};

/// The pixels inside `outer` but not inside `inner`, row by row within the limit.
void fill_ring(const EllipseBox& outer, const EllipseBox* inner, const PixelRect& limit,
               SpanWriter& out) {
  // Only rows within the limit are walked, however tall the ellipse. The bound of 9e18 keeps the
  // double inside the 64-bit range, since converting a larger one is undefined.
  const auto first = std::max<std::int64_t>(
      limit.top, static_cast<std::int64_t>(std::floor(std::max(outer.top, -9e18))));
  const auto last = std::min<std::int64_t>(
      limit.bottom, static_cast<std::int64_t>(std::ceil(std::min(outer.bottom, 9e18))));
  for (std::int64_t y = first; y < last; ++y) {
    std::int64_t from = 0;
    std::int64_t to = 0;
    if (!outer.row_span(y, from, to)) continue;
    std::int64_t hole_from = 0;
    std::int64_t hole_to = 0;
    if (inner != nullptr && inner->row_span(y, hole_from, hole_to)) {
      // The hole's ends are held within the outer span, so neither part runs past it. An outer
      // span of 2 to 12 with a hole of 4 to 10 gives 2 to 4 and 10 to 12.
      write_span(y, from, std::min(hole_from, to), limit, out);
      write_span(y, std::max(hole_to, from), to, limit, out);
    } else {
      write_span(y, from, to, limit, out);
    }
  }
}

}  // namespace

// Built afresh from the context for a drawing call, so a bitmap, clip or origin changed in between
// is taken up. With `clipped` false the clip rectangle is left out, as `drawable` needs.
Target ContextAccess::target(const DrawingContext& context, bool clipped) {
  Target target;
  target.origin = context.origin_;
  if (context.surface_ != nullptr) {
    target.colour = context.surface_;
    target.limit = context.visible_.intersected(context.surface_->bounds());
  } else {
    target.colour = context.bitmap_->colour_pixels();
    target.mono = context.bitmap_->mono_bits();
    target.limit = context.bitmap_->bounds();
  }
  // The clip is kept in context coordinates, so it has to be moved by the origin before it can
  // meet the limit.
  if (clipped && context.clip_)
    target.limit = target.limit.intersected(to_target(context, *context.clip_));
  return target;
}

// A left edge of 2147483640 with an origin of 22 becomes 2147483647 rather than wrapping round to
// a negative column.
PixelRect ContextAccess::to_target(const DrawingContext& context, const PixelRect& box) {
  return {clamp_int(std::int64_t{box.left} + context.origin_.x),
          clamp_int(std::int64_t{box.top} + context.origin_.y),
          clamp_int(std::int64_t{box.right} + context.origin_.x),
          clamp_int(std::int64_t{box.bottom} + context.origin_.y)};
}

// A pattern's 0 bits take the text colour and its 1 bits the background colour, the same rule as
// for one-bit sources. The pattern is anchored at the context's origin, not at the figure's
// corner.
Paint ContextAccess::paint_of(const DrawingContext& context, const Brush& brush) {
  return {.colour = brush.colour(),
          .pattern = brush.bits(),
          .clear_colour = context.text_colour_,
          .set_colour = context.background_colour_,
          .anchor = context.origin_};
}

DrawingContext::DrawingContext(Surface& surface, PixelPoint origin, PixelRect visible)
    : surface_(&surface), origin_(origin), visible_(visible) {}

DrawingContext::DrawingContext(BitmapHandle bitmap)
    : bitmap_(bitmap ? std::move(bitmap) : Bitmap::mono(1, 1)) {}

BitmapHandle DrawingContext::select_bitmap(BitmapHandle bitmap) {
  if (on_bitmap() && bitmap) return std::exchange(bitmap_, std::move(bitmap));
  return {};
}

bool DrawingContext::is_mono() const { return on_bitmap() && bitmap_->is_mono(); }

// Takes the origin off again: with origin (4, 22) and a visible area of 4, 22, 204, 122 wholly on
// the surface, the result is 0, 0, 200, 100.
PixelRect DrawingContext::drawable() const {
  const Target target = ContextAccess::target(*this, false);
  const PixelRect& limit = target.limit;
  return {limit.left - origin_.x, limit.top - origin_.y, limit.right - origin_.x,
          limit.bottom - origin_.y};
}

const std::optional<Font>& DrawingContext::font_in_use() const {
  return font_ ? font_ : Font::standard();
}

void DrawingContext::polyline(std::span<const PixelPoint> points) {
  if (!pen_.visible || points.size() < 2) return;
  const Target target = ContextAccess::target(*this);
  SpanWriter out(target, {.colour = pen_.colour}, mix_);
  if (pen_.width <= 1) {
    LongPoint from = ContextAccess::to_target(*this, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
      const LongPoint to = ContextAccess::to_target(*this, points[i]);
      // A segment leaves out its end pixel and the next one starts there, so a joint is set once;
      // under an inverting mix a second write would undo the first.
      draw_segment(from, to, target.limit, out);
      from = to;
    }
    return;
  }
  Edges edges;
  add_stroke(to_target(*this, points), false, pen_, edges);
  // Non-zero, because even-odd would leave holes where parts of a wide stroke overlap.
  edges.fill(target.limit, FillRule::non_zero, out);
}

void DrawingContext::polygon(std::span<const PixelPoint> points) {
  if (points.empty()) return;
  const Target target = ContextAccess::target(*this);
  if (brush_.kind() != Brush::Kind::none) {
    Edges edges;
    edges.add_ring(points, origin_);
    SpanWriter out(target, ContextAccess::paint_of(*this, brush_), mix_);
    edges.fill(target.limit, FillRule::even_odd, out);
  }
  // A single point still goes to the brush above, but has no outline.
  if (!pen_.visible || points.size() < 2) return;
  SpanWriter out(target, {.colour = pen_.colour}, mix_);
  const std::vector<LongPoint> ring = to_target(*this, points);
  if (pen_.width <= 1) {
    for (std::size_t i = 0; i < ring.size(); ++i)
      draw_segment(ring[i], ring[(i + 1) % ring.size()], target.limit, out);
    return;
  }
  Edges edges;
  add_stroke(ring, true, pen_, edges);
  edges.fill(target.limit, FillRule::non_zero, out);
}

void DrawingContext::rectangle(const PixelRect& given) {
  const PixelRect box = ordered(ContextAccess::to_target(*this, given));
  if (box.empty()) return;
  const Target target = ContextAccess::target(*this);
  const int width = std::max(pen_.width, 1);
  // With a pen the brush stops where the outline starts.
  const int inset = pen_.visible ? (width + 1) / 2 : 0;
  if (brush_.kind() != Brush::Kind::none) {
    Edges edges;
    edges.add_box({std::int64_t{box.left} + inset, std::int64_t{box.top} + inset},
                  {std::int64_t{box.right} - inset, std::int64_t{box.bottom} - inset});
    SpanWriter out(target, ContextAccess::paint_of(*this, brush_), mix_);
    edges.fill(target.limit, FillRule::even_odd, out);
  }
  if (!pen_.visible) return;
  SpanWriter out(target, {.colour = pen_.colour}, mix_);
  if (width == 1) {
    const std::int64_t last_row = std::int64_t{box.bottom} - 1;
    write_span(box.top, box.left, box.right, target.limit, out);
    // A box one row high has the same top and bottom row, which must not be written twice under a
    // mix that combines with what is there. The sides below skip both rows, and a box one column
    // wide draws one side, for the same reason.
    if (last_row > box.top) write_span(last_row, box.left, box.right, target.limit, out);
    const std::int64_t first = std::max<std::int64_t>(std::int64_t{box.top} + 1, target.limit.top);
    const std::int64_t last = std::min<std::int64_t>(last_row, target.limit.bottom);
    for (std::int64_t y = first; y < last; ++y) {
      write_span(y, box.left, std::int64_t{box.left} + 1, target.limit, out);
      if (box.right - 1 > box.left)
        write_span(y, std::int64_t{box.right} - 1, box.right, target.limit, out);
    }
    return;
  }
  // Right and bottom are exclusive, so the stroke's path runs through the last column and row
  // inside the box.
  const std::int64_t right = std::int64_t{box.right} - 1;
  const std::int64_t bottom = std::int64_t{box.bottom} - 1;
  const std::array<LongPoint, 4> corners{
      {{box.left, box.top}, {right, box.top}, {right, bottom}, {box.left, bottom}}};
  Edges edges;
  add_stroke(corners, true, pen_, edges);
  edges.fill(target.limit, FillRule::non_zero, out);
}

void DrawingContext::ellipse(const PixelRect& given) {
  const PixelRect box = ordered(ContextAccess::to_target(*this, given));
  if (box.empty()) return;
  const Target target = ContextAccess::target(*this);
  const double left = box.left;
  const double top = box.top;
  const double right = box.right;
  const double bottom = box.bottom;
  // The pen's band is centred on the ellipse through the centres of the box's border pixels.
  const double half = std::max(pen_.width, 1) / 2.0;
  const EllipseBox outer{left + 0.5 - half, top + 0.5 - half, right - 0.5 + half,
                         bottom - 0.5 + half};
  const EllipseBox inner{left + 0.5 + half, top + 0.5 + half, right - 0.5 - half,
                         bottom - 0.5 - half};
  if (brush_.kind() != Brush::Kind::none) {
    SpanWriter out(target, ContextAccess::paint_of(*this, brush_), mix_);
    const EllipseBox whole{left, top, right, bottom};
    // With a pen, the brush fills the very spans that the ring leaves out as its hole, so the two
    // neither overlap nor leave a gap.
    fill_ring(pen_.visible ? inner : whole, nullptr, target.limit, out);
  }
  if (!pen_.visible) return;
  SpanWriter out(target, {.colour = pen_.colour}, mix_);
  fill_ring(outer, &inner, target.limit, out);
}

void DrawingContext::set_pixel(PixelPoint point, Pixel colour) {
  const Target target = ContextAccess::target(*this);
  const LongPoint at = ContextAccess::to_target(*this, point);
  SpanWriter out(target, {.colour = colour}, Mix::copy_pen);
  // The mix is passed over, but the clip and the visible area still hold.
  write_span(at.y, at.x, at.x + 1, target.limit, out);
}

void DrawingContext::fill_rectangle(const PixelRect& box, const Brush& brush) {
  if (brush.kind() == Brush::Kind::none) return;
  const Target target = ContextAccess::target(*this);
  // Clipping the whole box once lets the rows go straight to the writer, without a `write_span`
  // check for each.
  const PixelRect area = ContextAccess::to_target(*this, box).intersected(target.limit);
  SpanWriter out(target, ContextAccess::paint_of(*this, brush), Mix::copy_pen);
  for (int y = area.top; y < area.bottom; ++y)
    out.span(y, area.left, area.right);
}

void DrawingContext::focus_frame(const PixelRect& given) {
  const PixelRect box = ContextAccess::to_target(*this, given);
  if (box.empty()) return;
  const Target target = ContextAccess::target(*this);
  SpanWriter out(target, {}, Mix::invert);
  // Every other pixel, counted along the border, so that the dots run on round the corners.
  const auto dot = [&](std::int64_t x, std::int64_t y) {
    // Parity is taken in target coordinates, so the same box at the same origin picks the same
    // pixels again, which is what lets a second call restore them. (3, 5) is inverted and (4, 5)
    // is not.
    if (((x + y) & 1) == 0) write_span(y, x, x + 1, target.limit, out);
  };
  const std::int64_t right = std::int64_t{box.right} - 1;
  const std::int64_t bottom = std::int64_t{box.bottom} - 1;
  const PixelRect& limit = target.limit;
  // Bounding the walk by the limit keeps a huge box from costing a step for each unseen pixel.
  for (std::int64_t x = std::max<std::int64_t>(box.left, limit.left);
       x < std::min<std::int64_t>(box.right, limit.right); ++x) {
    dot(x, box.top);
    if (bottom > box.top) dot(x, bottom);
  }
  // The corners belong to the rows drawn above; visiting them again here would invert them back.
  for (std::int64_t y = std::max<std::int64_t>(std::int64_t{box.top} + 1, limit.top);
       y < std::min<std::int64_t>(bottom, limit.bottom); ++y) {
    dot(box.left, y);
    if (right > box.left) dot(right, y);
  }
}

}  // namespace zor::window_system
