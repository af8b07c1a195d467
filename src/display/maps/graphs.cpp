/*
 * Keeps the linear scale and offset that carry a graph's extent onto its limits on the page. The
 * setters store their values in the current graph slot, then run `GRASET` to derive the
 * transformation and `GRACPY` to carry the settings to canvases of the same class. `GRASET` needs
 * a valid page and a defined extent, and ends in `CMAP` so that the kernel follows.
 */
#include "display/maps/graphs.h"

#include <algorithm>
#include <cmath>

#include "display/kernel/entry.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::maps {
namespace {

[[nodiscard]] bool is_empty(const Rect& e) {
  // One coordinate moved inside its bound is enough to make the extent count as defined.
  return e.x1 >= empty_low && e.y1 >= empty_low && e.x2 <= empty_high && e.y2 <= empty_high;
}

/// Widens an axis of exactly zero length by 5% of its first value, at least 1.0, on each side.
void widen_zero_axis(double& first, double& second) {
  if (std::abs(second - first) != 0) return;
  // An axis at 100 becomes 95..105; one at 4 would get only 0.2, so the minimum applies and gives
  // 3..5. The minimum also covers negative values.
  const double d = std::max(0.05 * first, 1.0);
  first -= d;
  second += d;
}

void clip_limits_to_page(RectF& l, float page_width, float page_height) {
  if (l.x1 >= 0 && l.x2 <= page_width && l.y1 >= 0 && l.y2 <= page_height) return;
  WARN("WARNING graph limits exceeds pagesize, clipping graph limits to pagesize");
  l.x1 = std::max(l.x1, 0.0F);
  l.y1 = std::max(l.y1, 0.0F);
  l.x2 = std::min(l.x2, page_width);
  l.y2 = std::min(l.y2, page_height);
}

// The copy runs even when the set-up fails, so the other canvases still receive the stored values.
void set_up_and_copy() {
  (void)GRASET();
  GRACPY();
}

}  // namespace

Status GRASET() {
  if (static_cast<int>(VALOF(1)) < 3) return Status::failed;
  if (PGECHK() != Status::ok) {
    NONFTL("The Page transformation is in error ");
    return Status::failed;
  }
  GraphSlot& g = current_graph();
  if (is_empty(g.extent)) {
    if (!g.extent_warned) WARN("WARNING the Graph extent is not defined");
    // Limits the warning to one until `GRAXTN` stores a new extent.
    g.extent_warned = true;
    return Status::failed;
  }
  const PageSlot& page = current_page();
  // Refreshed at this point so that a changed page size carries over to limits that follow the
  // page.
  if (g.limits_kind == Kind::follows) g.limits = {0, 0, page.size[0], page.size[1]};
  // Must precede the division by the extent's length. The widened values stay in the slot, so
  // `VALGRA` answers them too.
  widen_zero_axis(g.extent.x1, g.extent.x2);
  widen_zero_axis(g.extent.y1, g.extent.y2);
  clip_limits_to_page(g.limits, page.size[0], page.size[1]);
  const double lw = g.limits.x2 - g.limits.x1;
  const double lh = g.limits.y2 - g.limits.y1;
  if (std::abs(lw) > 0 && std::abs(lh) > 0) {
    g.scale_x = lw / (g.extent.x2 - g.extent.x1);
    g.scale_y = lh / (g.extent.y2 - g.extent.y1);
  } else {
    NONFTL(" Error in GRAPHLIMITS (zero area) ");
  }
  // Puts the extent's low corner on the low corner of the limits: extent 10..20 on limits 100..500
  // has scale 40 and offset 100 - 400 = -300, so 10 lands on 100.
  g.offset = {g.limits.x1 - g.scale_x * g.extent.x1, g.limits.y1 - g.scale_y * g.extent.y1};
  CMAP();
  return Status::ok;
}

void GRALMT(float x1, float y1, float x2, float y2) {
  GraphSlot& g = current_graph();
  g.limits_kind = Kind::fixed;
  // Four zeros ask for limits that follow the page; `GRASET` then fills in the page size.
  if (x1 + y1 + x2 + y2 == 0.0F) {
    g.limits_kind = Kind::follows;
  } else if (x2 - x1 == 0.0F && y2 - y1 == 0.0F) {
    NONFTL(" Zero area for GRAPHLIMITS");
    return;
  }
  // Opposite corners may come in any order; 500 and 100 are stored as 100 and 500.
  g.limits = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  set_up_and_copy();
}

void GRAXTN(double x1, double y1, double x2, double y2) {
  GraphSlot& g = current_graph();
  g.extent = {x1, y1, x2, y2};
  g.extent_warned = false;
  set_up_and_copy();
}

void GRACLP(int on) {
  current_graph().clip_switch = on;
  set_up_and_copy();
}

void GRACPY() {
  Tables& t = tables();
  const int start = t.canvases.current;
  const int canvas_class = current_class();
  if (t.graph_slot == 0 || !is_slot(start) || canvas_class == 0 || !t.canvases.drawing_loop) return;
  // Bound to the starting slot by number, so it keeps its meaning while the loop makes other
  // canvases current.
  const GraphSlot& from = t.graphs[start];
  for (int i = 1; i <= slot_count; ++i) {
    if (i == start || t.canvases.canvas_class[i] != canvas_class) continue;
    (void)CANKUR(i);
    GraphSlot& to = t.graphs[i];
    // The scale and offset are not copied, because the target's page may differ; `GRASET` derives
    // them for the canvas just made current.
    to.extent = from.extent;
    to.limits = from.limits;
    to.limits_kind = from.limits_kind;
    to.clip_switch = from.clip_switch;
    to.extent_warned = from.extent_warned;
    (void)GRASET();
    (void)MAPSET();
  }
  (void)CANKUR(start);
}

double VALGRA(int item) {
  const GraphSlot& g = current_graph();
  switch (item) {
    case 1: return g.scale_x;
    case 2: return g.scale_y;
    case 3: return g.extent.x1;
    case 4: return g.extent.y1;
    case 5: return g.extent.x2;
    case 6: return g.extent.y2;
    case 7: return g.limits.x1;
    case 8: return g.limits.y1;
    case 9: return g.limits.x2;
    case 10: return g.limits.y2;
    case 11: return g.clip_switch != 0 ? 1.0 : 0.0;
    // No value follows, so `FATAL` must not return.
    default: FATAL("BAD KINFO (VALGRA)");
  }
}

}  // namespace zor::drawing::maps
