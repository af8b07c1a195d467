// The shapes that follow the cursor over every canvas at once while the user points at a map, and
// the two overlays that last: marked lines and the symbol box. Shapes are switched on by flag for
// every canvas, anchored where the user pressed and moved with the mouse, each canvas drawing them
// in its own coordinates, in the window only; marked lines and the symbol box are inverted into
// window and backing store alike.
//
//   canvas_rubber_mode(rubber_box, 0);
//   canvas_rubber_move(1, x, y, 1);   // anchor and track on canvas 1
//   canvas_rubber_off(rubber_all);
#pragma once

#include <cstdint>

#include "window/canvases/canvas_record.h"
#include "window/canvases/canvas_services.h"

namespace zor::window {

/// Shape flags, as the callers pass them.
inline constexpr int rubber_circle = 1;
inline constexpr int rubber_crosshair = 2;
inline constexpr int rubber_box = 4;
inline constexpr int rubber_polyline = 8;
inline constexpr int rubber_polygon = 16;
inline constexpr int rubber_ratio_box = 32;
inline constexpr int rubber_cursor_circle = 64;
inline constexpr int rubber_all = 128;
inline constexpr int rubber_parallel = 256;
/// Every flag, for `rubber_all`.
inline constexpr int rubber_every_flag = 383;

/// Switches the flagged shapes on for every canvas; `value` is the ratio of the ratio box and
/// the radius (canvas units) of the cursor circle. Nothing is drawn before the next track.
void canvas_rubber_mode(int flags, double value);
/// Takes every shape down, then resets the blocks of the flagged shapes that are on.
void canvas_rubber_erase(int flags);
/// Takes every shape down, then switches the flagged ones off, anchors kept.
void canvas_rubber_off(int flags);
/// The canvas's flags (the ratio box as 32 + 4) and its value: the ratio, or the cursor
/// circle's radius in pixels.
[[nodiscard]] RubberState canvas_rubber_state(int canvas_number);
/// With `anchor` 1 first anchors, then tracks, on the canvas's window.
Status16 canvas_rubber_move(int canvas_number, double x, double y, int anchor);
/// Moves every shape of every canvas to the cursor (canvas units of the window's canvas) and
/// tells the window's event callback; 1, or the failing conversion's status.
Status16 rubber_track(Window window, double x, double y);
/// Anchors every anchored shape of every canvas there; 1, or the failing conversion's status.
Status16 rubber_set_anchor(Window window, double x, double y);
/// Takes every shape drawn in the window off it.
void rubber_undraw(Window window);
/// Recomputes every stored anchor pixel, after the map's transformation changed.
void canvas_rubber_reproject();

/// Every shape of every canvas off, for a redraw.
void rubber_all_off();
/// The shapes of `state` on again for every canvas, moved to the last cursor position on the
/// canvas; a cursor circle keeps its radius in pixels.
void rubber_restore(int canvas_number, const RubberState& state);

/// Draws and records the line on every canvas.
Status16 canvas_mark_line(double x1, double y1, double x2, double y2);
/// Takes the canvas's recorded lines away; 0 for a count that is not whole lines.
Status16 canvas_unmark(int canvas_number);
void canvas_unmark_all();
/// Replaces the canvas's symbol box; with `on` 1 the new one is drawn.
Status16 canvas_set_symbol_box(int canvas_number, int on, float x1, float y1, float x2, float y2);

struct InteractionPositions {
  double anchor_x = 0, anchor_y = 0;
  double cursor_x = 0, cursor_y = 0;
};
[[nodiscard]] InteractionPositions interaction_positions();

}  // namespace zor::window
