/*
 * Maps the picking calls onto the rubber-band, cursor and wait functions. Shapes are switched on
 * by flag, while anchor and cursor positions are set through the workstation canvas. The positions
 * are kept between calls, so the calls build on each other: WINDOWBEGIN places the anchor that
 * WINDOWBOXES, WINDOWLINES or WINDOWCIRCLE then picks up, and a pick erases the shapes at its end.
 */
#include "window/input/pick_entries.h"

#include <array>

#include "pending/canvases.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/drawing_operations.h"
#include "window/input/event_wait.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

/// Cursor kinds of the cursor codes 1 to 8.
constexpr std::array<int, 9> cursor_kinds{0, 1, 5, 2, 6, 7, 13, 3, 4};

int workstation() { return workstation_canvas(); }

/// Switches the shapes on for every canvas and anchors them again where the anchor was.
void shapes_on(int flags) {
  canvas_rubber_mode(flags, 0);
  const InteractionPositions at = interaction_positions();
  (void)canvas_rubber_move(workstation(), at.anchor_x, at.anchor_y, 1);
}

// Both points are passed as anchors, (x1, y1) first, so the second is the latest one when the
// cursor starts to move.
void anchor_twice(int flags, double x1, double y1, double x2, double y2) {
  canvas_rubber_mode(flags, 0);
  (void)canvas_rubber_move(workstation(), x1, y1, 1);
  (void)canvas_rubber_move(workstation(), x2, y2, 1);
}

}  // namespace

Pick GETPICKLOCATION() {
  const bool tracking = interaction().track_on != 0;
  (void)flush_draw_buffer();
  set_cursor_kind(1);
  // While positions are tracked no crosshair is switched on here, yet the erase after the wait
  // still takes off all shapes.
  if (!tracking) shapes_on(rubber_crosshair);
  const InputEvent event = event_wait();
  set_cursor_kind(0);
  canvas_rubber_erase(rubber_all);
  // A wait ended by another application's request gives an empty event, so the caller sees button
  // 0.
  return {event.code, static_cast<double>(event.x), static_cast<double>(event.y),
          map_layer_number(event.canvas)};
}

void STARTPOSITION(double x, double y) {
  event_drain();
  set_cursor_kind(1);
  shapes_on(rubber_crosshair);
  (void)canvas_rubber_move(workstation(), x, y, 0);
}

void UPDATEPOSITION(double x, double y) {
  // Dispatches what is pending, since no wait runs between these calls; clicks and keys stay
  // queued for the next pick.
  event_drain();
  (void)canvas_rubber_move(workstation(), x, y, 0);
}

void ENDPOSITION() {
  canvas_rubber_erase(rubber_all);
  set_cursor_kind(0);
  Window window;
  if (canvas_get_window(workstation(), window) != 1) return;
  // The next shape starts from where the tracked cursor stopped; without a workstation window the
  // anchor is not set.
  const InteractionPositions at = interaction_positions();
  (void)rubber_set_anchor(window, at.cursor_x, at.cursor_y);
}

void CURSORCIRCLE(int flag, double radius) {
  if (flag == 1)
    canvas_rubber_mode(rubber_cursor_circle, radius);
  else
    canvas_rubber_off(rubber_cursor_circle);
}

void WINDOWBEGIN(double x, double y) { (void)canvas_rubber_move(workstation(), x, y, 1); }
void WINDOWDONE() { canvas_rubber_erase(rubber_all); }
void WINDOWCIRCLE() { shapes_on(rubber_circle); }
void WINDOWLINES() { shapes_on(rubber_polyline); }
void WINDOWBOXES() { shapes_on(rubber_box); }

void WINDOWPOLY(double x1, double y1, double x2, double y2) {
  anchor_twice(rubber_polygon, x1, y1, x2, y2);
}

void WINDOWPARA(double x1, double y1, double x2, double y2) {
  anchor_twice(rubber_parallel, x1, y1, x2, y2);
}

void WINDOWRATIO(double x, double y, double ratio) {
  // The ratio travels as the mode's second argument, where shapes_on would pass 0.
  canvas_rubber_mode(rubber_ratio_box, ratio);
  (void)canvas_rubber_move(workstation(), x, y, 1);
}

void WINDOWLINE(double x1, double y1, double x2, double y2) {
  (void)canvas_mark_line(x1, y1, x2, y2);
}

void SETSYMBOLBOX(int flag, int canvas_number, double x1, double y1, double x2, double y2) {
  (void)canvas_set_symbol_box(canvas_number, flag > 0 ? 1 : 0, static_cast<float>(x1),
                              static_cast<float>(y1), static_cast<float>(x2),
                              static_cast<float>(y2));
}

void WINDOWCURSOR(int code) {
  // Code 6 gives kind 13; code 0, a negative code or 9 and above gives kind 0. The marks are
  // removed either way.
  const bool known = code >= 1 && code < static_cast<int>(cursor_kinds.size());
  set_cursor_kind(known ? cursor_kinds[static_cast<std::size_t>(code)] : 0);
  canvas_unmark_all();
}

}  // namespace zor::window
