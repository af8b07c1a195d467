/*
 * Composes the current slot's map-to-page coefficients and passes the resulting page set-up and
 * clip rectangle to the kernel. `CMAP` does the whole: it stores the forward and inverse
 * coefficients, hands them to the window layer and then runs the variant for the current units.
 * The variants can also run alone through `set_up_for_units`, which reuses the coefficients
 * already stored. `PlotHold` brackets the kernel calls so that plot output is held during them.
 */
#include "display/maps/composition.h"

#include <algorithm>
#include <cmath>

#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/maps/canvases.h"
#include "display/maps/conversions.h"
#include "display/maps/maps.h"
#include "project/definition/plane_transformation.h"

namespace zor::drawing::maps {
namespace {

/// Degrees per radian as the map angle is converted.
constexpr double degrees_per_radian = 57.29578;
/// Below this a map angle counts as no rotation.
constexpr double unrotated = 5e-8;

using Coefficients = std::array<double, 6>;

/// A rotation by `radians` and scaling by `s` that carries `from` onto `to`.
[[nodiscard]] Coefficients rotation(double radians, double s, std::array<double, 2> from,
                                    std::array<double, 2> to) {
  const double c = std::cos(radians);
  const double n = std::sin(radians);
  // The last term of each row makes `from` land exactly on `to`. With no rotation, s = 2, from
  // (10, 20) and to (1, 1) the rows are 2, 0, -19 and 0, 2, -39, and x = 10 gives 20 - 19 = 1.
  return {c * s, -n * s, -c * s * from[0] + n * s * from[1] + to[0],
          n * s, c * s,  -n * s * from[0] - c * s * from[1] + to[1]};
}

/// The warp (c1..c6 of x' = c1 x + c3 y + c5) followed by `after` (row form).
[[nodiscard]] Coefficients warped(const std::array<double, 6>& warp, const Coefficients& after) {
  const DoubleAffine first{warp[0], warp[1], warp[2], warp[3], warp[4], warp[5]};
  // `DoubleAffine` keeps its factors by column and `Coefficients` by row, hence the reordered
  // indices here and the opposite reordering in the return.
  const DoubleAffine second{after[0], after[3], after[1], after[4], after[2], after[5]};
  const DoubleAffine both = MMULT(first, second);
  return {both[0], both[2], both[4], both[1], both[3], both[5]};
}

/// The inverse of the composed coefficients; a singular warp leaves them as they are, since its
/// status is not examined.
[[nodiscard]] Coefficients inverted(const Coefficients& a, const Coefficients& fallback) {
  const auto inverse =
      project::TRNINV({.a = a[0], .d = a[3], .b = a[1], .e = a[4], .c = a[2], .f = a[5]});
  // The fallback that `CMAP` passes is the inverse computed without the warp.
  if (!inverse) return fallback;
  return {inverse->a, inverse->b, inverse->c, inverse->d, inverse->e, inverse->f};
}

// True for slots other than the reference canvas, so their set-up runs with plot output held.
[[nodiscard]] bool held_for(int slot) { return slot != tables().canvases.reference; }

/// Page units, page offset and page-to-device factor into the kernel.
void kernel_page_set_up() {
  const PageSlot& page = current_page();
  const PlotHold hold;
  VGKPGU(page.units_factor);
  // `VGKMAPEXT` undoes this set-up as (v - offset) / device_factor, so a change to the offset or
  // the scaling has to be made there too.
  TRANSL(page.offset[0], page.offset[1]);
  SCALE(page.device_factor, page.device_factor);
}

void set_edge(const Rect& r) {
  EDGE(static_cast<float>(r.x1), static_cast<float>(r.x2), static_cast<float>(r.y1),
       static_cast<float>(r.y2));
}

[[nodiscard]] Rect page_limits() {
  const RectF& l = current_page().limits;
  return {l.x1, l.y1, l.x2, l.y2};
}

void page_variant(bool narrow_to_graph) {
  const PlotHold hold(held_for(tables().page_slot));
  MapSlot& map = current_map();
  map.clip_limits = page_limits();
  const GraphSlot& g = current_graph();
  if (narrow_to_graph && g.clip_switch != 0) {
    // Intersects the page with the graph limits: a page of 0..800 and limits of 100..900 leave
    // 100..800. The explicit double is needed because the graph limits are floats.
    map.clip_limits.x1 = std::max<double>(map.clip_limits.x1, g.limits.x1);
    map.clip_limits.y1 = std::max<double>(map.clip_limits.y1, g.limits.y1);
    map.clip_limits.x2 = std::min<double>(map.clip_limits.x2, g.limits.x2);
    map.clip_limits.y2 = std::min<double>(map.clip_limits.y2, g.limits.y2);
  }
  kernel_page_set_up();
  set_edge(map.clip_limits);
  // The window stays in page units here, whereas `CMAPMP` stores it in map coordinates.
  map.window = map.clip_limits;
}

/// The bounding box of the map limits' corners taken back to map coordinates.
[[nodiscard]] Rect rotated_window(const MapSlot& map) {
  // Starts inside out, so the first corner replaces all four values.
  Rect w{9.9e39, 9.9e39, -9.9e39, -9.9e39};
  const RectF& l = map.limits;
  for (const auto& [x, y] :
       {std::array<double, 2>{l.x1, l.y1}, {l.x2, l.y1}, {l.x2, l.y2}, {l.x1, l.y2}}) {
    // Reads the stored inverse, which must be composed before this runs. All four corners are
    // taken because after a rotation any of them can be the outermost.
    const PagePoint m = TRNMAP(x, y, 1);
    w = {std::min(w.x1, m.x), std::min(w.y1, m.y), std::max(w.x2, m.x), std::max(w.y2, m.y)};
  }
  return w;
}

}  // namespace

PlotHold::PlotHold(bool on) : on_(on) {
  // `on_` lets the destructor release only a hold that this object set; a copy would release it
  // twice, so copying is deleted.
  if (on_) PLTHLD(true);
}
PlotHold::~PlotHold() {
  if (on_) PLTHLD(false);
}

void CMAP() {
  Tables& t = tables();
  const int n = t.map_slot;
  if (!is_slot(n) || t.canvases.canvas_class[n] == 0) return;
  const PlotHold hold(held_for(n));
  const MapSlot& map = current_map();
  const double radians = map.angle / degrees_per_radian;
  const std::array<double, 2> page_anchor{map.page_anchor[0], map.page_anchor[1]};
  Transformation& trn = t.transformations[n];
  trn.forward = rotation(radians, map.scale_factor, map.anchor, page_anchor);
  // The inverse swaps the two anchors, negates the angle and takes the reciprocal scale, so the
  // scale factor must not be 0.
  trn.inverse = rotation(-radians, 1 / map.scale_factor, page_anchor, map.anchor);
  if (map.warp_on) {
    // The forward must be warped first, because the inverse is then derived from the warped
    // result.
    trn.forward = warped(map.warp, trn.forward);
    trn.inverse = inverted(trn.forward, trn.inverse);
  }
  if (const auto& hand = window_calls().map_trans) {
    // The forward coefficients fill elements 0..5 and the inverse 6..11.
    std::array<double, 12> both{};
    std::copy(trn.forward.begin(), trn.forward.end(), both.begin());
    std::copy(trn.inverse.begin(), trn.inverse.end(), both.begin() + 6);
    hand(both);
  }
  TRIDNT(1);
  MODELT();
  // Must follow the storing of the coefficients, since the map variant reads the inverse for a
  // rotated map.
  set_up_for_units();
  NEWTRN();
}

void set_up_for_units() {
  const int units = static_cast<int>(current_map().units);
  if (units <= 1) {
    CMAPPG();
  } else if (units == 4) {
    CMAPGR();
  } else {
    CMAPMP();
  }
}

void CMAPPG() { page_variant(false); }
void CMAPGR() { page_variant(true); }

void CMAPMP() {
  Tables& t = tables();
  const PlotHold hold(held_for(t.map_slot));
  // An unset `dynamic_pan` counts as not panning.
  const bool dynamic = window_calls().dynamic_pan && window_calls().dynamic_pan() != 0;
  MapSlot& map = current_map();
  const double s = map.scale_factor;
  const auto& o = map.offset;
  const RectF& l = map.limits;
  // Undoes page = map * s + offset: limits 100..500 with offset 100 and s = 2 give a window of
  // 0..200.
  Rect w{(l.x1 - o[0]) / s, (l.y1 - o[1]) / s, (l.x2 - o[0]) / s, (l.y2 - o[1]) / s};
  if (dynamic) {
    const double width = w.x2 - w.x1;
    const double height = w.y2 - w.y1;
    // Adds the window's own size on each side, so 0..200 becomes -200..400 and a pan finds its
    // surroundings already within the clip.
    w = {w.x1 - width, w.y1 - height, w.x2 + width, w.y2 + height};
  }
  const bool rotated = std::abs(map.angle) >= unrotated;
  // The extent is parallel to the map axes, so it can cut the window only while neither rotation
  // nor warp turns those axes on the page.
  if (map.clip_switch != 0 && !rotated && !map.warp_on) {
    w = {std::max(w.x1, map.extent.x1), std::max(w.y1, map.extent.y1),
         std::min(w.x2, map.extent.x2), std::min(w.y2, map.extent.y2)};
  }
  map.clip_limits = w;
  kernel_page_set_up();
  Rect clip{w.x1 * s + o[0], w.y1 * s + o[1], w.x2 * s + o[0], w.y2 * s + o[1]};
  // While panning the clip is not cut to the page, which would take away the margin added above.
  if (!dynamic) {
    const Rect p = page_limits();
    clip = {std::max(clip.x1, p.x1), std::max(clip.y1, p.y1), std::min(clip.x2, p.x2),
            std::min(clip.y2, p.y2)};
  }
  set_edge(clip);
  // A rotated map takes its window from the map limits, so the panning margin does not enter it.
  map.window = rotated ? rotated_window(map) : w;
}

// `MAPSET` runs first so that the scale and offsets read below belong to the current tables.
std::array<double, 4> VGKMAPEXT() {
  (void)MAPSET();
  const PageSlot& page = current_page();
  const double f = page.device_factor;
  // The surface starts at 0, so an offset of 10 and a factor of 2 put its left edge at page
  // position -5.
  const double left = -page.offset[0] / f;
  const double bottom = -page.offset[1] / f;
  const double right = (VALOF(23) * page.units_factor - page.offset[0]) / f;
  const double top = (VALOF(25) * page.units_factor - page.offset[1]) / f;
  const double s = VALMAP(1);
  const double ox = VALMAP(2);
  const double oy = VALMAP(3);
  return {(left - ox) / s, (bottom - oy) / s, (right - ox) / s, (top - oy) / s};
}

std::array<double, 4> GETMAPE() {
  const bool was_on = VALMAP(16) == 1.0;
  MAPCLP(1);
  // Read while clipping is on and copied before the switch is put back, as the second `MAPCLP` may
  // change what `VALMAP` answers.
  const std::array<double, 4> box{VALMAP(9), VALMAP(10), VALMAP(11), VALMAP(12)};
  MAPCLP(was_on ? 1 : 0);
  return box;
}

}  // namespace zor::drawing::maps
