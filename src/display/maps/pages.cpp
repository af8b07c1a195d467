/*
 * Keeps the page set-up: size, extent, limits and units, and the factor and offset that carry page
 * coordinates to the device. The setters store into the current slot, run `MAPSET`, then let
 * `PGECPY` pass the values to canvases of the same class. `PGECHK` derives whatever follows
 * something else, in a fixed order: units, device limits, size, extent, limits, fit. Derived
 * values are therefore current only after it has run.
 */
#include "display/maps/pages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/output_dispatch.h"
#include "display/kernel/page_work.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/conversions.h"
#include "display/maps/label_calls.h"
#include "display/maps/maps.h"
#include "display/maps/overposting.h"
#include "display/maps/view_marks.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::maps {
namespace {

/// The routine number and graphics-file record code of `NEWPAG`.
constexpr int new_page_routine = 40;

/// Below this a page value counts as zero.
constexpr float near_zero = 5.0e-8F;

// Kinds 1 and 2 have fixed factors; any other kind keeps the factor stored in the slot.
[[nodiscard]] float units_factor_of(const PageSlot& page) {
  switch (page.units_kind) {
    case 1: return 1.0F;
    case 2: return 2.54F;
    default: return page.units_factor;
  }
}

/// Widens a span of exactly zero width by 5% of its low end, at least 1.0, on each side.
void widen_zero_span(float& low, float& high) {
  if (high - low != 0) return;
  // A span of 100 to 100 becomes 95 to 105, and 0 to 0 becomes -1 to 1. The fit divides by this
  // width, so it must not stay zero.
  const float d = std::max(0.05F * low, 1.0F);
  low -= d;
  high += d;
}

/// The page-to-device factor and offset of a page whose extent is known.
void fit_to_device(PageSlot& page) {
  const float width = page.extent.x2 - page.extent.x1;
  const float height = page.extent.y2 - page.extent.y1;
  // The tighter direction decides, so the whole extent fits undistorted: 20 by 10 on a device of
  // 10 by 8 gives min(0.5, 0.8) = 0.5.
  float factor = std::min(page.device_limits[0] / width, page.device_limits[1] / height);
  // An extent that follows the page size is never enlarged, only shrunk; an explicit one may be
  // blown up to fill the device.
  if (factor > 1.0F && page.extent_kind == Kind::follows) factor = 1.0F;
  page.device_factor = factor;
  // Puts the extent's lower left corner at the device origin: x1 = 2 with factor 0.5 gives offset
  // -1, and 2 * 0.5 - 1 = 0.
  page.offset = {-(page.extent.x1 * factor), -(page.extent.y1 * factor)};
}

/// Copies the page fields that canvases of one class share.
void copy_shared(const PageSlot& from, PageSlot& to) {
  // Fixed, so that `PGECHK` on the other canvas keeps the copied size instead of taking that
  // canvas's device limits.
  to.size_kind = Kind::fixed;
  to.limits = from.limits;
  to.size = from.size;
  to.extent_warned = from.extent_warned;
  to.units_factor = from.units_factor;
  to.units_kind = from.units_kind;
  to.limits_kind = from.limits_kind;
}

}  // namespace

void clear_page(PageSlot& page) { page = PageSlot{}; }

void PGEINI() {
  CANINI();
  GRAINI();
  OVPINI();
  Tables& t = tables();
  t.page_slot = 1;
  for (PageSlot& page : t.pages)
    clear_page(page);
}

Status PGECHK() {
  PageSlot& page = current_page();
  page.units_factor = units_factor_of(page);
  // The check goes on: a later step decides the status.
  if (!(page.units_factor > 0)) NONFTL("The Page units factor must be greater than 0.");
  if (VALOF(1) < 2.0F) {
    WARN("WARNING The display device is not defined.");
    return Status::failed;
  }
  // Converted with the units factor settled above: at 2.54, a device value of 10 becomes 25.4.
  page.device_limits = {VALOF(23) * page.units_factor, VALOF(25) * page.units_factor};
  if (page.size_kind == Kind::follows) page.size = page.device_limits;
  // Needs the final size, so it must come after the line that may take it from the device.
  if (page.extent_kind == Kind::follows) page.extent = {0, 0, page.size[0], page.size[1]};
  widen_zero_span(page.extent.x1, page.extent.x2);
  widen_zero_span(page.extent.y1, page.extent.y2);
  if (!(page.extent.x2 - page.extent.x1 > 0) || !(page.extent.y2 - page.extent.y1 > 0)) {
    // Warned once per slot; `PGESIZ` and `PGEEXT` clear the flag, so a new setting can warn again.
    if (!page.extent_warned) WARN("WARNING The Page extent is not defined");
    page.extent_warned = true;
    return Status::failed;
  }
  if (page.limits_kind == Kind::follows) page.limits = {0, 0, page.size[0], page.size[1]};
  fit_to_device(page);
  CMAP();
  // The library takes the reciprocal: a device factor of 0.5 passes 2.
  PLTSCL(1.0F / page.device_factor);
  return Status::ok;
}

void PGESIZ(float width, float height) {
  if (width < 0 || height < 0) {
    NONFTL("Page dimensions must be greater than zero.");
    return;
  }
  PageSlot& page = current_page();
  // A size within rounding of the device limits is replaced by the exact limits, so it neither
  // triggers the warning below nor shrinks the page.
  const bool device_size = std::abs(width - page.device_limits[0]) < near_zero &&
                           std::abs(height - page.device_limits[1]) < near_zero;
  page.size = device_size ? page.device_limits : std::array{width, height};
  // Zero for both width and height means the size follows the device from now on.
  page.size_kind = std::abs(page.size[0]) < near_zero && std::abs(page.size[1]) < near_zero
                       ? Kind::follows
                       : Kind::fixed;
  page.extent_warned = false;
  if (page.size[0] > page.device_limits[0] || page.size[1] > page.device_limits[1])
    WARN("Warning: Pagesize exceeds device limits, scaling down");
  // Lives until the method returns, so it covers both the map set-up and the copying.
  const PageSizeSetUp setting_up;
  // The draping surface limits are checked against the new size only while draping is on; the
  // draping routines are empty here, so it never is.
  (void)MAPSET();
  PGECPY();
}

void PGEEXT(float x1, float y1, float x2, float y2) {
  PageSlot& page = current_page();
  // The corners may come in any order; they are stored as low, then high.
  page.extent = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const bool all_near_zero = x1 < near_zero && y1 < near_zero && x2 < near_zero && y2 < near_zero;
  page.extent_kind = all_near_zero ? Kind::follows : Kind::fixed;
  page.extent_warned = false;
  (void)MAPSET();
  PGECPY();
}

void PGELMT(float x1, float y1, float x2, float y2) {
  PageSlot& page = current_page();
  if (x1 + y1 + x2 + y2 == 0.0F) {
    page.limits_kind = Kind::follows;
  } else if (x2 - x1 == 0.0F && y2 - y1 == 0.0F) {
    NONFTL(" Zero area for PAGELIMITS");
    page.limits_kind = Kind::follows;
    // Leaves without storing the rectangle; since the limits now follow, the next successful
    // `PGECHK` takes them from the page size.
    return;
  } else {
    page.limits_kind = Kind::fixed;
  }
  page.limits = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  (void)MAPSET();
  PGECPY();
}

// Passes the current page to the other canvases of its class, making each one current in turn
// because `PGECHK` works on the current page. The starting canvas is made current again at the
// end.
void PGECPY() {
  Tables& t = tables();
  const int start = t.canvases.current;
  const int canvas_class = current_class();
  if (t.page_slot == 0 || !is_slot(start) || canvas_class == 0) return;
  mark_views_if_active();
  // Nothing is copied for a class whose `CANGUI` is 2, for class 1 unless canvas 1 is current, or
  // while the drawing loop is off.
  if (CANGUI(canvas_class) == 2 || (canvas_class == 1 && start != 1) || !t.canvases.drawing_loop)
    return;
  const PageSlot& from = t.pages[start];
  for (int i = 1; i <= slot_count; ++i) {
    if (i == start) continue;
    const int other = t.canvases.canvas_class[i];
    if (other == canvas_class) {
      (void)CANKUR(i);
      copy_shared(from, t.pages[i]);
      (void)PGECHK();
    } else if (canvas_class == 1 && other == 2) {
      (void)CANKUR(i);
      // Class 2 takes only the units from class 1 and keeps its own size and limits.
      t.pages[i].units_factor = from.units_factor;
      t.pages[i].units_kind = from.units_kind;
      (void)PGECHK();
    }
  }
  (void)CANKUR(start);
}

void PGEKUR(int n) {
  if (is_slot(n)) tables().page_slot = n;
}

void GRAKUR(int n) {
  if (is_slot(n)) tables().graph_slot = n;
}

// Gives slot `n` the page, map, graph and transformation of another slot of its class. The loop
// runs on after a match, so with several the highest-numbered slot is the one that remains.
void TRNCPY(int n) {
  Tables& t = tables();
  if (!is_slot(n)) return;
  const int canvas_class = t.canvases.canvas_class[n];
  if (canvas_class == 0) return;
  for (int i = 1; i <= slot_count; ++i) {
    if (i == n || t.canvases.canvas_class[i] != canvas_class) continue;
    PageSlot& page = t.pages[n];
    // The extent and device limits belong to canvas `n` itself, so they are saved across the
    // whole-slot copy.
    const RectF kept_extent = page.extent;
    const auto kept_device = page.device_limits;
    page = t.pages[i];
    page.extent = kept_extent;
    page.device_limits = kept_device;
    // As in `copy_shared`, the size is fixed so that it is not derived again from this device; a
    // class whose `CANGUI` is 2 keeps the source's kind.
    page.size_kind = CANGUI(canvas_class) == 2 ? t.pages[i].size_kind : Kind::fixed;
    t.maps[n] = t.maps[i];
    t.graphs[n] = t.graphs[i];
    t.transformations[n] = t.transformations[i];
  }
}

void NEWPAG() {
  const EntryStep step(new_page_routine, {}, {});
  DDCNTL(request::new_page, {}, {});
  CLRNUL();
  // Later canvases share the page, so only canvas 1, or none, resets what belongs to it.
  if (tables().canvases.current <= 1) {
    // The overposting areas and the rule and leader blocks belong to one page.
    if (const auto& reset = label_calls().templates_reset) (void)reset(1, std::string(30, ' '));
    RGLEND();
  }
}

// Reads the slot as it stands without running `PGECHK`, so derived items may predate the latest
// setting.
float VALPGE(int item) {
  const PageSlot& page = current_page();
  switch (item) {
    case 1: return page.device_factor;
    case 2: return page.size[0];
    case 3: return page.size[1];
    case 4: return page.units_factor;
    // Turns a device length into page units: at a factor of 0.5, a length of 3 gives 6.
    case 5: return VALOF(6) / page.device_factor;
    case 6: return static_cast<float>(page.units_kind);
    case 7: return page.device_limits[0];
    case 8: return page.device_limits[1];
    case 9: return page.extent.x1;
    case 10: return page.extent.y1;
    case 11: return page.extent.x2;
    case 12: return page.extent.y2;
    case 13: return page.offset[0];
    case 14: return page.offset[1];
    case 15:
    case 21: return static_cast<float>(page.size_kind);
    case 16: return static_cast<float>(page.limits_kind);
    case 17:
    case 18:
    case 19: return 0.0F;
    case 20: return static_cast<float>(page.extent_kind);
    default: FATAL("BAD KINFO (VALPGE)");
  }
}

}  // namespace zor::drawing::maps
