/*
 * Works out where a form goes and returns the rectangle in form units; moving the window is left
 * to the caller. place_form settles the size first, since the position depends on it, then takes
 * the top left from the cascade, a given point or an anchor, and last pushes the result back onto
 * the screen. For an anchor, anchor_rect finds the rectangle, anchor_point a point on it, and
 * relative_position sets the form against that point. The cascade counter is the only state kept
 * between calls.
 */
#include <algorithm>
#include <optional>

#include "window/form_api/form_api.h"
#include "window/forms/forms.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

constexpr int at_origin = -99999;
constexpr int cascaded = -1;
constexpr int at_point = 0;
constexpr int workstation_anchor = -2;
constexpr int first_canvas_anchor = -10;
constexpr int cascade_start = 50;
constexpr int cascade_step = 25;
constexpr int cascade_end = 500;

struct Extent {
  int width = 0;
  int height = 0;
};

struct Anchor {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Starts one step early so that the first call gives 50; then 75 and so on up to 500, and 50
// again. The counter is shared by all forms, and each call uses up a position.
int next_cascade() {
  static int counter = cascade_start - cascade_step;
  counter += cascade_step;
  if (counter > cascade_end) counter = cascade_start;
  return counter;
}

Extent screen_pixels() {
  Extent screen;
  (void)screen_size(screen.width, screen.height);
  return screen;
}

/// The screen in the form's units.
PixelRect screen_units(const FormRec& form) {
  return formwin_screen_size(form.id).value_or(PixelRect{});
}

/// The anchor's rectangle in form units; nothing for the screen.
std::optional<PixelRect> anchor_rect(const FormRec& form, int anchor) {
  if (anchor >= 0) return formwin_get_rect(anchor);
  if (anchor == workstation_anchor) return formwin_frame_rect(form.id, workstation_canvas());
  // Anchor -10 is canvas 0 and -13 is canvas 3; -1 and -3 to -9 fall through to the screen.
  if (anchor <= first_canvas_anchor)
    return formwin_frame_rect(form.id, first_canvas_anchor - anchor);
  return std::nullopt;
}

/// The anchor point with the anchor's size; nothing for an unknown point code, which puts the
/// form at (0, 0).
std::optional<Anchor> anchor_point(const FormRec& form, const FormPlacement& placement) {
  const auto found = anchor_rect(form, placement.anchor);
  int offset_x = placement.offset_x;
  int offset_y = placement.offset_y;
  const PixelRect rect = found.value_or(screen_units(form));
  // Only offsets from the screen are given in pixels and need converting; those from a form or a
  // canvas frame are already form units.
  if (!found) {
    const PixelRect offsets = units_from_pixels({offset_x, offset_y, 0, 0}, form.options.units);
    offset_x = offsets.left;
    offset_y = offsets.top;
  }
  const int L = rect.left;
  const int T = rect.top;
  const int W = rect.right - rect.left;
  const int H = rect.bottom - rect.top;
  const int code = placement.anchor_point;
  if (code == 0) return Anchor{L + offset_x, T + offset_y, W, H};
  if (code < 11 || code > 19) return std::nullopt;
  // Code 18 gives column 1 and row 2, the bottom centre: (400, 600) on an 800 by 600 anchor at (0,
  // 0). Multiplying before halving keeps the far edge exact for odd sizes.
  const int column = (code - 11) % 3;  // left, centre, right
  const int row = (code - 11) / 3;     // top, middle, bottom
  return Anchor{L + column * W / 2, T + row * H / 2, W, H};
}

/// The position of the form's top left by its code relative to the anchor point.
PackedPoint relative_position(int code, const Anchor& a, const FormPlacement& p, Extent size) {
  const int w = size.width;
  const int h = size.height;
  int x = 0;
  int y = 0;
  // Codes 11 to 19 name the form's own point, in the grid of the anchor points, that lands on the
  // anchor point: with 19 a 200 by 100 form at (500, 400) starts at (300, 300). Codes 1 to 5 put
  // it above, below, left, right or centred, provided the anchor point is the anchor's top left.
  switch (code) {
    case 1:
    case 17:
      x = a.x;
      y = a.y - h;
      break;
    case 2:
      x = a.x;
      y = a.y + a.height;
      break;
    case 3:
    case 13:
      x = a.x - w;
      y = a.y;
      break;
    case 4:
      x = a.x + a.width;
      y = a.y;
      break;
    case 5:
      x = a.x + (a.width - w) / 2;
      y = a.y + (a.height - h) / 2;
      break;
    case 6:
      x = a.x + p.x;
      y = a.y + p.y;
      break;
    case 11:
      x = a.x;
      y = a.y;
      break;
    case 12:
      x = a.x - w / 2;
      y = a.y;
      break;
    case 14:
      x = a.x;
      y = a.y - h / 2;
      break;
    case 15:
      x = a.x - w / 2;
      y = a.y - h / 2;
      break;
    case 16:
      x = a.x - w;
      y = a.y - h / 2;
      break;
    case 18:
      x = a.x - w / 2;
      y = a.y - h;
      break;
    case 19:
      x = a.x - w;
      y = a.y - h;
      break;
    default: break;
  }
  return {x, y};
}

// A given size is converted from pixels and left as it was. If either side is 0, both are replaced
// by the form's own, so a lone width is dropped; the struct then holds form units, which a further
// call would read as pixels.
Extent form_extent(const FormRec& form, FormSize& size) {
  if (size.width != 0 && size.height != 0) {
    const auto units = formwin_point_units(form.id, size.width, size.height);
    return {units->x, units->y};
  }
  const PixelRect rect = form.options.rect;
  size = {0, rect.right - rect.left, rect.bottom - rect.top};
  return {size.width, size.height};
}

/// Right, then left, then top, then bottom: a form taller than the screen keeps its bottom on it.
PixelRect kept_on_screen(PixelRect rect, const PixelRect& screen) {
  const auto shift_x = [&](int dx) { rect.left += dx, rect.right += dx; };
  const auto shift_y = [&](int dy) { rect.top += dy, rect.bottom += dy; };
  // The left edge wins over the right: on a screen 800 wide, 0 to 1000 first moves to -200 to 800
  // and then back to 0 to 1000.
  if (rect.right > screen.right) shift_x(screen.right - rect.right);
  if (rect.left < 0) shift_x(-rect.left);
  if (rect.top < 0) shift_y(-rect.top);
  if (rect.bottom > screen.bottom) shift_y(screen.bottom - rect.bottom);
  return rect;
}

}  // namespace

PixelRect place_form(int form_id, const FormPlacement& placement, FormSize& size) {
  const FormRec* form = formwin_find(form_id);
  if (!form) return {};
  const Extent extent = form_extent(*form, size);
  int x = 0;
  int y = 0;
  // Code -99999 matches none of the branches and stays at (0, 0), as does an anchored form whose
  // point code is unknown.
  if (placement.code == cascaded) {
    x = y = next_cascade();
  } else if (placement.code == at_point) {
    const auto point = formwin_point_units(form_id, placement.x, placement.y);
    x = point->x;
    y = point->y;
  } else if (placement.code != at_origin) {
    if (const std::optional<Anchor> anchor = anchor_point(*form, placement)) {
      const PackedPoint p = relative_position(placement.code, *anchor, placement, extent);
      x = p.x;
      y = p.y;
    }
    // The screen's pixels bound the units here, as the placement always has.
    const Extent screen = screen_pixels();
    if (x + extent.width > screen.width) x = screen.width - extent.width;
    if (y + extent.height > screen.height) y = screen.height - extent.height;
  }
  // A form larger than the screen has been pulled to a negative position above, and a given point
  // may be negative too.
  x = std::max(x, 0);
  y = std::max(y, 0);
  return kept_on_screen({x, y, x + extent.width, y + extent.height}, screen_units(*form));
}

}  // namespace zor::window
