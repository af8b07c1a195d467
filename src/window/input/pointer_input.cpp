/*
 * Turns mouse and character messages on a canvas into drags, pans, brush strokes or posted button
 * events. install_canvas_interaction hooks the handlers into the canvas services; each handler
 * reads the shared interaction state to see which mode is on, and on a button press or release a
 * drag comes before a pan and a pan before a stroke. With no mode on, a press or a digit key is
 * posted as an event and so ends the running wait. A stroke ends the wait too, through brush_end,
 * while drags and pans report to DRVDM3 and DRVDM4 instead.
 */
#include "window/input/pointer_input.h"

#include <array>
#include <cmath>

#include "platform/window_system/windows/focus.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/canvas_services.h"
#include "window/input/event_wait.h"
#include "window/primitives/drawing_frame.h"
#include "window/primitives/interaction_state.h"
#include "window/primitives/rectangles.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/scroll_windows/bitmap_scroll.h"
#include "window/settings/display_settings.h"
#include "zorlib/display/placeholders.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::BlockOperation;
using ws::KeyState;
using ws::MessageKind;

// Code 9 is the right button with control (3 + 6) or the key 9; code 5 is the middle button with
// shift (2 + 3) or the key 5.
constexpr int abandon_code = 9;
constexpr int stroke_end_code = 5;
/// What DRVDM4 is told for an abandoned pan.
constexpr int pan_abandoned = -9999;

// The numbers are passed to DRVDM3 as they stand, so they must not be renumbered.
enum class DragPhase : int { start = 0, step = 1, end = 2 };
enum class PanEnd : int { applied = 0, abandoned = 1 };

BlockOperation background_operation() {
  return display_black_background() == 1 ? BlockOperation::black : BlockOperation::white;
}

/// The pixel in the canvas's own units; nothing is written when the window has no canvas.
Status16 to_units(Window window, int x, int y, UnitPoint& point) {
  return canvas_pixel_to_point(window, x, y, point.x, point.y);
}

// Shows the picture shifted by the drag so far without changing the backing store, so each step
// starts again from the unmoved picture and offsets do not add up. Without a backing store nothing
// is shown.
void pan_show(Window window, int dx, int dy) {
  rubber_undraw(window);
  BitmapHandle backing;
  if (canvas_get_backing_store(window, backing) != 1 || !backing) return;
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  const WindowContext on_window(window);
  const BitmapContext source(backing, on_window.get());
  if (!on_window.get() || !source.get()) return;
  DrawingContext& target = *on_window.get();
  if (display_settings().dynamic_pan == 1) {
    // Here the source starts one client size into the backing store, less the offset, so picture
    // from beyond the window edge comes into view. With a client 400 wide and dx 50 the copy
    // starts at x 350.
    target.copy_block(client, *source.get(), {client.width() - dx, client.height() - dy},
                      BlockOperation::source_copy);
    return;
  }
  const PixelRect moved = moved_by(client, {dx, dy});
  target.copy_block(moved, *source.get(), {0, 0}, BlockOperation::source_copy);
  // The block copy leaves the area the picture moved away from untouched, so the old pixels there
  // must be painted over.
  const PanStrips strips = pan_strips(client, moved);
  target.brush_block(strips.a, background_operation());
  target.brush_block(strips.b, background_operation());
}

/// Shifts the backing store by the offset, the uncovered strips in the background.
void shift_backing(const CanvasRec& canvas, int dx, int dy) {
  const BitmapHandle& backing = canvas.backing;
  BitmapHandle fresh;
  const BitmapContext on_backing(backing);
  if (!on_backing.get() ||
      xl_CreateCompatibleBitmap(backing->width(), backing->height(), *on_backing.get(), fresh) != 1)
    return;
  // The picture goes through a second bitmap because the strips are painted into the backing store
  // before the shifted picture is copied back. If a bitmap or context cannot be made, the backing
  // store stays unshifted.
  const BitmapContext copy(fresh);
  if (!copy.get()) return;
  copy.get()->copy_block(fresh->bounds(), *on_backing.get(), {0, 0}, BlockOperation::source_copy);
  const PixelRect moved = moved_by(backing->bounds(), {dx, dy});
  const PanStrips strips = pan_strips(backing->bounds(), moved);
  on_backing.get()->brush_block(strips.a, background_operation());
  on_backing.get()->brush_block(strips.b, background_operation());
  on_backing.get()->copy_block(moved, *copy.get(), {0, 0}, BlockOperation::source_copy);
}

Status16 pan_end(Window window, PanEnd how) {
  // Released before the canvas lookup, so that a failed lookup cannot leave the mouse captured.
  ws::release_capture();
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find_by_window(window, canvas); status != 1) return status;
  InteractionState& state = interaction();
  UnitPoint anchor, current;
  (void)to_units(window, state.pan_anchor.x, state.pan_anchor.y, anchor);
  (void)to_units(window, state.pan_current.x, state.pan_current.y, current);
  // The offset is needed twice: in pixels to move the bitmap and in canvas units for DRVDM4. An
  // anchor at (100, 80) and a current point at (130, 60) give dx 30 and dy -20.
  const int dx = state.pan_current.x - state.pan_anchor.x;
  const int dy = state.pan_current.y - state.pan_anchor.y;
  const double unit_dx = current.x - anchor.x, unit_dy = current.y - anchor.y;
  const int known_as = map_layer_number(canvas->number);
  // Abandoning switches pan mode off and resets the cursor; an applied pan leaves both alone, so
  // another drag can follow.
  if (how == PanEnd::abandoned) {
    set_pan(0);
    DRVDM4(known_as, unit_dx, unit_dy, pan_abandoned);
    canvas_services().set_cursor_kind(0);
    return 1;
  }
  // A backing store in use is shifted by itself. One that is merely present is refilled from the
  // window, where pan_show has already moved the picture.
  if (canvas->use_backing == 1 && canvas->backing) {
    shift_backing(*canvas, dx, dy);
  } else if (canvas->backing) {
    const WindowContext on_window(window);
    const BitmapContext into(canvas->backing, on_window.get());
    if (on_window.get() && into.get())
      into.get()->copy_block(canvas->backing->bounds(), *on_window.get(), {0, 0},
                             BlockOperation::source_copy);
  }
  DRVDM4(known_as, unit_dx, unit_dy, 1);
  return 1;
}

/// The pen width of a stroke: the brush width in map units as pixels on the current canvas.
int stroke_width(const CanvasRec& canvas) {
  // Converts both the width and map position 0 to pixels and takes the distance, so the canvas's
  // origin offset cancels out. If the width lands at x 130 and the origin at 120, the pen is 10
  // pixels wide; a width below one pixel still gives 1.
  const CanvasTransform& t = canvas.transform;
  int far_x = 0, far_y = 0, origin_x = 0, origin_y = 0;
  (void)map_to_pixel(canvas.window, interaction().brush_width, 0, t.map_fwd, t.vgk_fwd, far_x,
                     far_y);
  (void)map_to_pixel(canvas.window, 0, 0, t.map_fwd, t.vgk_fwd, origin_x, origin_y);
  return std::max(1, std::abs(far_x - origin_x));
}

Status16 brush_step(Window window, int x, int y) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find_by_window(window, canvas); status != 1) return status;
  const CanvasTransform& t = canvas->transform;
  double map_x = 0, map_y = 0;
  if (const Status16 status =
          pixel_to_map(window, x, y, t.vgk_fwd, t.vgk_inv, t.map_inv, map_x, map_y);
      status != 1)
    return status;
  InteractionState& state = interaction();
  // A missing counter or a full buffer ends the stroke with code 0 before anything is written.
  // With a capacity of 200 the last point goes to index 199, and the next step ends the stroke.
  if (!state.brush_count || *state.brush_count < 0 || *state.brush_count >= state.brush_capacity) {
    brush_end(0);
    return 1;
  }
  const InputPixel previous = state.brush_last;
  state.brush_last = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  const auto at = static_cast<std::size_t>(*state.brush_count);
  state.brush_x[at] = map_x, state.brush_y[at] = map_y;
  // This is the caller's own counter, so it grows while the stroke is still being drawn.
  ++*state.brush_count;
  // The first point of a stroke has no predecessor: it is stored, but there is no segment to draw
  // yet.
  if (previous == InputPixel{no_brush_point, no_brush_point}) return 1;
  const Pen pen = Pen::solid(state.brush_color, stroke_width(*canvas));
  // The segment is drawn into the window and the backing store, which can have different origins;
  // the callback must therefore add the offset it is given.
  draw_in_window_and_backing(window, {canvas->use_backing, canvas->backing}, {.pen = &pen},
                             [&](DrawingContext& context, PixelPoint offset) {
                               const std::array points{
                                   PixelPoint{previous.x + offset.x, previous.y + offset.y},
                                   PixelPoint{x + offset.x, y + offset.y}};
                               context.polyline(points);
                             });
  if (canvas->type == canvas_scrolling) canvas_services().scroll_refresh(window);
  return 1;
}

Status16 anchor_at(Window window, int x, int y) {
  UnitPoint point;
  if (const Status16 status = to_units(window, x, y, point); status != 1) return status;
  return rubber_set_anchor(window, point.x, point.y);
}

ws::PackedPoint point_of(const ws::Message& message) { return ws::unpack_point(message.data); }

}  // namespace

// Gives 1 to 3 for the plain buttons, 4 to 6 with shift and 7 to 9 with control, the same range as
// the digit keys. Control is tested first and wins when both are held: left with both gives 7.
int button_code(MessageKind kind, std::uint32_t keys) {
  int code = 0;
  switch (kind) {
    case MessageKind::left_button_down: code = 1; break;
    case MessageKind::middle_button_down: code = 2; break;
    case MessageKind::right_button_down: code = 3; break;
    default: return 0;
  }
  if ((keys & ws::key_state(KeyState::control)) != 0) return code + 6;
  if ((keys & ws::key_state(KeyState::shift)) != 0) return code + 3;
  return code;
}

Status16 canvas_on_mouse_move(Window window, std::uint32_t keys, int x, int y) {
  InteractionState& state = interaction();
  // Stored before any conversion, so the last position is kept even when the window has no canvas.
  state.last_mouse = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  const bool left = (keys & ws::key_state(KeyState::left)) != 0;
  if (state.dragze_on != 0 && left) {
    UnitPoint point;
    if (const Status16 status = to_units(window, x, y, point); status != 1) return status;
    // A step is measured from the stored cursor position, whereas the end of the drag is measured
    // from drag_start.
    DRVDM3(static_cast<int>(DragPhase::step), point.x - state.cursor_x, point.y - state.cursor_y);
  }
  if (state.pan_on != 0 && left) {
    state.pan_current = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    pan_show(window, x - state.pan_anchor.x, y - state.pan_anchor.y);
  }
  // The result is dropped so that the shapes still follow the cursor when a brush step fails.
  if (state.brush_on != 0 && left) (void)brush_step(window, x, y);
  UnitPoint point;
  if (const Status16 status = to_units(window, x, y, point); status != 1) return status;
  (void)rubber_track(window, point.x, point.y);
  return 1;
}

Status16 canvas_on_button_down(Window window, MessageKind kind, std::uint32_t keys, int x, int y) {
  (void)anchor_at(window, x, y);
  InteractionState& state = interaction();
  // Tested before the button code is worked out, so any button that gets here starts the drag,
  // with or without shift or control.
  if (state.dragze_on != 0) {
    UnitPoint point;
    if (const Status16 status = to_units(window, x, y, point); status != 1) return status;
    DRVDM3(static_cast<int>(DragPhase::start), point.x, point.y);
    state.drag_start = point;
    canvas_services().set_cursor_kind(4);
    return 1;
  }
  const int code = button_code(kind, keys);
  if (code == 0) return 0;
  if (state.pan_on != 0) {
    if (code == abandon_code) return pan_end(window, PanEnd::abandoned);
    (void)ws::set_capture(window);
    state.pan_anchor = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    return 1;
  }
  // Any button other than the two ending codes adds a point, so a single click already stores one.
  if (state.brush_on != 0) {
    if (code == abandon_code || code == stroke_end_code) {
      brush_end(code);
      return 1;
    }
    return brush_step(window, x, y);
  }
  state.last_key = static_cast<std::int16_t>(code);
  canvas_post_button(window, code, x, y);
  return 1;
}

// Finishes whichever mode is on, in the same order as the button press checks them; 0 means there
// was nothing to finish.
Status16 canvas_on_left_up(Window window, int x, int y) {
  InteractionState& state = interaction();
  if (state.dragze_on != 0) {
    UnitPoint point;
    if (const Status16 status = to_units(window, x, y, point); status != 1) return status;
    DRVDM3(static_cast<int>(DragPhase::end), point.x - state.drag_start.x,
           point.y - state.drag_start.y);
    // Drag mode lasts for one drag and must be switched on again for the next, unlike an applied
    // pan.
    set_dragze(0);
    canvas_services().set_cursor_kind(0);
    return 1;
  }
  if (state.pan_on != 0) return pan_end(window, PanEnd::applied);
  if (state.brush_on != 0) {
    brush_end(0);
    return 1;
  }
  return 0;
}

Status16 canvas_on_char(Window window, std::uint32_t character) {
  // The digits stand for the nine button codes; the character 0 is refused because code 0 means no
  // button.
  if (character < '1' || character > '9') return 0;
  const int code = static_cast<int>(character - '0');
  InteractionState& state = interaction();
  if (code == abandon_code && state.pan_on != 0) return pan_end(window, PanEnd::abandoned);
  if ((code == abandon_code || code == stroke_end_code) && state.brush_on != 0) {
    brush_end(code);
    return 1;
  }
  CanvasRec* canvas = nullptr;
  if (const Status16 status = canvas_find_by_window(window, canvas); status != 1) return status;
  const CanvasTransform& t = canvas->transform;
  int x = 0, y = 0;
  // A key message carries no mouse position, so the stored cursor position is converted back to
  // pixels and the key is reported as if a button had been pressed there.
  if (const Status16 status = units_to_pixel(window, t.units, state.cursor_x, state.cursor_y,
                                             t.map_fwd, t.vgk_fwd, x, y);
      status != 1)
    return status;
  (void)anchor_at(window, x, y);
  state.last_key = static_cast<std::int16_t>(code);
  canvas_post_button(window, code, x, y);
  return 1;
}

void canvas_post_button(Window window, int code, int x, int y) {
  CanvasRec* canvas = nullptr;
  if (canvas_find_by_window(window, canvas) != 1) return;
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  // Window pixels count down from the top, while events count up from the bottom: y 40 in a client
  // 300 high is posted as 260.
  event_post(canvas->number, code, x, client.height() - y);
}

// Reading clears the key, so a second call without new input returns 0.
std::int16_t canvas_take_key() {
  const std::int16_t key = interaction().last_key;
  interaction().last_key = 0;
  return key;
}

// The counter and both spans are kept by reference, so the caller's storage must outlive the
// stroke. The capacity is cut to the shorter span: 500 asked for with spans of 200 and 300 gives
// 200. A negative capacity becomes 0, and the first brush step then ends the stroke.
void brush_setup(int capacity, std::int32_t& count, std::span<double> x, std::span<double> y) {
  InteractionState& state = interaction();
  const std::size_t room = std::min(x.size(), y.size());
  state.brush_capacity = static_cast<std::int16_t>(std::clamp<std::int64_t>(
      capacity, 0, std::min<std::int64_t>(static_cast<std::int64_t>(room), INT16_MAX)));
  count = 0;
  state.brush_count = &count;
  state.brush_x = x, state.brush_y = y;
}

// The event carries no canvas or position; the code alone tells how the stroke ended: 5 or 9 by
// the user, 0 by release, lost focus or a full buffer.
void brush_end(int code) {
  set_brush(0);
  event_post(0, code, 0, 0);
}

void brush_focus_lost() {
  const InteractionState& state = interaction();
  // A brush that is switched on but has no points yet stays on when the focus goes.
  if (state.brush_on != 0 && state.brush_count && *state.brush_count > 0) brush_end(0);
}

// The canvas services reach this code through the function pointers set here, so this must run
// before canvas messages are to have an effect. The lambdas unpack the message and drop the
// status, which has no receiver there.
void install_canvas_interaction() {
  install_scroll_windows();
  CanvasServices& services = canvas_services();
  services.rubber_undraw = rubber_undraw;
  services.unmark = [](int number) { (void)canvas_unmark(number); };
  services.rubber_state = canvas_rubber_state;
  services.rubber_all_off = rubber_all_off;
  services.rubber_restore = rubber_restore;
  services.brush_stroke_end = brush_focus_lost;
  services.on_character = [](const ws::Message& message) {
    (void)canvas_on_char(message.window, message.word);
  };
  services.on_mouse_move = [](const ws::Message& message) {
    const auto [x, y] = point_of(message);
    (void)canvas_on_mouse_move(message.window, message.word, x, y);
  };
  services.on_button_down = [](const ws::Message& message) {
    const auto [x, y] = point_of(message);
    (void)canvas_on_button_down(message.window, message.kind, message.word, x, y);
  };
  services.on_left_up = [](const ws::Message& message) {
    const auto [x, y] = point_of(message);
    (void)canvas_on_left_up(message.window, x, y);
  };
}

}  // namespace zor::window
