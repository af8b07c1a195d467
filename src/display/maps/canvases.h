// The canvas table: up to 20 drawing surfaces, each tied to a window of the window layer and to
// slot n of the page, map, graph and transformation tables, and ten canvas classes with their
// units, zoom word and bounds. Making a canvas current selects its window and re-establishes its
// transformations. The window layer sits below the map display and is reached only through the
// calls that each program's main installs; with none installed a selection makes the canvas
// current without a window, as on a device that has none.
//
//   window_calls().select_canvas = [](int window) { ...; return 0; };
//   if (CANKUR(2) == Status::ok) ...
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "display/maps/tables.h"

namespace zor::drawing::maps {

/// Redraws a canvas: its number, in and out.
using RedrawRoutine = void (*)(std::int32_t& canvas);

struct CreatedWindow {
  std::int32_t status = 0;
  std::int32_t window = 0;
};

/// What the map display asks of the window layer.
struct WindowCalls {
  /// Makes the canvas of `window` the drawing target; for a positive client size it calls
  /// `VGKRESIZE` and `CMAP`. Its status.
  std::function<std::int32_t(std::int32_t window)> select_canvas;
  std::function<CreatedWindow(std::string_view title, std::span<const std::int32_t> position,
                              std::span<const std::int32_t> size, std::int32_t style,
                              std::int32_t canvas_class, std::int32_t units, RedrawRoutine redraw)>
      create_canvas;
  std::function<void(std::int32_t window, RedrawRoutine redraw)> set_callback;
  std::function<void(std::int32_t window, std::int32_t units)> window_units;
  /// The forward and inverse map coefficients of the current canvas.
  std::function<void(const std::array<double, 12>& coefficients)> map_trans;
  /// 1 while the window layer pans dynamically; unset 0.
  std::function<std::int32_t()> dynamic_pan;
  std::function<void(std::int32_t window)> redraw_canvas;
  /// 1 while many lines are drawn in a row.
  std::function<void(std::int32_t on)> draw_batching;
  // The symbol windows: the drawing's height in page units (of a window, or of a scrolling
  // canvas), the box around the chosen symbol (1 shown, 0 removed), and the first drawing of a
  // scrolling canvas, which paints its visible part through `SYMRDW`.
  std::function<void(std::int32_t window, float height)> set_window_height;
  std::function<void(std::int32_t window, float height)> set_canvas_height;
  std::function<void(std::int32_t on, std::int32_t window, const std::array<float, 4>& box)>
      set_symbol_box;
  std::function<void(std::int32_t window)> scroll_first_draw;
};

[[nodiscard]] WindowCalls& window_calls();

/// Canvas 1 on the workstation window, class 1; every class in map units, zoom 1, bounds 0..1.
void CANINI();
/// Makes canvas n current: ok when it already is, failed outside 1..20, free_slot when free.
[[nodiscard]] Status CANKUR(int n);
/// The first canvas in use on `window` (0 the workstation) becomes current through `CANKUR`.
[[nodiscard]] Status CANWIN(int window);
/// Marks the first canvas in use on `window` current without selecting it.
[[nodiscard]] Status CANCUR(int window);

struct NewCanvas {
  Status status = Status::ok;
  std::int32_t canvas = 0;
};
/// Registers a window that the window layer created; a class outside 1..10 is refused.
[[nodiscard]] NewCanvas CANCIN(int window, int canvas_class, RedrawRoutine redraw);
/// Creates a window on the workstation for a new canvas of `canvas_class`.
[[nodiscard]] NewCanvas CANCRE(std::string_view title, std::span<const std::int32_t> position,
                               std::span<const std::int32_t> size, std::int32_t style,
                               int canvas_class, RedrawRoutine redraw);
/// Frees canvas n.
[[nodiscard]] Status CANCOT(int n);
/// Frees every canvas on `window`.
void CANCLR(int window);
void CANDRW(int on);
void CANUNI(int canvas_class, int units);
[[nodiscard]] std::int32_t CANGUI(int canvas_class);
[[nodiscard]] std::int32_t CANGZM(int canvas_class);
void CANSBD(int canvas_class, const std::array<double, 4>& bounds);
[[nodiscard]] std::array<double, 4> GTOBND(int canvas_class);
void MAPKUR(int n);
/// Canvas item 1..7; any other ends the program.
[[nodiscard]] std::int32_t VALCAN(int item);
/// Re-establishes a canvas after its window was selected or resized; called by the window layer.
void VGKRESIZE(int width, int height, int window);

enum class LoopPhase : int { begin = 1, next = 2 };
/// The drawing loop over the map canvases; answers whether another pass follows. Nothing loops
/// while an overposting list is active or the overflow mode is 0.
[[nodiscard]] bool CANLOP(LoopPhase phase);

/// Runs `draw` on every map canvas (with its number) while several canvases are in use, drawing is
/// repeated and `may_loop`, else once on the current canvas (with 0). Meanwhile the canvas drawing
/// flag is off and plot output is held after canvas 1; a group end closes the drawing.
void draw_on_map_canvases(bool may_loop, const std::function<void(int canvas)>& draw);

/// The class of the current canvas; 0 when it is free.
[[nodiscard]] std::int32_t current_class();
/// The class of canvas n; 0 when it is free or outside 1..20.
[[nodiscard]] std::int32_t canvas_class_of(int n);

}  // namespace zor::drawing::maps
