/*
 * Keeps the map transformation of each canvas and derives it from the settings. A setter stores
 * its values in the current slot, `MAPSET` computes scale factor and offset from them, and
 * `MAPCPY` repeats settings and set-up on the other canvases of the class. `CUNITS` switches the
 * coordinate units on the same canvases and `VALMAP` reads the results back. Nearly everything
 * works on the current slot, so the loops over canvases select one with `CANKUR` first and return
 * to the starting one at the end.
 */
#include "display/maps/maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "display/kernel/entry.h"
#include "display/kernel/modelling.h"
#include "display/kernel/viewing.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/conversions.h"
#include "display/maps/graphs.h"
#include "display/maps/pages.h"
#include "display/maps/view_marks.h"
#include "platform/vkbase/messages.h"
#include "zorlib/display/placeholders.h"

namespace zor::drawing::maps {
namespace {

/// Map units per inch of the map units kinds 1 to 4; other kinds keep the stored factor.
[[nodiscard]] double units_factor_of(const MapSlot& map) {
  switch (map.units_kind) {
    case 1: return 1.0;
    case 2: return 2.54;
    case 3: return 0.083333;
    case 4: return 0.0254;
    default: return map.units_factor;
  }
}

// A span of no size would leave nothing to scale. It grows by 5 percent of its value on each side,
// but by at least 1: 100 to 100 becomes 95 to 105, and 0 to 0 becomes -1 to 1.
void widen_zero_span(double& low, double& high) {
  if (high - low != 0) return;
  const double d = std::max(0.05 * std::abs(low), 1.0);
  low -= d;
  high += d;
}

// 0 takes the explicit point, 1 the centre and 2 to 5 the corners. Flag 6, which `place` knows, is
// refused here.
[[nodiscard]] bool is_positioning_flag(int flag) { return flag >= 0 && flag <= 5; }

/// The corner or centre of a rectangle that a positioning flag names; flag 6 leaves `point`.
template <class Value>
void place(int flag, Value x1, Value y1, Value x2, Value y2, std::array<Value, 2> explicit_point,
           std::array<Value, 2>& point) {
  // The corners run clockwise from the lower left when y points up: for limits 1, 1, 9, 5, flag 1
  // gives (5, 3), flag 2 (1, 1) and flag 4 (9, 5).
  switch (flag) {
    case 1: point = {x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2}; break;
    case 2: point = {x1, y1}; break;
    case 3: point = {x1, y2}; break;
    case 4: point = {x2, y2}; break;
    case 5: point = {x2, y1}; break;
    case 6: break;
    default: point = explicit_point; break;
  }
}

void clamp_limits_to_page(MapSlot& map, float page_width, float page_height) {
  RectF& l = map.limits;
  if (l.x1 >= 0 && l.y1 >= 0 && l.x2 <= page_width && l.y2 <= page_height) return;
  WARN("WARNING map limits exceeds pagesize, setting map limits to pagesize");
  l.x1 = std::max(l.x1, 0.0F);
  l.y1 = std::max(l.y1, 0.0F);
  l.x2 = std::min(l.x2, page_width);
  l.y2 = std::min(l.y2, page_height);
}

/// Makes the warp leave the centre of the extent in place.
[[nodiscard]] bool centre_warp(MapSlot& map, double w, double h) {
  // The shift is cleared first so that `AFFINE` shows where the rest of the warp takes the centre;
  // the difference then becomes the shift. A centre at (50, 50) taken to (60, 40) gets the shift
  // (-10, 10).
  map.warp[4] = 0;
  map.warp[5] = 0;
  const double cx = map.extent.x1 + w / 2;
  const double cy = map.extent.y1 + h / 2;
  double wx = 0;
  double wy = 0;
  if (AFFINE(map.warp, cx, cy, wx, wy) != 0) return false;
  map.warp[4] = cx - wx;
  map.warp[5] = cy - wy;
  return true;
}

void set_scale(MapSlot& map, float page_units_factor, double w, double h) {
  if (map.scale_kind == Kind::fixed) {
    // The scale is a plain ratio, so both unit factors enter. With a page factor of 1, map units
    // of kind 4 and scale 24000 this is 1 / 0.0254 / 24000, about 0.00164 page units per map unit,
    // and 1000 map units take 1.64 on the page.
    map.scale_factor = page_units_factor / map.units_factor / map.scale;
    return;
  }
  const double lw = map.limits.x2 - map.limits.x1;
  const double lh = map.limits.y2 - map.limits.y1;
  if (!(std::abs(lw) > 0) || !(std::abs(lh) > 0)) {
    NONFTL(" Error in MAPLIMITS (zero area) ");
    return;
  }
  // The tighter direction decides, so the whole extent fits. An extent of 1000 by 500 in limits of
  // 10 by 10 needs 100 and 50 map units per page unit; the factor becomes 0.01 and the map covers
  // 10 by 5. The matching scale is then worked back for `VALMAP`.
  map.scale_factor = 1 / std::max(w / lw, h / lh);
  map.scale = page_units_factor / map.units_factor / map.scale_factor;
}

/// Stores, sets the map up and copies it: what every setter ends with.
/// The settings of a map, not what its set-up computes from them (scale factor, offset, window,
/// clip limits) nor its coordinate units: a canvas whose set-up fails keeps what it had.
void copy_settings(const MapSlot& from, MapSlot& to) {
  to.extent = from.extent;
  to.limits = from.limits;
  to.warp = from.warp;
  to.extent_warned = from.extent_warned;
  to.anchor = from.anchor;
  to.explicit_anchor = from.explicit_anchor;
  to.page_anchor = from.page_anchor;
  to.explicit_page_anchor = from.explicit_page_anchor;
  to.scale = from.scale;
  to.units_factor = from.units_factor;
  to.angle = from.angle;
  to.x_shifts = from.x_shifts;
  to.y_shifts = from.y_shifts;
  to.scale_kind = from.scale_kind;
  to.units_kind = from.units_kind;
  to.map_flag = from.map_flag;
  to.page_flag = from.page_flag;
  to.limits_kind = from.limits_kind;
  to.warp_on = from.warp_on;
  to.clip_switch = from.clip_switch;
  to.image_switch = from.image_switch;
}

// The copy is made even when the set-up fails, since each canvas runs a set-up of its own.
void set_up_and_copy() {
  (void)MAPSET();
  MAPCPY();
}

/// One canvas's part of `CUNITS`: the modelling reset, the clip limits and the set-up.
[[nodiscard]] Status set_units(MapSlot& map, int requested) {
  if (map.image_switch != 0) MAPIMG(map.image_switch);
  TRIDNT(1);
  MODELT();
  const PageSlot& page = current_page();
  // -1 also takes the limits as they stand for the clip limits and loads page offset and device
  // factor into the kernel before the window edges are set.
  if (requested == -1) {
    map.clip_limits = {map.limits.x1, map.limits.y1, map.limits.x2, map.limits.y2};
    VGKPGU(page.units_factor);
    TRANSL(page.offset[0], page.offset[1]);
    SCALE(page.device_factor, page.device_factor);
    EDGE(static_cast<float>(map.clip_limits.x1), static_cast<float>(map.clip_limits.x2),
         static_cast<float>(map.clip_limits.y1), static_cast<float>(map.clip_limits.y2));
  }
  // 0 goes back to the previous units. They are read before the next line overwrites them, so
  // repeated requests for 0 swap between two kinds of units.
  const Units units = requested == 0 ? map.previous_units : Units{requested};
  if (map.units != map.previous_units) map.previous_units = map.units;
  map.units = units;
  Status status = Status::ok;
  switch (units) {
    case Units::page: status = PGECHK(); break;
    case Units::graph: status = GRASET(); break;
    case Units::projected_map:
    case Units::map: status = MAPSET(); break;
    default: break;
  }
  // The units are already changed when this fails; `CUNITS` puts them back for the starting
  // canvas.
  if (status != Status::ok) return status;
  if (requested == -1) CMAP();
  return Status::ok;
}

}  // namespace

void clear_map(MapSlot& map) { map = MapSlot{}; }

void MAPINI() {
  TRNINI();
  Tables& t = tables();
  t.map_slot = 1;
  for (MapSlot& map : t.maps)
    clear_map(map);
}

Status MAPSET() {
  // Below 3 the set-up fails without a message.
  if (static_cast<int>(VALOF(1)) < 3) return Status::failed;
  if (PGECHK() != Status::ok) {
    NONFTL("The Page transformation is in error ");
    return Status::failed;
  }
  MapSlot& map = current_map();
  const PageSlot& page = current_page();
  // Limits that follow the page are renewed at each set-up, so a changed page size reaches the map
  // here.
  if (map.limits_kind == Kind::follows) map.limits = {0, 0, page.size[0], page.size[1]};
  map.units_factor = units_factor_of(map);
  if (!(map.units_factor > 0)) {
    NONFTL("The Map units factor must be greater than 0.0");
    return Status::failed;
  }
  widen_zero_span(map.extent.x1, map.extent.x2);
  widen_zero_span(map.extent.y1, map.extent.y2);
  const double w = map.extent.x2 - map.extent.x1;
  const double h = map.extent.y2 - map.extent.y1;
  // Zero spans were widened above, so what fails here has its corners reversed or is not a number.
  // The message comes once, from slot 1 only, until `MAPEXT` clears the mark.
  if (!(w > 0) || !(h > 0)) {
    if (tables().map_slot == 1 && !map.extent_warned)
      INFORM("WARNING the Map extent is not defined");
    map.extent_warned = true;
    return Status::failed;
  }
  clamp_limits_to_page(map, page.size[0], page.size[1]);
  if (map.warp_on && !centre_warp(map, w, h)) {
    NONFTL("The Map Warp Transformation is in error ");
    return Status::failed;
  }
  const Rect& e = map.extent;
  // `place` writes the anchor afresh for every flag but 6, so the shifts added after it do not
  // pile up when the set-up is run again.
  place(map.map_flag, e.x1, e.y1, e.x2, e.y2, map.explicit_anchor, map.anchor);
  map.anchor[0] += map.x_shifts[1];
  map.anchor[1] += map.y_shifts[1];
  const RectF& l = map.limits;
  place(map.page_flag, l.x1, l.y1, l.x2, l.y2, map.explicit_page_anchor, map.page_anchor);
  map.page_anchor[0] += static_cast<float>(map.x_shifts[0]);
  map.page_anchor[1] += static_cast<float>(map.y_shifts[0]);
  set_scale(map, page.units_factor, w, h);
  // Chosen so that the anchor falls on the page anchor, with page = factor * map + offset. Anchor
  // 500, page anchor 1 and factor 0.01 give offset -4, and map 700 then lies at 3 on the page.
  map.offset = {map.page_anchor[0] - map.scale_factor * map.anchor[0],
                map.page_anchor[1] - map.scale_factor * map.anchor[1]};
  CMAP();
  return Status::ok;
}

void MAPLMT(float x1, float y1, float x2, float y2) {
  MapSlot& map = current_map();
  map.limits_kind = Kind::fixed;
  // Four zeros hand the limits back to the page; `MAPSET` then fills in the page size over the
  // zeros stored below.
  if (x1 + y1 + x2 + y2 == 0.0F) {
    map.limits_kind = Kind::follows;
  } else if (x2 - x1 == 0.0F && y2 - y1 == 0.0F) {
    NONFTL(" Zero area for MAPLIMITS");
    return;
  }
  map.limits = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  set_up_and_copy();
}

void MAPEXT(double x1, double y1, double x2, double y2) {
  MapSlot& map = current_map();
  // The corners may come in any order; they are sorted because `MAPSET` refuses a negative span.
  map.extent = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  map.extent_warned = false;
  set_up_and_copy();
}

void MAPPOS(int map_flag, double mx, double my, int page_flag, float px, float py) {
  // Both flags are tested before anything is stored, so a refused call leaves the map as it was.
  if (!is_positioning_flag(map_flag) || !is_positioning_flag(page_flag)) {
    NONFTL("Illegal positioning flag");
    return;
  }
  MapSlot& map = current_map();
  map.anchor = map.explicit_anchor = {mx, my};
  map.page_anchor = map.explicit_page_anchor = {px, py};
  map.map_flag = map_flag;
  map.page_flag = page_flag;
  set_up_and_copy();
}

void MAPSCL(double scale) {
  MapSlot& map = current_map();
  // Zero or less asks for a scale that follows the extent and limits; `set_scale` then replaces
  // the stored 0 with the scale it finds.
  map.scale = scale > 0 ? scale : 0;
  map.scale_kind = scale > 0 ? Kind::fixed : Kind::follows;
  set_up_and_copy();
}

void MAPSHT(int type, double dx, double dy) {
  MapSlot& map = current_map();
  // Type 1 moves the page anchor, in page units, and type 2 the map anchor, in map units. Calls
  // add up: two of type 1 with dx 0.5 move the map by 1 on the page. Type 0 clears both.
  switch (type) {
    case 0: map.x_shifts = map.y_shifts = {0, 0}; break;
    case 1:
    case 2:
      map.x_shifts[type - 1] += dx;
      map.y_shifts[type - 1] += dy;
      break;
    default: NONFTL("Illegal shift type"); return;
  }
  set_up_and_copy();
}

void MAPANG(double degrees) {
  current_map().angle = degrees;
  set_up_and_copy();
}

void MAPCLP(int on) {
  // The switch is stored before the copy, so the other canvases receive it although this canvas is
  // set up last.
  current_map().clip_switch = on;
  MAPCPY();
  (void)MAPSET();
}

namespace {

/// The image on the image processor: -1 none, 0 one without georeferencing, 1 or more one with
/// its box. The processor's inquiries are empty entries, so the answer stays "none".
struct ProcessorImage {
  std::int32_t status = -1;
  std::array<float, 4> box{};
};

ProcessorImage processor_image() {
  ProcessorImage image;
  std::string description;
  DSPDM1(image.status, description);
  // The box is asked for only when the status says there is one.
  if (image.status >= 1) DSPDM2(image.box[0], image.box[1], image.box[2], image.box[3]);
  return image;
}

/// Sets the current map up to show the image's box on the whole page; false when the page or the
/// map units refuse.
bool map_to_image(MapSlot& map, const std::array<float, 4>& box) {
  if (PGECHK() != Status::ok) {
    NONFTL("The page transformation is in error.");
    return false;
  }
  map.extent = {box[0], box[1], box[2], box[3]};
  // The first corner of the box goes to the page origin. Both flags are 0, so a later `MAPSET`
  // takes these explicit points again.
  map.anchor = map.explicit_anchor = {box[0], box[1]};
  map.page_anchor = map.explicit_page_anchor = {0, 0};
  map.map_flag = 0;
  map.page_flag = 0;
  map.units_factor = units_factor_of(map);
  if (!(map.units_factor > 0)) {
    NONFTL("The map units factor must be greater than 0.0.");
    return false;
  }
  const double across = (static_cast<double>(box[2]) - box[0]) / VALPGE(2);
  const double up = (static_cast<double>(box[3]) - box[1]) / VALPGE(3);
  // The tighter direction fits the page: a box of 400 by 200 on a page of 10 by 10 gives 40 and
  // 20, so the factor is 0.025 and the image covers 10 by 5. Storing the matching scale as fixed
  // lets `MAPSET` arrive at the same factor.
  map.scale_factor = 1 / std::max(across, up);
  map.scale = current_page().units_factor / map.units_factor / map.scale_factor;
  map.scale_kind = Kind::fixed;
  return true;
}

}  // namespace

void MAPIMG(int on) {
  MapSlot& map = current_map();
  map.image_switch = on;
  if (on != 0 && VALOF(1) != 400.0F) {
    NONFTL("Display is not set to image processor");
    map.image_switch = 0;
  } else if (on != 0) {
    // A missing or unreferenced image only warns, and the switch stays on and is copied. When
    // `map_to_image` refuses, nothing is copied.
    const ProcessorImage image = processor_image();
    if (image.status == -1) {
      WARN("No image on image processor");
    } else if (image.status == 0) {
      WARN("Image is not geo-referenced");
    } else if (!map_to_image(map, image.box)) {
      return;
    }
  }
  MAPCPY();
}

void CANSBX(const std::array<double, 4>& box) {
  // A class for which `CANGUI` answers 1 takes the box as its page extent, narrowed to float; the
  // others take it as the map extent.
  if (CANGUI(current_class()) == 1) {
    PGEEXT(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
           static_cast<float>(box[3]));
  } else {
    MAPEXT(box[0], box[1], box[2], box[3]);
  }
}

void MAPCPY() {
  Tables& t = tables();
  const int start = t.canvases.current;
  const int canvas_class = current_class();
  // A canvas without a class has no partners to copy to.
  if (t.map_slot == 0 || !is_slot(start) || canvas_class == 0) return;
  mark_views_if_active();
  if (CANGUI(canvas_class) == 2 || !t.canvases.drawing_loop) return;
  for (int i = 1; i <= slot_count; ++i) {
    // The starting canvas is passed over because it is the source; the caller looks after its
    // set-up.
    if (i == start || t.canvases.canvas_class[i] != canvas_class) continue;
    (void)CANKUR(i);
    copy_settings(t.maps[start], t.maps[i]);
    (void)MAPSET();
  }
  (void)CANKUR(start);
}

Status CUNITS(int units) {
  Tables& t = tables();
  const int start = t.canvases.current;
  MapSlot& map = current_map();
  // Whichever units were asked for, `set_units` leaves the ones in force before the call in
  // `previous_units`, so the assignment below restores them after a failure.
  if (map.units == Units::refused || set_units(map, units) != Status::ok) {
    TRIDNT(1);
    map.units = map.previous_units;
    return Status::failed;
  }
  const int canvas_class = current_class();
  for (int i = 1; i <= slot_count; ++i) {
    if (i == start || canvas_class == 0 || t.canvases.canvas_class[i] != canvas_class) continue;
    (void)CANKUR(i);
    // Another canvas that fails gets its transformation reset, but the answer still speaks for the
    // starting canvas alone.
    if (set_units(current_map(), units) != Status::ok) TRIDNT(1);
  }
  (void)CANKUR(start);
  return Status::ok;
}

double VALMAP(int item) {
  const MapSlot& m = current_map();
  // The inverse of the map-to-page step: with offset -4 and factor 0.01, a limit at 1 on the page
  // is 500 in the map.
  const auto limit_in_map = [&m](float page, int axis) {
    return (page - m.offset[axis]) / m.scale_factor;
  };
  const bool clipped = m.clip_switch != 0;
  switch (item) {
    case 1: return m.scale_factor;
    case 2: return m.offset[0];
    case 3: return m.offset[1];
    case 4: return m.units_factor;
    case 5: return static_cast<double>(m.units);
    case 6: return m.angle;
    case 7: return m.page_anchor[0];
    case 8: return m.page_anchor[1];
    // Items 9 to 12 are the visible area in map units: the extent itself when clipping is on,
    // otherwise the limits turned back into map units.
    case 9: return clipped ? m.extent.x1 : limit_in_map(m.limits.x1, 0);
    case 10: return clipped ? m.extent.y1 : limit_in_map(m.limits.y1, 1);
    case 11: return clipped ? m.extent.x2 : limit_in_map(m.limits.x2, 0);
    case 12: return clipped ? m.extent.y2 : limit_in_map(m.limits.y2, 1);
    case 13: return m.scale;
    case 14: return m.anchor[0];
    case 15: return m.anchor[1];
    case 16: return clipped ? 1.0 : 0.0;
    case 17: return m.limits.x1;
    case 18: return m.limits.y1;
    case 19: return m.limits.x2;
    case 20: return m.limits.y2;
    case 21: return m.units_kind;
    case 22: return m.image_switch != 0 ? 1.0 : 0.0;
    case 23: return m.window.x1;
    case 24: return m.window.y1;
    case 25: return m.window.x2;
    case 26: return m.window.y2;
    // These four items are accepted but have no value of their own.
    case 27:
    case 28:
    case 29:
    case 32: return 0.0;
    case 30: return m.map_flag;
    case 31: return m.page_flag;
    // The shifts are kept by type: index 1, here, is the map shift, and index 0, in items 41 and
    // 42, the page shift.
    case 33: return m.x_shifts[1];
    case 34: return m.y_shifts[1];
    case 35: return static_cast<double>(m.scale_kind);
    case 36: return static_cast<double>(m.limits_kind);
    case 37: return m.extent.x1;
    case 38: return m.extent.y1;
    case 39: return m.extent.x2;
    case 40: return m.extent.y2;
    case 41: return m.x_shifts[0];
    case 42: return m.y_shifts[0];
    // Items 1 to 42 are all answered above; any other number is a caller's error.
    default: FATAL("BAD KINFO (VALMAP)");
  }
}

}  // namespace zor::drawing::maps
