/*
 * Translates the map layer's canvas numbers, classes and units into those of the canvas and frame
 * operations, and turns their answers into status codes or empty optionals. Both ways of making a
 * canvas meet in make_canvas, and the geometry queries first find a canvas's window and then
 * measure it. The rubber-band entries act on the workstation canvas and share its anchor, its
 * shapes and the cursor kind. They work in sequences: STARTPOSITION, for example, puts up a
 * crosshair that stays until ENDPOSITION or another erasing call.
 */
#include "window/entries/driver_entries.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/vkbase/window_services.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/drawing_operations.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/checked_calls/trace.h"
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

// Word 1 becomes code 0 and word 2 code 1; any other word passes unchanged, so 0 means the same as
// 1.
constexpr int units_code_of(int units_word) {
  switch (units_word) {
    case 1: return 0;
    case 2: return 1;
    default: return units_word;
  }
}

/// Switches the shapes on for every canvas and re-anchors them at the last anchor.
void shapes_on(int flags) {
  canvas_rubber_mode(flags, 0);
  const InteractionPositions at = interaction_positions();
  canvas_rubber_move(workstation_canvas(), at.anchor_x, at.anchor_y, 1);
}

// Both moves end in 1, so each point is set as an anchor in turn, (x1, y1) before (x2, y2); the
// order of the calls is the order of the points.
void two_anchors(int flags, double x1, double y1, double x2, double y2) {
  canvas_rubber_mode(flags, 0);
  canvas_rubber_move(workstation_canvas(), x1, y1, 1);
  canvas_rubber_move(workstation_canvas(), x2, y2, 1);
}

/// The cursor kind of each cursor code from 1.
constexpr std::array<int, 8> cursor_kinds{1, 5, 2, 6, 7, 13, 3, 4};

/// Makes the canvas; nothing is left when a step fails.
CanvasMade make_canvas(std::string_view title, const PositionRecord& position,
                       const SizeRecord& size, std::int32_t type, int units_word, std::int32_t zoom,
                       int shown, RedrawCallback redraw) {
  // A copy goes to win_default_rect, so the caller's size cannot change.
  SizeRecord sized = size;
  PixelRect rect;
  (void)win_default_rect(position, sized, rect);
  std::int16_t number = -1;
  if (canvas_create(title, rect, type, units_code_of(units_word), zoom, number) != 1)
    return {-1, -1};
  // The frame is shown before the redraw callback is attached, and an empty callback is not
  // attached at all.
  frame_show(number, shown);
  if (redraw) (void)canvas_set_redraw_callback(number, redraw);
  return {number, 0};
}

}  // namespace

int canvas_number_in(int number) {
  // Numbers other than the alias are cut to 16 bits, the width in which canvas numbers are handed
  // out here.
  return number == workstation_alias ? workstation_canvas() : static_cast<std::int16_t>(number);
}

std::int32_t canvas_type_of_class(int canvas_class) {
  switch (canvas_class) {
    case 1: return canvas_plain;
    case 2: return canvas_scrolling;
    case class_offscreen: return canvas_pixmap;
    // A class not listed is taken to be an internal type already and passes through.
    default: return canvas_class;
  }
}

CanvasMade CREATECANVAS(std::string_view title, const PositionRecord& position,
                        const SizeRecord& size, int canvas_class, int units_word,
                        RedrawCallback redraw) {
  trace_call("CREATECANVAS");
  const std::int32_t type = canvas_type_of_class(canvas_class);
  // The test is on the translated type, so a caller passing the internal off-screen type itself is
  // sent the same way as one passing class 9.
  if (type == canvas_pixmap)
    return CREATEPIXMAP(title, position, size, canvas_class, units_word, redraw);
  return make_canvas(title, position, size, type, units_word, CANGZM(canvas_class),
                     visible_display(), redraw);
}

// The caller's title is not used: an empty one goes to make_canvas, with zoom and shown both 0.
CanvasMade CREATEPIXMAP(std::string_view, const PositionRecord& position, const SizeRecord& size,
                        int canvas_class, int units_word, RedrawCallback redraw) {
  trace_call("CREATEPIXMAP");
  return make_canvas("", position, size, canvas_type_of_class(canvas_class), units_word, 0, 0,
                     redraw);
}

void DISABLEZOOM(int canvas_class, int flag) {
  trace_call("DISABLEZOOM");
  frame_zoom_grey_by_type(canvas_type_of_class(canvas_class), flag);
}

void ZOOMMENU(int canvas_class, int flag) {
  trace_call("ZOOMMENU");
  frame_zoom_enable_by_type(canvas_type_of_class(canvas_class), flag);
}

int DESTROYCANVAS(int number) {
  trace_call("DESTROYCANVAS");
  const int canvas = canvas_number_in(number);
  // Compared after translation, so the workstation canvas is refused under its own number as well
  // as under 9999.
  if (canvas == workstation_canvas()) return -1;
  Window frame;
  if (frame_get_window(canvas, frame) != 1) return -2;
  return canvas_destroy(frame) == 1 ? 0 : -3;
}

int SELECTCANVAS(int number) {
  trace_call("SELECTCANVAS");
  (void)canvas_select(canvas_number_in(number));
  return 0;
}

void SETWINDOWHEIGHT(int number, float height) {
  trace_call("SETWINDOWHEIGHT");
  const int canvas = canvas_number_in(number);
  int pixels = 0;
  // If the height cannot be converted, nothing changes, not even which canvas is selected.
  if (canvas_height_to_pixels(canvas, height, pixels) != 1) return;
  (void)canvas_set_window_height(canvas, pixels);
  (void)canvas_select(canvas);
}

void REDRAWCANVAS(int number) {
  trace_call("REDRAWCANVAS");
  (void)canvas_redraw(canvas_number_in(number));
}

int SETCALLBACK(int number, RedrawCallback redraw) {
  trace_call("SETCALLBACK");
  (void)canvas_set_redraw_callback(canvas_number_in(number), redraw);
  return 0;
}

std::string GETWINLABEL(int number, int capacity) {
  trace_call("GETWINLABEL");
  Window frame;
  if (frame_get_window(canvas_number_in(number), frame) != 1) return {};
  return get_window_text(frame, capacity);
}

int GETFRAME4LABEL(std::string_view title) {
  trace_call("GETFRAME4LABEL");
  std::int16_t number = 0;
  if (canvas_find_by_title(title, number) != 1) return -1;
  // The reverse of canvas_number_in: the workstation canvas goes back to the caller as 9999.
  return map_layer_number(number);
}

std::optional<std::string> GETXWINID(int number) {
  trace_call("GETXWINID");
  Window drawing;
  if (canvas_get_window(canvas_number_in(number), drawing) != 1) return std::nullopt;
  return fmt::format("0x{:x}", drawing.id);
}

std::optional<WindowPair> GETWINSIZE(int number) {
  trace_call("GETWINSIZE");
  Window frame;
  PixelRect rect;
  // The rectangle is asked for only once the frame has been found, since frame holds no window
  // before that.
  if (frame_get_window(canvas_number_in(number), frame) != 1 || xl_GetWindowRect(frame, rect) != 1)
    return std::nullopt;
  return WindowPair{rect.width(), rect.height()};
}

std::optional<WindowPair> GETWINPOS(int number) {
  trace_call("GETWINPOS");
  Window frame;
  PixelRect rect;
  if (frame_get_window(canvas_number_in(number), frame) != 1 || xl_GetWindowRect(frame, rect) != 1)
    return std::nullopt;
  return WindowPair{rect.left, rect.top};
}

int GETTITLEBAR() {
  trace_call("GETTITLEBAR");
  // Starts at 0 so that a query that stores nothing yields 0.
  int height = 0;
  (void)caption_height(height);
  return height;
}

int GETBORDERWIDTH() {
  trace_call("GETBORDERWIDTH");
  int x = 0, y = 0;
  (void)dialog_frame_size(x, y);
  // Only the horizontal thickness is returned; the vertical one is fetched with it and dropped.
  return x;
}

void WINDOWUNITS(int canvas_class, int units_word) {
  trace_call("WINDOWUNITS");
  (void)canvas_set_units_by_type(units_code_of(units_word), canvas_type_of_class(canvas_class));
}

WindowPair SCRSIZ() {
  trace_call("SCRSIZ");
  WindowPair size;
  (void)screen_size(size.first, size.second);
  return size;
}

float GETGFAC() {
  trace_call("GETGFAC");
  float gfac = 0;
  (void)canvas_get_gfac(gfac);
  return gfac;
}

std::optional<float> GETZRAST(int number) {
  trace_call("GETZRAST");
  Window drawing;
  PixelRect client;
  if (canvas_get_window(canvas_number_in(number), drawing) != 1 ||
      xl_GetClientRect(drawing, client) != 1)
    return std::nullopt;
  // A client area of 800 by 600 gives 600.
  return static_cast<float>(std::min(client.width(), client.height()));
}

int GEVTHN() {
  trace_call("GEVTHN");
  std::int16_t number = 0;
  (void)canvas_current_number(number);
  return number;
}

void STARTPOSITION(double x, double y) {
  trace_call("STARTPOSITION");
  // Waiting events run first, so older input is dealt with before the crosshair appears.
  event_drain();
  set_cursor_kind(1);
  shapes_on(rubber_crosshair);
  // The closing 0 moves the shape without anchoring it; shapes_on has just set the anchor to the
  // previous one.
  canvas_rubber_move(workstation_canvas(), x, y, 0);
}

void UPDATEPOSITION(double x, double y) {
  trace_call("UPDATEPOSITION");
  event_drain();
  canvas_rubber_move(workstation_canvas(), x, y, 0);
}

void ENDPOSITION() {
  trace_call("ENDPOSITION");
  canvas_rubber_erase(rubber_all);
  set_cursor_kind(0);
  const InteractionPositions at = interaction_positions();
  // The last cursor position becomes the anchor, which is where the next shapes_on call starts its
  // shapes.
  canvas_rubber_move(workstation_canvas(), at.cursor_x, at.cursor_y, 1);
}

void CURSORCIRCLE(int flag, double radius) {
  trace_call("CURSORCIRCLE");
  // Any flag but 1 takes away the cursor circle alone; other shapes stay up.
  if (flag == 1)
    canvas_rubber_mode(rubber_cursor_circle, radius);
  else
    canvas_rubber_erase(rubber_cursor_circle);
}

// Sets the anchor without switching on a shape. Call it before WINDOWCIRCLE, WINDOWLINES or
// WINDOWBOXES, which start from the last anchor through shapes_on.
void WINDOWBEGIN(double x, double y) {
  trace_call("WINDOWBEGIN");
  canvas_rubber_move(workstation_canvas(), x, y, 1);
}
void WINDOWDONE() {
  trace_call("WINDOWDONE");
  canvas_rubber_erase(rubber_all);
}
void WINDOWCIRCLE() {
  trace_call("WINDOWCIRCLE");
  shapes_on(rubber_circle);
}
void WINDOWLINES() {
  trace_call("WINDOWLINES");
  shapes_on(rubber_polyline);
}
void WINDOWBOXES() {
  trace_call("WINDOWBOXES");
  shapes_on(rubber_box);
}

void WINDOWPOLY(double x1, double y1, double x2, double y2) {
  trace_call("WINDOWPOLY");
  two_anchors(rubber_polygon, x1, y1, x2, y2);
}

void WINDOWPARA(double x1, double y1, double x2, double y2) {
  trace_call("WINDOWPARA");
  two_anchors(rubber_parallel, x1, y1, x2, y2);
}

void WINDOWRATIO(double x, double y, double ratio) {
  trace_call("WINDOWRATIO");
  // The shape is switched on with its ratio before the anchor is set, the same order as in
  // shapes_on and two_anchors.
  canvas_rubber_mode(rubber_ratio_box, ratio);
  canvas_rubber_move(workstation_canvas(), x, y, 1);
}

void WINDOWLINE(double x1, double y1, double x2, double y2) {
  trace_call("WINDOWLINE");
  canvas_mark_line(x1, y1, x2, y2);
}

void SETSYMBOLBOX(int flag, int number, float x1, float y1, float x2, float y2) {
  trace_call("SETSYMBOLBOX");
  canvas_set_symbol_box(number, flag > 0 ? 1 : 0, x1, y1, x2, y2);
}

void WINDOWCURSOR(int cursor_code) {
  trace_call("WINDOWCURSOR");
  const bool known = cursor_code >= 1 && cursor_code <= static_cast<int>(cursor_kinds.size());
  // Code 2 picks element 1, which is kind 5; codes below 1 or above 8 fall back to kind 0 instead
  // of reading outside the table.
  set_cursor_kind(known ? cursor_kinds[static_cast<std::size_t>(cursor_code - 1)] : 0);
  canvas_unmark_all();
}

Pick GETPICKLOCATION() {
  trace_call("GETPICKLOCATION");
  const bool tracking = interaction().track_on != 0;
  // Buffered lines are drawn before the wait, so the user picks on a complete picture.
  flush_draw_buffer();
  set_cursor_kind(1);
  // The crosshair of a pick follows the pointer from its first move: drawn at the anchor, it
  // would stand where the pointer is not.
  if (!tracking) canvas_rubber_mode(rubber_crosshair, 0);
  const InputEvent event = event_wait();
  set_cursor_kind(0);
  // Erases every shape, including ones that were up before the pick and when tracking kept the
  // crosshair away.
  canvas_rubber_erase(rubber_all);
  return {event.code, static_cast<float>(event.x), static_cast<float>(event.y),
          map_layer_number(event.canvas)};
}

void TIMERSYNC() {
  trace_call("TIMERSYNC");
  almtimer();
  event_drain();
}

void FLUSHPOINTSBUFFER() {
  trace_call("FLUSHPOINTSBUFFER");
  event_discard_buttons();
}
void DISPLAYSYNC() {
  trace_call("DISPLAYSYNC");
  event_drain();
}
void TRACKZE(int flag) {
  trace_call("TRACKZE");
  // Only flag 1 turns tracking on. GETPICKLOCATION reads this field and then leaves out its own
  // crosshair.
  interaction().track_on = flag == 1 ? 1 : 0;
}

void DRAGZE() {
  trace_call("DRAGZE");
  // When the mode is already on, the cursor is left as it is, even if another kind has been set
  // since. PANZE and SETBRUSH hold to the same rule.
  if ((interaction().dragze_on != 0)) return;
  set_dragze(1);
  set_cursor_kind(3);
}

void PANZE() {
  trace_call("PANZE");
  if ((interaction().pan_on != 0)) return;
  set_pan(1);
  set_cursor_kind(16);
}

void SETBRUSH() {
  trace_call("SETBRUSH");
  if (brush_mode_on()) return;
  set_brush(1);
  set_cursor_kind(1);
}

int DOBRUSH(int capacity, std::int32_t& count, std::span<double> x, std::span<double> y) {
  trace_call("DOBRUSH");
  // Outside brush mode the count and the arrays are left untouched, so the caller must check for 0
  // before reading them.
  if (!brush_mode_on()) return 0;
  // The arrays and the count are handed over before the wait because the stroke is gathered while
  // event_wait runs.
  brush_setup(capacity, count, x, y);
  const InputEvent event = event_wait();
  // Only the cursor is put back here; this function does not itself switch brush mode off.
  set_cursor_kind(0);
  return event.code;
}

// Both arguments are ignored; the call leaves only its trace.
void VKWINSTATS(int, int) { trace_call("VKWINSTATS"); }

void SCROLLFIRSTDRAW(int symbol_window) {
  trace_call("SCROLLFIRSTDRAW");
  Window drawing;
  // The number is used as given, so 9999 is not translated to the workstation canvas here. Without
  // a drawing window there is nothing to do.
  if (canvas_get_window(symbol_window, drawing) != 1) return;
  double x = 0, y = 0;
  (void)canvas_pixel_to_point(drawing, 0, 0, x, y);
  // Passes on the canvas point that lies under pixel (0, 0) of the drawing window.
  SYMRDW(x, y, symbol_window);
}

}  // namespace zor::window
