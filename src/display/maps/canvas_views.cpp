/*
 * Computes new boxes for the canvas of a window and stores them. A request first makes that canvas
 * current, because the box getters read the current canvas, then moves or scales a box, stores it
 * and lets the redraw hook repaint. The selected canvas stays current afterwards. CANSP2 follows a
 * similar path for a canvas it creates, while CANINF and CANEXW report the box without changing
 * it.
 */
#include "display/maps/canvas_views.h"

#include <algorithm>

#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::maps {
namespace {

// Unit code 1 means page units and 2 map units. The code belongs to the canvas class, so canvases
// of one class share it.
[[nodiscard]] bool in_page_units() { return CANGUI(current_class()) == 1; }

[[nodiscard]] Box4 page_extent() { return {VALPGE(9), VALPGE(10), VALPGE(11), VALPGE(12)}; }

[[nodiscard]] std::array<double, 2> centre(const Box4& b) {
  return {(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
}

[[nodiscard]] Box4 moved(const Box4& b, double dx, double dy) {
  return {b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy};
}

/// Each side moved inward by `fx` of the width and `fy` of the height (outward when negative).
[[nodiscard]] Box4 inset(const Box4& b, double f) {
  // The fraction comes off both sides: 0.25 turns a width of 100 into 50, -0.5 turns it into 200,
  // and 1/3 leaves the middle third.
  const double dx = (b[2] - b[0]) * f;
  const double dy = (b[3] - b[1]) * f;
  return {b[0] + dx, b[1] + dy, b[2] - dx, b[3] - dy};
}

[[nodiscard]] Box4 sorted(double ax, double ay, double bx, double by) {
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

[[nodiscard]] int window_number(int window) { return window == 0 ? workstation_window : window; }

/// A window that pans dynamically draws three times its view: it keeps the middle third.
[[nodiscard]] Box4 for_dynamic_pan(const Box4& b, int window) {
  const auto& dynamic = window_calls().dynamic_pan;
  if (window == workstation_window || !dynamic || dynamic() != 1) return b;
  return inset(b, 1.0 / 3.0);
}

void store_and_repaint(const Box4& b, int window) {
  // The box is stored before the hook runs, so the repaint already finds it. Without a hook the
  // box is only stored.
  CANSBX(b);
  if (const auto& redraw = window_calls().redraw_canvas) redraw(window);
}

/// Makes the canvas of the window current; false when none shows it or it cannot be.
[[nodiscard]] bool select(int window) {
  const CanvasTable& c = tables().canvases;
  for (int i = 1; i <= slot_count; ++i) {
    // The class has to be tested along with the window, because a released slot can still hold its
    // old window number.
    if (c.canvas_class[i] != 0 && c.window[i] == window) return CANKUR(i) == Status::ok;
  }
  return false;
}

/// "<word> extent: x1 y1 x2 y2", the box to three decimals.
[[nodiscard]] std::string extent_line(std::string_view word, const Box4& b) {
  return MESSUB("%1% extent: %2% %3% %4% %5%", word, Decimals{b[0], 3}, Decimals{b[1], 3},
                Decimals{b[2], 3}, Decimals{b[3], 3});
}

}  // namespace

Box4 CANGBX() {
  const Box4 p = page_extent();
  if (in_page_units()) return p;
  // Inverts page = map * scale + offset for each side. With a scale of 0.5 and an offset of 1, a
  // page extent from 1 to 11 becomes the map range 0 to 20. The scale must not be zero.
  const double s = VALMAP(1);
  const double ox = VALMAP(2);
  const double oy = VALMAP(3);
  return {(p[0] - ox) / s, (p[1] - oy) / s, (p[2] - ox) / s, (p[3] - oy) / s};
}

Box4 CANRBX() {
  if (in_page_units()) return page_extent();
  return {VALMAP(9), VALMAP(10), VALMAP(11), VALMAP(12)};
}

void CANPN2(int window, double x, double y) {
  const int w = window_number(window);
  if (!select(w)) return;
  // The shift is measured from the centre of the canvas box but applied to the rubber box, whose
  // size is kept. With the centre at (50, 50), a request for (60, 40) moves it by 10 and -10.
  const auto c = centre(CANGBX());
  store_and_repaint(for_dynamic_pan(moved(CANRBX(), x - c[0], y - c[1]), w), w);
}

void CANZM2(int window, int mode, double x1, double y1, double x2, double y2) {
  const int w = window_number(window);
  if (!select(w)) return;
  // The box given is stored as it is, with its corners sorted; the reduction for dynamic panning
  // is not applied to it.
  if (mode == static_cast<int>(ZoomMode::box)) {
    store_and_repaint(sorted(x1, y1, x2, y2), w);
    return;
  }
  // Modes 1 and 2 first centre the box on (x1, y1); modes 4 and 5 ignore the coordinates and scale
  // about the middle of the rubber box.
  const bool at_point = mode <= static_cast<int>(ZoomMode::out_at);
  const auto c = centre(CANGBX());
  const Box4 start = at_point ? moved(CANRBX(), x1 - c[0], y1 - c[1]) : CANRBX();
  const bool zoom_in =
      mode == static_cast<int>(ZoomMode::in_at) || mode == static_cast<int>(ZoomMode::in);
  store_and_repaint(for_dynamic_pan(inset(start, zoom_in ? 0.25 : -0.5), w), w);
}

void CANS12(int window, int keep, double x, double y) {
  const int w = window_number(window);
  if (!select(w)) return;
  const Box4 full = in_page_units() ? Box4{0, 0, VALPGE(7) / VALPGE(4), VALPGE(8) / VALPGE(4)}
                                    : Box4{0, 0, VALPGE(2) / VALMAP(4), VALPGE(3) / VALMAP(4)};
  const auto c = centre(full);
  const auto target = keep != 0 ? centre(CANGBX()) : std::array{x, y};
  // The full box starts at the origin and is then moved onto the target: 20 by 10 around (50, 50)
  // gives 40, 45, 60, 55.
  store_and_repaint(moved(full, target[0] - c[0], target[1] - c[1]), w);
}

void CANINW(int window, std::string_view name) {
  if (select(window_number(window))) CANINF(name);
}

void CANINF(std::string_view name) {
  const Box4 b = CANGBX();
  const bool map = CANGUI(current_class()) == 2;
  const std::string_view word = map ? "Map" : "Page";
  INFORM("/&%1%:", name);
  INFORM(" %1%", extent_line(word, b));
  const double scale = map ? VALMAP(13) : VALPGE(5);
  const double units = map ? VALMAP(4) : VALPGE(4);
  INFORM(" %1% scale: %2%,  units: %3%,  size: %4%,%5%", word, Decimals{scale, 3},
         Decimals{units, 3}, Decimals{b[2] - b[0], 3}, Decimals{b[3] - b[1], 3});
  if (KSLINT(MacroInteger::source_kind) == 1) KSLDPR();
}

std::optional<CanvasExtent> CANEXW(int window) {
  // Here 0 means whichever canvas is current, not the workstation window as in the pan and zoom
  // calls.
  if (window != 0 && !select(window)) return std::nullopt;
  const Box4 b = CANGBX();
  return CanvasExtent{b, extent_line(CANGUI(current_class()) == 2 ? "Map" : "Page", b)};
}

std::int32_t CANSP2(std::string_view title, std::span<const std::int32_t> position,
                    std::span<const std::int32_t> size, std::int32_t style, double ax, double ay,
                    double bx, double by, int canvas_class, RedrawRoutine redraw) {
  if (ax == bx && ay == by) return -1;
  // The units in force are remembered before the canvas is created, since they are changed below
  // for the first drawing and put back on the way out.
  const int kept_units = static_cast<int>(VALMAP(5));
  const NewCanvas created = CANCRE(title, position, size, style, canvas_class, redraw);
  if (created.status != Status::ok) return -1;
  if (CANKUR(created.canvas) != Status::ok) {
    (void)CUNITS(kept_units);
    return -1;
  }
  // CANCRE returns a slot number, while callers of this function and the redraw hook work with the
  // window, so it is looked up in the table.
  const std::int32_t window = tables().canvases.window[created.canvas];
  const bool map = CANGUI(canvas_class) == 2;
  if (map) MAPCLP(0);
  CANSBX(sorted(ax, ay, bx, by));
  if (map) {
    MAPPOS(1, 0, 0, 1, 0, 0);
    MAPSCL(0.0);
  }
  (void)CUNITS(CANGUI(canvas_class));
  NEWPAG();
  if (const auto& repaint = window_calls().redraw_canvas) repaint(window);
  (void)CUNITS(kept_units);
  return window;
}

}  // namespace zor::drawing::maps
