// What the canvases ask of the layers above them: the rubber bands and marked lines to take down
// and bring back, the pointer and key input of a drawing window, and the scrolling windows that
// show a canvas's backing store; and of the canvas frames, the focus, the cursor and the canvas
// numbers. Each starts as doing nothing; the input layer and the frames install the real ones when
// the display layer starts (`install_canvas_interaction`, `install_frame_services`).
//
//   canvas_services().rubber_undraw(window);
#pragma once

#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "platform/window_system/messages/messages.h"

namespace zor::window {

/// The rubber-band shapes a canvas has on, to be switched on again after a redraw.
struct RubberState {
  int flags = 0;
  double value = 0;
};

struct CanvasServices {
  /// Takes every rubber band drawn in the window off it.
  void (*rubber_undraw)(window_system::Window window) = [](window_system::Window) {};
  /// Takes the canvas's marked lines away.
  void (*unmark)(int canvas_number) = [](int) {};
  RubberState (*rubber_state)(int canvas_number) = [](int) { return RubberState{}; };
  /// Every shape of every canvas off, anchors kept.
  void (*rubber_all_off)() = [] {};
  /// The shapes of the state on again on every canvas, at the last cursor position.
  void (*rubber_restore)(int canvas_number, const RubberState& state) = [](int,
                                                                           const RubberState&) {};
  /// Ends a brush stroke when the drawing window loses the focus.
  void (*brush_stroke_end)() = [] {};
  void (*on_character)(const window_system::Message& message) = [](const window_system::Message&) {
  };
  void (*on_mouse_move)(const window_system::Message& message) = [](const window_system::Message&) {
  };
  void (*on_button_down)(const window_system::Message& message) =
      [](const window_system::Message&) {};
  void (*on_left_up)(const window_system::Message& message) = [](const window_system::Message&) {};
  /// A scrolling canvas has a new backing store, or new pixels to show.
  void (*scroll_take_bitmap)(window_system::Window drawing,
                             const window_system::BitmapHandle& bitmap) =
      [](window_system::Window, const window_system::BitmapHandle&) {};
  void (*scroll_refresh)(window_system::Window drawing) = [](window_system::Window) {};
  /// The frame window that last got the keyboard focus, whose accelerators the waits translate.
  window_system::Window (*focused_frame)() = [] { return window_system::Window{}; };
  /// The kind of cursor the drawing windows show.
  void (*set_cursor_kind)(int kind) = [](int) {};
  /// The next free canvas number; -1 when none is free.
  int (*next_canvas_number)() = [] { return -1; };
};

[[nodiscard]] CanvasServices& canvas_services();

}  // namespace zor::window
