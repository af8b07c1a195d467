/*
 * Creates, finds, shows and destroys the frame windows around canvases and handles their messages.
 * Creation picks a number, makes the windows, enters a record in the registry's frame list,
 * attaches the canvas and then sets callbacks, focus and the system-menu item; a failing step
 * undoes the earlier ones. Focus, size and close messages reach a frame through its record, so
 * they have no effect before the record exists or after it has gone. The list has one cursor,
 * which lookups move, so walks that act on frames copy the window handles first. The last number
 * given, the focused frame, the cursor kind and the one-time topmost flag live in one static
 * state.
 */
#include "window/frames/canvas_frames.h"

#include <array>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/translation.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/mdi.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/canvas_services.h"
#include "window/canvases/drawing_operations.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/colours/colours.h"
#include "window/controls/centring.h"
#include "window/frames/frame_commands.h"
#include "window/frames/mdi_frame.h"
#include "window/frames/measure_readout.h"
#include "window/geometry/placement.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/map_layer/map_layer.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/registry/id_lists.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/settings/display_settings.h"
#include "window/status_line/status_line.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::ItemBy;
using ws::MessageKind;

constexpr ListId frame_list = list_id(RecordList::frames);
constexpr std::string_view frame_class = "CanvasDialogClass";
constexpr std::string_view drawing_class = "CanvasClass";
constexpr int panzoom_menu = 102;
constexpr int always_on_top = 9999;
constexpr int drawing_id = 1;
constexpr int status_line_id = 2;
constexpr int title_capacity = 30;

constexpr Style frame_style = Style::overlapped_window;

// Shared by all frames of the process. `counter` holds the last number tried, so -1 makes the
// first canvas number 0. `topmost_once` stays set until a frame has been made completely, which
// then clears it.
struct FrameState {
  std::int16_t counter = -1;
  Window focused;
  int cursor_kind = 0;
  int topmost_once = 0;
};

FrameState& state() {
  static FrameState kept;
  return kept;
}

/// The commands of the Pan/Zoom popup, Create to Quit.
constexpr int first_panzoom_command = 1001;
constexpr int quit_command = 1012;
/// The commands that stay enabled whatever the zoom word says.
constexpr std::array<int, 3> always_enabled{1001, 1008, 1012};

// Both settings count as on unless switched off, and they are read again at each call rather than
// remembered.
bool window_stats_on() { return !setting_is_off("ZORWINDOWSTATS"); }
bool panzoom_on() { return !setting_is_off("ZORPANZOOM"); }

// The choice depends on whether the frame of all canvases has a client window at the time of the
// message, not on how this window was made.
std::int64_t default_for(const ws::Message& message) {
  return mdi_client_window() ? ws::mdi_child_default(message) : ws::default_procedure(message);
}

/// Registers the class unless it exists; a failure is reported and creation goes on.
void register_once(ws::WindowClass window_class) {
  // The early return also fixes the background: it is chosen at the first registration, and a
  // later change of the black-background setting does not reach a class that is already
  // registered.
  if (ws::class_registered(window_class.name)) return;
  window_class.background =
      display_black_background() == 1 ? ws::colour_of(0, 0, 0) : ws::colour_of(255, 255, 255);
  if (!ws::register_class(window_class)) (void)report_failure("RegisterClass");
}

void register_frame_class() {
  register_once({.name = std::string(frame_class),
                 .procedure = frame_wndproc,
                 .icon = MESWHO() == "ZOREDIT" ? 103 : 102,
                 .menu_name = "MainMenu"});
}

// Drawing windows start with the frames' procedure. The lookups there compare against the frame
// handle, so a size or focus message for a drawing window finds no record and goes on to the
// default handling.
void register_drawing_class() {
  using ws::ClassStyle;
  register_once({.name = std::string(drawing_class),
                 .procedure = frame_wndproc,
                 .style = ClassStyle::vertical_redraw | ClassStyle::horizontal_redraw |
                          ClassStyle::double_clicks | ClassStyle::global});
}

/// The status line's height, 0 when the frame has none.
int status_height(Window frame) {
  // The result doubles as the test for a status line: callers lay it out or destroy it when the
  // height is above 0.
  int height = 0;
  return statline_height(frame, height) == 1 ? height : 0;
}

/// Where the drawing window lies in the frame: the client area above the status line.
PixelRect drawing_rect(Window frame) {
  PixelRect client;
  (void)xl_GetClientRect(frame, client);
  client.bottom -= status_height(frame);
  return client;
}

struct FrameWindows {
  Window frame, drawing;
};

/// The frame window, inside the frame of all canvases when there is one.
Window make_frame_window(const PixelRect& rect) {
  // The menu is loaded for both cases, but a child of the frame of all canvases carries no bar of
  // its own, so it is destroyed there. A top-level frame takes the menu over; if that window
  // cannot be made, the menu still belongs to this function and must be destroyed here.
  const Menu menu = ws::resources::load_menu(panzoom_menu);
  if (const Window client = mdi_client_window()) {
    (void)xl_DestroyMenu(menu);
    const Window child =
        ws::create_mdi_child(client, frame_class, "Zor", frame_style | Style::mdi_child, rect);
    if (!child) (void)report_failure("CreateMDIWindow");
    return child;
  }
  const Window frame = xl_CreateWindow(frame_class, "Zor", frame_style, rect, {}, menu);
  if (!frame) (void)xl_DestroyMenu(menu);
  return frame;
}

/// The frame with its menu, status line and drawing window; none made when one cannot be.
FrameWindows frame_create(const PixelRect& rect) {
  register_frame_class();
  const Window frame = make_frame_window(rect);
  if (!frame) return {};
  // Replaces the bar given at creation, whose texts are untranslated, with a translated one.
  canvas_build_panzoom_menu(frame);
  // A frame without its status line still shows the canvas.
  if (window_stats_on()) (void)statline_create(frame, status_line_id, "Courier New", 10, "");
  // The status line has to exist by now, because `drawing_rect` subtracts its height. With a
  // client area 400 high and a status line of 20, the drawing window ends at 380.
  register_drawing_class();
  const Window drawing = xl_CreateWindow(drawing_class, "", Style::child | Style::visible,
                                         drawing_rect(frame), frame, {}, drawing_id);
  if (!drawing) {
    if (status_height(frame) > 0) (void)statline_destroy(frame);
    (void)xl_DestroyWindow(frame);
    return {};
  }
  return {frame, drawing};
}

/// Takes the record out of the list and frees it; 101 for a record that is not valid.
Status16 frame_record_remove(Window frame) {
  FrameRec* record = nullptr;
  // Passes on 0 when the frame has no record and 101 when the marker is wrong; in both cases
  // nothing is removed.
  if (const Status16 found = frame_find_by_window(frame, record); found != 1) return found;
  // Finding it leaves the list's cursor on its node.
  (void)idlist_delete_current(frame_list);
  delete record;
  return 1;
}

Status16 frame_record_add(const FrameWindows& windows, std::int32_t type, std::int16_t number) {
  // The list is made with the first frame, so a lookup before that finds no first node and reports
  // 0.
  if (!idlist_exists(frame_list)) {
    if (const Status16 created = idlist_create(frame_list); created != 1) return created;
  }
  auto* record =
      new (std::nothrow) FrameRec{windows.frame, windows.drawing, type, number, frame_marker};
  if (!record) return out_of_memory;
  // Inserting at the head keeps the newest frame first. The record belongs to the list only once
  // this succeeds, so a failed insert must delete it here.
  if (const Status16 inserted = idlist_insert(frame_list, ListEnd::head, record); inserted != 1) {
    delete record;
    return inserted;
  }
  return 1;
}

/// Destroys what `canvas_create` made before a step failed.
void frame_undo(const FrameWindows& windows, bool recorded) {
  // `recorded` is false when adding the record was itself the step that failed.
  if (recorded) (void)frame_record_remove(windows.frame);
  if (status_height(windows.frame) > 0) (void)statline_destroy(windows.frame);
  (void)xl_DestroyWindow(windows.frame);
  // The record is already gone when the window is destroyed, so a lost-focus message finds nothing
  // to clear and the focused frame has to be reset by hand.
  if (state().focused == windows.frame) state().focused = {};
}

void set_caption(Window frame, std::string_view title, int number) {
  if (!title.empty()) {
    (void)xl_SetWindowText(frame, title);
    return;
  }
  // Canvas 3 without a title becomes "View 3". The cut to 29 characters applies to this made-up
  // caption; a given title is set at full length.
  std::string caption = fmt::format("View {}", number);
  caption.resize(std::min<std::size_t>(caption.size(), title_capacity - 1));
  (void)xl_SetWindowText(frame, caption);
}

void install_callbacks(Window drawing) {
  // Depends on the same setting as the status line in `frame_create`.
  if (window_stats_on()) (void)canvas_set_event_callback(drawing, canvas_show_stats);
  (void)canvas_set_position_callback(drawing, canvas_record_anchor);
  (void)canvas_set_cursor_callback(drawing, canvas_set_kind_cursor);
}

// The check mark is the one place where the topmost state is kept. A frame without the item, as
// during creation, counts as not on top.
bool on_top_checked(Window frame) {
  const auto item = ws::menu_item(ws::system_menu(frame), ItemBy::command, always_on_top);
  return item && ws::has(item->flags, ws::MenuFlags::checked);
}

// Sets mark and window state together; changing one alone would make the next toggle go the wrong
// way.
void set_on_top(Window frame, bool on) {
  (void)ws::check_menu_item(ws::system_menu(frame), ItemBy::command, always_on_top, on);
  (void)xl_SetTopmost(frame, on ? 1 : 0);
}

void add_on_top_item(Window frame) {
  const Menu system = ws::system_menu(frame);
  (void)ws::append_menu(system, ws::MenuItem::separator());
  (void)ws::append_menu(system, ws::MenuItem::command(always_on_top, "Always On &Top"));
  // The request is used up here, in the last step of creation, so a creation that fails earlier
  // leaves it for the next frame.
  if (state().topmost_once != 0) {
    set_on_top(frame, true);
    state().topmost_once = 0;
  }
}

// Runs for the focus message and also directly at the end of `canvas_create`, so a new frame
// counts as focused without waiting for a message.
void frame_set_focus(Window frame) {
  FrameRec* record = nullptr;
  if (frame_find_by_window(frame, record) != 1) return;
  canvas_focus(record->drawing);
  state().focused = frame;
}

void frame_kill_focus(Window frame) {
  FrameRec* record = nullptr;
  if (frame_find_by_window(frame, record) != 1) return;
  canvas_unfocus(record->drawing);
  state().focused = {};
}

void frame_resize(Window frame) {
  FrameRec* record = nullptr;
  if (frame_find_by_window(frame, record) != 1) return;
  // Discarded before the drawing window changes size. The status line is then laid out first,
  // since the drawing window gets the area above it.
  draw_buffer_discard();
  if (status_height(frame) > 0) (void)statline_layout(frame);
  (void)xl_SetWindowPos(record->drawing, drawing_rect(frame));
}

/// Calls `each` with every frame record of the internal type.
template <class Each>
void for_each_of_type(std::int32_t type, Each each) {
  // Handles are collected before `each` is called: the walk depends on the list's cursor, and a
  // lookup made by `each` would move it.
  std::vector<Window> frames;
  if (idlist_first(frame_list) != 1) return;
  do {
    const auto* record = idlist_current_as<FrameRec>(frame_list);
    if (!record) break;
    if (record->type == type) frames.push_back(record->frame);
  } while (idlist_step(frame_list, Toward::tail) == 1);
  for (const Window frame : frames)
    each(frame);
}

/// The cursor resource of each cursor kind; 0 leaves the window's own cursor.
constexpr std::array<int, 17> kind_cursors{0, 114, 106, 107, 111, 113, 108, 109, 0,
                                           0, 106, 0,   0,   110, 0,   112, 200};

/// Every item's text through the window layer's translation.
void translate_items(Menu menu) {
  const int count = ws::menu_item_count(menu);
  // Goes through one level only, so the caller translates a popup separately. Each item is read
  // whole and written back with a new text, which keeps its command and state. Separators have no
  // text and are skipped.
  for (int position = 0; position < count; ++position) {
    const auto at = static_cast<std::uint32_t>(position);
    auto item = ws::menu_item(menu, ItemBy::position, at);
    if (!item || item->kind == ws::MenuItem::Kind::separator) continue;
    item->text = window_layer_text(item->text);
    (void)ws::modify_menu(menu, ItemBy::position, at, *item);
  }
}

bool is_panzoom_command(int command) {
  return command >= first_panzoom_command && command <= quit_command;
}

}  // namespace

// Types other than the two named ones pass through unchanged and serve as their own class.
int canvas_class_of_type(std::int32_t type) {
  switch (type) {
    case canvas_plain: return 1;
    case canvas_scrolling: return 2;
    default: return type;
  }
}

Status16 canvas_create(std::string_view title, const PixelRect& rect, std::int32_t type,
                       std::int32_t units, std::int32_t zoom, std::int16_t& number) {
  // Placements relative to a canvas find its frame here.
  if (!reference_windows().canvas_frame)
    reference_windows().canvas_frame = [](int canvas_number, Window& frame) {
      return frame_get_window(canvas_number, frame);
    };
  // The counter moves on even if a later step fails: when creation with number 4 fails, the next
  // attempt starts at 5.
  const int next = canvas_number_next();
  if (next < 0) return 0;
  const FrameWindows windows = frame_create(rect);
  if (!windows.frame) return 0;
  const auto made = static_cast<std::int16_t>(next);
  // From here on the messages of the frame find its record. Until it is added, undoing must not
  // look for one.
  if (const Status16 added = frame_record_add(windows, type, made); added != 1) {
    frame_undo(windows, false);
    return added;
  }
  set_caption(windows.frame, title, made);
  canvas_enable_panzoom(windows.frame, zoom);
  if (const Status16 attached = canvas_attach(windows.drawing, made, type, units); attached != 1) {
    frame_undo(windows, true);
    return attached;
  }
  install_callbacks(windows.drawing);
  // Needs both the record and the attached canvas, because it looks up the drawing window and
  // focuses the canvas in it.
  frame_set_focus(windows.frame);
  add_on_top_item(windows.frame);
  // Written on success only, so after a failure the caller's variable keeps its value.
  number = made;
  return 1;
}

Status16 canvas_destroy(Window frame) {
  FrameRec* record = nullptr;
  if (const Status16 found = frame_find_by_window(frame, record); found != 1) return found;
  // Copied now because the record is deleted before `CANCLR` needs the number.
  const std::int16_t number = record->number;
  if (number == workstation_canvas()) return 0;
  // The canvas goes first, while its drawing window still exists. The record goes after the
  // window, so a step that fails in between leaves the frame findable and `canvas_destroy` can be
  // called for it again.
  if (const Status16 detached = canvas_detach(record->drawing); detached != 1) return detached;
  if (status_height(frame) > 0) {
    if (const Status16 gone = statline_destroy(frame); gone != 1) return gone;
  }
  if (const Status16 gone = xl_DestroyWindow(frame); gone != 1) return gone;
  if (state().focused == frame) state().focused = {};
  if (const Status16 removed = frame_record_remove(frame); removed != 1) return removed;
  draw_buffer_release();
  CANCLR(number);
  return 1;
}

namespace {

// A copy of the handle and number, not a pointer to the record, since `canvas_destroy` frees the
// record during the walk over these entries.
struct FrameEntry {
  Window frame;
  std::int16_t number = 0;
};

/// Every frame as the list holds them now, so that destroying them does not disturb the walk.
std::vector<FrameEntry> all_frames() {
  std::vector<FrameEntry> frames;
  if (idlist_first(frame_list) != 1) return frames;
  do {
    const auto* record = idlist_current_as<FrameRec>(frame_list);
    if (!record) break;
    frames.push_back({record->frame, record->number});
  } while (idlist_step(frame_list, Toward::tail) == 1);
  return frames;
}

}  // namespace

// The workstation canvas survives this, because `canvas_destroy` refuses it with 0.
void canvas_destroy_all() {
  for (const FrameEntry& entry : all_frames())
    (void)canvas_destroy(entry.frame);
}

void canvas_destroy_within(Window client) {
  for (const FrameEntry& entry : all_frames()) {
    if (ws::mdi_client_of(entry.frame) != client) continue;
    // Must come before the call below: `canvas_destroy` refuses the frame as long as its number is
    // the workstation canvas's.
    if (entry.number == workstation_canvas()) set_workstation_canvas(-1);
    (void)canvas_destroy(entry.frame);
  }
}

namespace {

// Walks from the newest frame and stops at the first match, leaving the list's cursor there, which
// `frame_record_remove` relies on. The marker is checked on the matching record only. `found` is
// null for any result but 1.
template <class Matches>
Status16 find_frame(Matches matches, FrameRec*& found) {
  found = nullptr;
  if (idlist_first(frame_list) != 1) return 0;
  for (;;) {
    auto* record = idlist_current_as<FrameRec>(frame_list);
    if (!record) return 0;
    if (matches(*record)) {
      if (record->marker != frame_marker) return frame_invalid;
      found = record;
      return 1;
    }
    if (idlist_step(frame_list, Toward::tail) != 1) return 0;
  }
}

}  // namespace

Status16 frame_find(int number, FrameRec*& record) {
  const auto key = static_cast<std::int16_t>(number);
  return find_frame([key](const FrameRec& r) { return r.number == key; }, record);
}

Status16 frame_find_by_window(Window frame, FrameRec*& record) {
  return find_frame([frame](const FrameRec& r) { return r.frame == frame; }, record);
}

// Leaves `frame` untouched unless the result is 1.
Status16 frame_get_window(int number, Window& frame) {
  FrameRec* record = nullptr;
  const Status16 status = frame_find(number, record);
  if (status == 1) frame = record->frame;
  return status;
}

void frame_show(int number, int flag) {
  Window frame;
  if (frame_get_window(number, frame) != 1) return;
  show_window(frame, flag == 1 ? 1 : 0);
  if (flag != 1) return;
  // A shown canvas paints at once, before anything is drawn on it: with the backing store off a
  // later first paint would bring back the blank store over what was drawn directly.
  win_update(frame);
  Window drawing;
  if (canvas_get_window(number, drawing) == 1) win_update(drawing);
}

void frame_to_front(int number) {
  Window frame;
  if (frame_get_window(number, frame) != 1) return;
  (void)palette_setup(frame);
  // Making the frame topmost for a moment lifts it over the other windows, and taking that back
  // leaves it in front without pinning it. A frame the user has marked "Always On Top" skips both
  // steps, or it would lose that state while its menu item stayed checked.
  const bool kept_on_top = on_top_checked(frame);
  if (!kept_on_top) (void)xl_SetTopmost(frame, 1);
  (void)ws::set_foreground_window(frame);
  window::set_focus(frame);
  if (!kept_on_top) (void)xl_SetTopmost(frame, 0);
}

void frame_protect(int number) {
  Window frame;
  // The frame of all canvases is tested first, so with it present nothing is looked up or changed.
  if (mdi_client_window() || frame_get_window(number, frame) != 1) return;
  (void)xl_DeleteMenu(frame, quit_command);
  (void)enable_close_item(frame, 0);
  (void)ws::draw_menu_bar(frame);
}

Status16 frame_set_height(int number, int height) {
  Window frame;
  if (const Status16 found = frame_get_window(number, frame); found != 1) return found;
  PixelRect rect;
  if (const Status16 status = xl_GetWindowRectInParent(frame, rect); status != 1) return status;
  // The rectangle is in the parent's coordinates, as the move below needs for a child frame. With
  // top 40 and height 300 the bottom becomes 340.
  rect.bottom = rect.top + height;
  return xl_SetWindowPos(frame, rect);
}

void frame_zoom_enable_by_type(std::int32_t type, std::int32_t flag) {
  for_each_of_type(type, [flag](Window frame) { canvas_enable_panzoom(frame, flag); });
}

void frame_zoom_grey_by_type(std::int32_t type, std::int32_t flag) {
  // Position 0 is the first popup of the bar. It is greyed as a whole, and the states of the items
  // inside are not touched.
  for_each_of_type(type, [flag](Window frame) {
    enable_menu_item_at(frame, 0, flag == 1);
    (void)ws::draw_menu_bar(frame);
  });
}

void canvas_enable_panzoom(Window frame, std::int32_t flag) {
  // The bar is taken off the frame before it is destroyed, so the window never refers to a
  // destroyed menu. A second call finds no bar and does nothing.
  if (!panzoom_on()) {
    if (const Menu bar = ws::menu_of(frame)) {
      (void)xl_SetMenu(frame, {});
      (void)xl_DestroyMenu(bar);
      (void)ws::draw_menu_bar(frame);
    }
    return;
  }
  // All commands from 1001 to 1012 follow the flag first, then the exceptions are switched back
  // on. With flag 0, Create (1001), 1008 and Quit (1012) end up enabled and the other nine greyed.
  for (int command = first_panzoom_command; command <= quit_command; ++command)
    enable_menu_item(frame, command, flag != 0);
  for (const int id : always_enabled)
    enable_menu_item(frame, id, true);
  (void)ws::draw_menu_bar(frame);
}

void canvas_build_panzoom_menu(Window frame) {
  if (mdi_client_window()) return;
  const Menu bar = ws::resources::load_menu(panzoom_menu);
  // Once for the titles in the bar and once for the items of its first popup, since
  // `translate_items` does not descend into popups.
  translate_items(bar);
  translate_items(ws::sub_menu(bar, 0));
  // The old bar is remembered before it is replaced, because a menu detached from its window has
  // to be destroyed separately.
  const Menu old = ws::menu_of(frame);
  (void)xl_SetMenu(frame, {});
  (void)xl_SetMenu(frame, bar);
  (void)xl_DestroyMenu(old);
  (void)ws::draw_menu_bar(frame);
}

void set_next_topmost(int flag) { state().topmost_once = flag; }
void set_cursor_kind(int kind) { state().cursor_kind = kind; }
int get_cursor_kind() { return state().cursor_kind; }

std::int32_t canvas_set_kind_cursor(Window window) {
  const int kind = state().cursor_kind;
  // Kind 1 gives cursor 114 and kind 16 gives 200. Kind 8 has a 0 entry, and kind 17 lies past the
  // table; both return 0. The range must be tested before the table is indexed.
  if (kind < 0 || kind >= static_cast<int>(kind_cursors.size()) || kind_cursors[kind] == 0)
    return 0;
  PackedPoint point;
  PixelRect client;
  // The cursor position is in screen coordinates and must be converted before it can be compared
  // with the client rectangle. If one of these calls fails, the window's own cursor handling goes
  // on.
  if (xl_GetCursorPos(point) != 1 || xl_ScreenToClient(window, point) != 1 ||
      xl_GetClientRect(window, client) != 1)
    return 0;
  if (point.x < client.left || point.x > client.right || point.y < client.top ||
      point.y > client.bottom)
    return 0;
  CursorShape cursor = CursorShape::none;
  (void)xl_LoadCursor(kind_cursors[kind], cursor);
  return cursor_set(cursor);
}
Window get_focused_frame() { return state().focused; }

// Passes function pointers down, so the layers below can call the frames without depending on this
// code.
void install_frame_services() {
  CanvasServices& services = canvas_services();
  services.focused_frame = get_focused_frame;
  services.set_cursor_kind = set_cursor_kind;
  services.next_canvas_number = canvas_number_next;
}
// The next search starts at 0 again; numbers still in use are passed over as usual.
void canvas_number_reset() { state().counter = -1; }

// Continues after the last number given instead of taking the lowest free one, so a number just
// released is not reused at once. After 98 the counter becomes 99, which wraps to 0. The 99 tries
// cover each number once.
int canvas_number_next() {
  std::int16_t& counter = state().counter;
  for (int tried = 0; tried <= last_canvas_number; ++tried) {
    counter = static_cast<std::int16_t>(counter + 1);
    if (counter > last_canvas_number) counter = 0;
    FrameRec* frame = nullptr;
    CanvasRec* canvas = nullptr;
    // A number must be free among the frames and among the canvases, because the two have separate
    // records.
    if (frame_find(counter, frame) != 1 && canvas_find(counter, canvas) != 1) return counter;
  }
  return -1;
}

std::int64_t frame_wndproc(const ws::Message& message) {
  const Window window = message.window;
  switch (message.kind) {
    case MessageKind::size:
      // Minimizing is left out, so the drawing window keeps its size and the draw buffer is not
      // discarded.
      if (message.word != static_cast<std::uint32_t>(ws::SizeKind::minimized)) frame_resize(window);
      break;
    case MessageKind::set_focus: frame_set_focus(window); break;
    case MessageKind::kill_focus: frame_kill_focus(window); break;
    // Returns without the default handling, so a frame that `canvas_destroy` refuses, such as the
    // workstation canvas's, stays open.
    case MessageKind::close: (void)canvas_destroy(window); return 0;
    case MessageKind::command: {
      // The command id is the low half of the word. Ids outside the Pan/Zoom range go on to the
      // default handling.
      const int command = static_cast<int>(ws::low_half(message.word));
      if (is_panzoom_command(command)) {
        (void)frame_command(window, command);
        return 0;
      }
      break;
    }
    case MessageKind::system_command:
      // Toggles from the check mark in the system menu. Other system commands, such as moving or
      // closing, are left to the default handling below.
      if (message.word == always_on_top) set_on_top(window, !on_top_checked(window));
      break;
    default: break;
  }
  return default_for(message);
}

}  // namespace zor::window
