/*
 * Turns world coordinates into device units and back, and hands the same transformation to the
 * window layer and to raster display. WINDOW, VWPORT and the page-unit calls change the kernel
 * state; NEWTRN combines window, viewport and modelling matrix into a forward matrix and its
 * inverse. The point and text conversions recompute first when the stale switch is set, so a
 * caller may make several changes in a row at the cost of one recomputation. Matrices hold six
 * numbers by columns: x' = m[0]x + m[2]y + m[4] and y' = m[1]x + m[3]y + m[5].
 */
#include "display/kernel/viewing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "display/kernel/composition.h"
#include "display/kernel/devices.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "window/entries/drawing_entries.h"

namespace zor::drawing {
namespace {

constexpr int workstation_model = 9999;

bool too_small(float extent) { return extent < kernel().minimum_extent; }

void refresh() {
  if (kernel().stale) NEWTRN();
}

// Leaves out the translation m[4], m[5]: text vectors have no position, and the point conversions
// add an origin of their own.
DevicePoint linear(const Affine& m, float x, float y) {
  return {m[0] * x + m[2] * y, m[1] * x + m[3] * y};
}

/// The image of (width, angle) and (height, slant) under the linear part of `m`.
TextGeometry apply_to_text(const Affine& m, const TextGeometry& text) {
  const float half_turn = std::numbers::pi_v<float>;
  const DevicePoint u =
      linear(m, text.width * std::cos(text.angle), text.width * std::sin(text.angle));
  const float c = std::fabs(std::cos(text.slant));
  const float up = text.angle + half_turn / 2 - text.slant;
  // The height is measured square to the baseline, so the slanted upright is height / cos(slant)
  // long. With x doubled, height 1 and slant 45 degrees at angle 0, the upright (1, 1) becomes (2,
  // 1): the new slant is 63.4 degrees and the height 0.447 × 2.236 = 1.
  const DevicePoint v = linear(m, text.height / c * std::cos(up), text.height / c * std::sin(up));
  TextGeometry out;
  out.width = std::hypot(u.x, u.y);
  out.angle = (u.x == 0 && u.y == 0) ? 0 : std::atan2(u.y, u.x);
  float slant = 0;
  if (v.x != 0 || v.y != 0) slant = out.angle + half_turn / 2 - std::atan2(v.y, v.x);
  slant = std::fmod(slant, 2 * half_turn);
  // A slant within the tolerance of a full turn is no slant; rounding in the angles can leave one
  // there.
  if (std::fabs(std::fabs(slant) - 2 * half_turn) <= kernel().minimum_extent) slant = 0;
  out.slant = slant;
  out.height = std::fabs(std::cos(slant)) * std::hypot(v.x, v.y);
  return out;
}

void store_text(const TextGeometry& text) {
  KernelState& k = kernel();
  k.text_size = {text.width, text.height};
  k.text_angle = text.angle;
  k.text_slant = text.slant;
}

TextGeometry current_text() {
  const KernelState& k = kernel();
  return {k.text_size[0], k.text_size[1], k.text_angle, k.text_slant};
}

}  // namespace

void WINDOW(float x1, float x2, float y1, float y2) {
  EntryStep step(routine::window, {}, {x1, x2, y1, y2});
  // The absolute value lets a reversed window through, while VWPORT below takes the signed
  // difference and so refuses a reversed viewport.
  if (too_small(std::fabs(x1 - x2)) || too_small(std::fabs(y1 - y2))) {
    return refuse(routine::window, error::unusable);
  }
  KernelState& k = kernel();
  k.window = {x1, x2, y1, y2};
  // A new window discards the modelling matrix built up so far.
  MTRAN(identity_affine, Concatenation::replace);
  k.stale = true;
}

void VWPORT(float x1, float x2, float y1, float y2) {
  EntryStep step(routine::viewport, {}, {x1, x2, y1, y2});
  if (too_small(x2 - x1) || too_small(y2 - y1)) return refuse(routine::viewport, error::unusable);
  KernelState& k = kernel();
  const float f = k.units_factor;
  k.viewport = {x1 * f, x2 * f, y1 * f, y2 * f};
  k.stale = true;
  EDGE(x1, x2, y1, y2);
}

void EDGE(float x1, float x2, float y1, float y2) {
  KernelState& k = kernel();
  // Starts inside out, so the first corner sets all four sides. Four corners are needed because
  // under a rotation any of them may be the outermost.
  DeviceRect image{9.9e9F, -9.9e9F, 9.9e9F, -9.9e9F};
  for (const auto& [x, y] : {std::pair{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}) {
    const DevicePoint p = TRAN2(x, y);
    image.xmin = std::min(image.xmin, p.x);
    image.xmax = std::max(image.xmax, p.x);
    image.ymin = std::min(image.ymin, p.y);
    image.ymax = std::max(image.ymax, p.y);
  }
  // While the workstation pans dynamically, the rectangle may reach past the surface.
  const bool panning = k.model == workstation_model && window::GETDYNPAN() != 0;
  if (!panning) {
    image.xmin = std::max(image.xmin, 0.0F);
    image.ymin = std::max(image.ymin, 0.0F);
    image.xmax = std::min(image.xmax, k.surface[0]);
    image.ymax = std::min(image.ymax, k.surface[1]);
  }
  EntryStep step(routine::edge, {}, {x1, x2, y1, y2});
  if (too_small(x2 - x1) || too_small(y2 - y1)) return refuse(routine::edge, error::unusable);
  k.clip = image;
  operate(op::clip, {image.xmin, image.xmax, image.ymin, image.ymax});
}

void VGKPGU(float u) {
  EntryStep step(routine::page_units, {}, {u});
  if (u == 0 || !std::isfinite(u)) return refuse(routine::page_units, error::out_of_range);
  KernelState& k = kernel();
  if (u == k.last_page_units) return;
  k.last_page_units = u;
  const float s = 1 / u;
  const DevicePoint q = fixed_point();
  // The offset (1 - s)q keeps the pivot in place. With u = 2 and q.x = 4, s is 0.5 and the offset
  // 2, so 4 goes to 4 × 0.5 + 2 = 4.
  MTRAN({s, 0, 0, s, (1 - s) * q.x, (1 - s) * q.y}, Concatenation::concatenate);
}

void INCHES() {
  EntryStep step(routine::inches, {}, {});
  VGKPGU(1.0F);
  KernelState& k = kernel();
  // VWPORT applies this factor when it stores its values, so a viewport set earlier keeps its
  // device units. A device_unit_size of 25.4 gives 100 / 10 = 10.
  k.units_factor = 100 / (k.device_unit_size / 2.54F);
  k.stale = true;
}

void NEWTRN() {
  KernelState& k = kernel();
  // A window of 0 to 10 on a viewport of 10 to 30 gives sx = 2 and ox = 10, so world 5 lands on
  // 20.
  const float sx = (k.viewport.xmax - k.viewport.xmin) / (k.window[1] - k.window[0]);
  const float sy = (k.viewport.ymax - k.viewport.ymin) / (k.window[3] - k.window[2]);
  const float ox = k.viewport.xmin - k.window[0] * sx;
  const float oy = k.viewport.ymin - k.window[2] * sy;
  const Affine& m = k.modelling;
  const Affine t{sx * m[0], sy * m[1], sx * m[2], sy * m[3], sx * m[4] + ox, sy * m[5] + oy};
  const float det = t[3] * t[0] - t[1] * t[2];
  // Written as a negated comparison so that a NaN determinant is refused too. On refusal the
  // former matrices stay in use and the stale switch stays set, so the next conversion tries
  // again.
  if (!(std::fabs(det) >= singular_limit())) {
    return refuse(routine::new_transformation, error::unusable);
  }
  TextGeometry text;
  // World text keeps its world size over the change: its device geometry goes back through the old
  // inverse here, before that is overwritten, and out through the new forward matrix below.
  if (k.world_text) text = apply_to_text(k.inverse, current_text());
  k.forward = t;
  k.inverse = {t[3] / det,
               -t[1] / det,
               -t[2] / det,
               t[0] / det,
               (t[5] * t[2] - t[3] * t[4]) / det,
               (t[1] * t[4] - t[5] * t[0]) / det};
  if (k.world_text) store_text(apply_to_text(k.forward, text));
  k.text_changed = true;
  k.stale = false;
  window::VGKTRANS(t, k.inverse);
}

DevicePoint TRAN2(float x, float y) {
  refresh();
  const KernelState& k = kernel();
  const DevicePoint p = linear(k.forward, x, y);
  // In relative mode x and y are a displacement from the current position, which takes the place
  // of the matrix's translation. REVTRN has to choose the same origin to undo this.
  const DevicePoint origin = k.relative ? k.current : DevicePoint{k.forward[4], k.forward[5]};
  return {p.x + origin.x, p.y + origin.y};
}

DevicePoint REVTRN(float x, float y) {
  refresh();
  const KernelState& k = kernel();
  const DevicePoint origin = k.relative ? k.current : DevicePoint{k.forward[4], k.forward[5]};
  return linear(k.inverse, x - origin.x, y - origin.y);
}

void TRAN4(std::span<const float> points, std::span<float> out) {
  // Stops at the shorter span and ignores an odd last value. Both coordinates are read before
  // either is written, so `out` may be the same storage as `points`.
  for (std::size_t i = 0; i + 1 < points.size() && i + 1 < out.size(); i += 2) {
    const DevicePoint p = TRAN2(points[i], points[i + 1]);
    out[i] = p.x;
    out[i + 1] = p.y;
  }
}

TextGeometry TX2GDU(TextDirection direction, const TextGeometry& text) {
  refresh();
  const KernelState& k = kernel();
  return apply_to_text(direction == TextDirection::to_device ? k.forward : k.inverse, text);
}

DevicePoint WHERE() {
  KernelState& k = kernel();
  // In relative mode REVTRN would subtract the current position from itself and answer zero, so
  // the mode is off for this one call.
  const bool relative = std::exchange(k.relative, false);
  const DevicePoint world = REVTRN(k.current.x, k.current.y);
  k.relative = relative;
  return world;
}

RasterTransform GETTRN() {
  NEWTRN();
  const KernelState& k = kernel();
  const float r = k.raster_resolution / 100;
  const float height = k.surface[1];
  const Affine& t = k.forward;
  RasterTransform out;
  // The y terms are negated and the raster height added, because rows count downwards. For the
  // same reason the clip's top comes from ymax: with r = 5, a surface height of 100 and ymax 80,
  // it is 500 - 400 = 100.
  out.matrix = {t[0] * r, -t[1] * r, t[2] * r, -t[3] * r, t[4] * r + 1.0F, -t[5] * r + r * height};
  const auto round = [](float v) { return whole(v + 0.5F); };
  out.clip = {round(k.clip.xmin * r), round(r * height - r * k.clip.ymax), round(r * k.clip.xmax),
              round(r * height - r * k.clip.ymin)};
  out.height = whole(r * height);
  return out;
}

RasterTransform GETTRR() { return GETTRN(); }

DoubleAffine MMULT(const DoubleAffine& a, const DoubleAffine& b) {
  const auto at = [](const DoubleAffine& m, int i, int j) {
    return m[static_cast<std::size_t>(j) * 2 + static_cast<std::size_t>(i)];
  };
  DoubleAffine c{};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      double value = at(b, i, 0) * at(a, 0, j) + at(b, i, 1) * at(a, 1, j);
      // The third row is taken as 0 0 1, so b's own translation enters the last column alone. If a
      // shifts x by 3 and b doubles it, c[4] is 2 × 3 + 0 = 6.
      if (j == 2) value += at(b, i, 2);
      c[static_cast<std::size_t>(j) * 2 + static_cast<std::size_t>(i)] = value;
    }
  }
  return c;
}

MapRaster TRNRAS() {
  const RasterTransform raster = GETTRR();
  const std::array<double, 6> a = composition().map_coefficients();
  MapRaster out;
  // The coefficients come row by row and are reordered here to the column order that MMULT
  // expects.
  out.map_to_page = {a[0], a[3], a[1], a[4], a[2], a[5]};
  std::copy(raster.matrix.begin(), raster.matrix.end(), out.world_to_raster.begin());
  out.map_to_raster = MMULT(out.map_to_page, out.world_to_raster);
  out.clip = raster.clip;
  out.height = raster.height;
  return out;
}

void CLIP() {
  EntryStep step(routine::clip, {}, {});
  kernel().clipping = true;
}

void NOCLIP() {
  EntryStep step(routine::noclip, {}, {});
  kernel().clipping = false;
}

}  // namespace zor::drawing
