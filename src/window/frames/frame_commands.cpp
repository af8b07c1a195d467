/*
 * Turns a menu command number into one call on the map layer or the canvas. frame_command looks up
 * the frame's record and dispatches on the number, and the commands that need the pointer run
 * inside an InteractiveCommand, whose constructor saves and clears the interaction state and whose
 * destructor puts it back. The map layer is called while that object still lives, so the state
 * returns after the extent has changed. Commands without a pick skip the object and mostly address
 * the number given by map_layer_number.
 */
#include "window/frames/frame_commands.h"

#include <optional>
#include <string>

#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/centring.h"
#include "window/frames/canvas_frames.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/map_layer/map_layer.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/settings/display_settings.h"
#include "window/status_line/status_line.h"

namespace zor::window {
namespace {

enum class Command : int {
  create = 1001,
  pan = 1002,
  zoom_in = 1003,
  zoom_out = 1004,
  zoom_in_center = 1005,
  zoom_out_center = 1006,
  extent = 1007,
  get_extent = 1008,
  fullview = 1009,
  scale_one = 1010,
  redisplay = 1011,
  quit = 1012,
};

/// Zoom kinds of the map layer.
enum class Zoom : int { in = 1, out = 2, box = 3, in_center = 4, out_center = 5 };

// The event code that pick takes as a cancel; any other code counts as a pick.
constexpr int cancel_code = 9;
constexpr int caption_capacity = 1024;

/// What an interactive command changes and puts back.
struct SavedState {
  // save fills this structure by position, so its initialiser must follow this field order.
  // Swapping two of the bools here would still compile and would restore the wrong modes.
  int cursor_kind = 0;
  RubberState bands;
  bool drag_zoom = false, pan = false, brush = false;
  double anchor_x = 0, anchor_y = 0;
};

struct Picked {
  double x = 0, y = 0;
};

class InteractiveCommand {
 public:
  // Saving belongs to construction and restoring to destruction, so the early returns after a
  // cancelled pick restore as well. Copying is deleted because a second object would restore the
  // same state twice.
  explicit InteractiveCommand(const FrameRec& frame) : frame_(frame) { save(); }
  InteractiveCommand(const InteractiveCommand&) = delete;
  InteractiveCommand& operator=(const InteractiveCommand&) = delete;
  ~InteractiveCommand() { restore(); }

  /// A pick with the crosshair and the command's cursor; nothing when it was cancelled.
  std::optional<Picked> pick(int cursor_kind) const {
    // The cursor and the crosshair are set up before the mouse is resent and the wait begins, so
    // both are in place when the event arrives.
    set_cursor_kind(cursor_kind);
    canvas_rubber_mode(rubber_crosshair, 0);
    canvas_resend_mouse(frame_.drawing);
    const InputEvent event = event_wait();
    // The crosshair goes off before the event is judged, so a cancelled pick and a completed one
    // leave the same bands behind.
    canvas_rubber_off(rubber_crosshair);
    if (event.code == cancel_code) return std::nullopt;
    // The point comes from the stored anchor position, not from the event, so it has to be read
    // after the wait.
    const InteractionPositions at = interaction_positions();
    return Picked{at.anchor_x, at.anchor_y};
  }
  /// A second pick, with a rubber box from the first.
  std::optional<Picked> pick_box_from(const Picked& first, int cursor_kind) const {
    // The box is switched on and moved to the first point before pick adds the crosshair. pick
    // turns only the crosshair off again; the box stays until restore erases the bands.
    canvas_rubber_mode(rubber_box, 0);
    canvas_rubber_move(frame_.number, first.x, first.y, 1);
    return pick(cursor_kind);
  }

 private:
  void save() {
    frame_zoom_grey_by_type(frame_.type, 0);
    // Everything is read before the modes below are switched off. In the other order the saved
    // flags would all be false and restore would leave drag zoom, pan and brush off.
    const InteractionPositions at = interaction_positions();
    saved_ = {get_cursor_kind(),
              canvas_rubber_state(frame_.number),
              (interaction().dragze_on != 0),
              (interaction().pan_on != 0),
              brush_mode_on(),
              at.anchor_x,
              at.anchor_y};
    set_dragze(0);
    set_pan(0);
    set_brush(0);
    canvas_rubber_erase(rubber_all);
  }
  void restore() const {
    // The command's own bands are erased first, since erasing after rubber_restore would take the
    // restored ones too.
    canvas_rubber_erase(rubber_all);
    set_cursor_kind(saved_.cursor_kind);
    rubber_restore(frame_.number, saved_.bands);
    set_dragze(saved_.drag_zoom ? 1 : 0);
    set_pan(saved_.pan ? 1 : 0);
    set_brush(saved_.brush ? 1 : 0);
    frame_zoom_grey_by_type(frame_.type, 1);
    // Puts the anchor from before the command back, because the picks have moved it.
    canvas_rubber_move(frame_.number, saved_.anchor_x, saved_.anchor_y, 0);
    canvas_resend_mouse(frame_.drawing);
    (void)canvas_take_key();
    // Comes last, once the bands and the anchor are back, as the command may have changed the
    // extent they were drawn for.
    canvas_rubber_reproject();
  }

  // A reference, so the record must outlive the command; frame_command passes a local copy that
  // does.
  const FrameRec& frame_;
  SavedState saved_;
};

// The kind takes a single point, so the second corner is passed as zeros. Command 1003 with a pick
// at (30, 40) ends as CANZM2(number, 1, 30, 40, 0, 0).
int zoom_at_pick(const FrameRec& frame, int cursor_kind, Zoom kind) {
  const InteractiveCommand command(frame);
  const auto at = command.pick(cursor_kind);
  if (!at) return 0;
  CANZM2(frame.number, static_cast<int>(kind), at->x, at->y, 0, 0);
  return 1;
}

struct PickedBox {
  Picked first, second;
};

/// A point and then, with a rubber box from it, a second one; nothing when either is cancelled.
std::optional<PickedBox> pick_box(const InteractiveCommand& command, int cursor_kind) {
  // A cancelled first pick returns at once, so no second point is asked for. The caller owns the
  // command object, which keeps the saved state in force across both picks.
  const auto first = command.pick(cursor_kind);
  if (!first) return std::nullopt;
  const auto second = command.pick_box_from(*first, cursor_kind);
  if (!second) return std::nullopt;
  return PickedBox{*first, *second};
}

int create_from_box(const FrameRec& frame) {
  const InteractiveCommand command(frame);
  const auto box = pick_box(command, 2);
  if (!box) return 0;
  // The new canvas takes its class and its redraw callback from the frame the box was drawn in.
  BoxCanvasRequest request{.ax = box->first.x,
                           .ay = box->first.y,
                           .bx = box->second.x,
                           .by = box->second.y,
                           .canvas_class = canvas_class_of_type(frame.type),
                           .redraw = canvas_get_redraw_callback(frame.number)};
  // The same value as place_screen_corner, for which win_position gives (0, 0) and status 0.
  request.position[0] = -99999;
  CANSP2(request);
  return 1;
}

int zoom_to_box(const FrameRec& frame) {
  const InteractiveCommand command(frame);
  const auto box = pick_box(command, 10);
  if (!box) return 0;
  CANZM2(frame.number, static_cast<int>(Zoom::box), box->first.x, box->first.y, box->second.x,
         box->second.y);
  return 1;
}

int pan_to_pick(const FrameRec& frame) {
  const InteractiveCommand command(frame);
  const auto at = command.pick(5);
  if (!at) return 0;
  CANPN2(frame.number, at->x, at->y);
  return 1;
}

int scale_at_pick(const FrameRec& frame) {
  const InteractiveCommand command(frame);
  const auto at = command.pick(13);
  if (!at) return 0;
  CANS12(frame.number, 0, at->x, at->y);
  return 1;
}

int fullview(const FrameRec& frame, int reported) {
  // Bounds are asked for the canvas class, not for the single canvas. Without bounds, or with a
  // second corner below the first in either direction, the command answers 0 and the view stays as
  // it is.
  const auto bounds = GTOBND(canvas_class_of_type(frame.type));
  if (!bounds) return 0;
  const auto [b1, b2, b3, b4] = *bounds;
  if (b3 < b1 || b4 < b2) return 0;
  CANZM2(reported, static_cast<int>(Zoom::box), b1, b2, b3, b4);
  return 1;
}

}  // namespace

int frame_command(Window frame, int command) {
  FrameRec* found = nullptr;
  // A window without a frame record answers 0 before the command number is looked at.
  if (frame_find_by_window(frame, found) != 1) return 0;
  // The record goes with Quit; the commands work on a copy.
  const FrameRec record = *found;
  const int reported = map_layer_number(record.number);
  // Command has int as its fixed underlying type, so casting an unlisted number is well defined;
  // it matches no case and reaches the return 0 at the end.
  switch (static_cast<Command>(command)) {
    case Command::create: return create_from_box(record);
    case Command::pan: return pan_to_pick(record);
    case Command::zoom_in: return zoom_at_pick(record, 6, Zoom::in);
    case Command::zoom_out: return zoom_at_pick(record, 7, Zoom::out);
    case Command::zoom_in_center:
      CANZM2(reported, static_cast<int>(Zoom::in_center), 0, 0, 0, 0);
      return 1;
    case Command::zoom_out_center:
      CANZM2(reported, static_cast<int>(Zoom::out_center), 0, 0, 0, 0);
      return 1;
    case Command::extent: return zoom_to_box(record);
    case Command::get_extent: CANINW(reported, get_window_text(frame, caption_capacity)); return 1;
    case Command::fullview: return fullview(record, reported);
    case Command::scale_one: return scale_at_pick(record);
    // Redisplay and Quit drop the status of their calls, so they answer 1 whatever came of them.
    case Command::redisplay: (void)canvas_redraw(record.number); return 1;
    case Command::quit: (void)canvas_destroy(frame); return 1;
  }
  return 0;
}

}  // namespace zor::window
