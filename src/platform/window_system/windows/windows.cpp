/*
 * Keeps the windows of the program as records in one shared state: creates and destroys them,
 * moves, shows, orders and enables them, tracks what needs painting, and finds the window under a
 * point. Public calls look a record up by its handle, change it, then bring the derived sets in
 * step through `note_paint`, `picture_changed` and `top_level_changed`. Window procedures run in
 * the middle of several of these calls, through `send_message`, and may destroy the very window
 * being worked on. A record pointer taken before a message is therefore stale after it, and the
 * handle has to be looked up again.
 */
#include "platform/window_system/windows/windows.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace detail {

namespace {

// The records are built at the first call, whichever code makes it, so nothing depends on the
// order in which other static objects are constructed.
[[gnu::noinline]] State& first_state() {
  static State windows;
  return windows;
}

}  // namespace

State& state() {
  // Asked for at nearly every call of the window system: the test after the first call is kept
  // apart from the records' construction, whose register saves would otherwise come every time.
  static State& windows = first_state();
  return windows;
}

// The cached pointers stay good while other windows are added, because an `unordered_map` does not
// move its elements when it grows; erasing the record is what ends them, and `forget` clears the
// entry then. An unused entry pairs id 0 with null, and ids start at 1, so it cannot hide a real
// window. A failed lookup is not cached.
WindowRecord* find(Window window) {
  State& all = state();
  auto& recent = all.recent.entries;
  if (recent[0].first == window.id) return recent[0].second;
  if (recent[1].first == window.id) {
    std::swap(recent[0], recent[1]);
    return recent[0].second;
  }
  const auto found = all.windows.find(window.id);
  if (found == all.windows.end()) return nullptr;
  // The newest entry moves to second place and the old second one drops out: with 5 and 3 cached,
  // looking up 8 leaves 8 and 5.
  recent[1] = std::exchange(recent[0], {window.id, &found->second});
  return &found->second;
}

WindowRecord* find_or_fail(Window window) {
  WindowRecord* record = find(window);
  if (!record) set_last_error(ErrorCode::bad_window);
  return record;
}

// A hidden or minimized window leaves the pending set but keeps its invalid area, so the call made
// when it is shown again puts it back without the area having to be worked out anew.
void note_paint(const WindowRecord& record) {
  if (record.visible && !record.iconic && !record.invalid.empty())
    state().paint_pending.insert(record.handle.id);
  else
    state().paint_pending.erase(record.handle.id);
}

// Climbs the parents by recursion, as a child's rectangle counts from its parent's client corner.
// With the parent's client area at (100, 50), a child whose outer corner is (10, 20) lands at
// (110, 70), and its own frame and menu bar are then taken off.
PixelRect client_on_screen(const WindowRecord& record) {
  PixelRect outer = record.rect;
  if (const WindowRecord* parent = find(record.parent)) {
    const PixelRect base = client_on_screen(*parent);
    outer = {outer.left + base.left, outer.top + base.top, outer.right + base.left,
             outer.bottom + base.top};
  }
  return client_area_of(outer, record.style, menu_bar_lines(record.handle));
}

// Takes off only the frame and the caption, so the menu bar stays part of the picture.
PixelRect picture_rect(const WindowRecord& top) {
  if (has(top.style, Style::popup)) return top.rect;
  const int frame = frame_width_of(top.style);
  const int caption = has(top.style, Style::caption) ? caption_height : 0;
  PixelRect picture{top.rect.left + frame, top.rect.top + frame + caption, top.rect.right - frame,
                    top.rect.bottom - frame};
  // A window smaller than its own frame gives an empty picture instead of one with a negative
  // size.
  picture.right = std::max(picture.right, picture.left);
  picture.bottom = std::max(picture.bottom, picture.top);
  return picture;
}

// The change is kept relative to the picture's corner, not to the screen, and adds up until it is
// taken. A child is measured from its current record, so callers that move or destroy one must
// call this while the old place is still recorded.
void picture_changed(Window window) {
  const Window top = top_level_of(window);
  const WindowRecord* record = find(top);
  if (!record) return;
  PixelRect& changed = state().picture_changes[top.id];
  const PixelRect picture = picture_rect(*record);
  const PixelRect whole{0, 0, picture.width(), picture.height()};
  if (top == window) {
    changed = whole;
  } else if (changed.united(whole) != changed) {
    // A picture that changed whole holds whatever part of it a window in it changes; the flush
    // keeps no more of the change than the picture.
    changed = changed.united(footprint_in_picture(*find(window)));
  }
}

// Does nothing for a child or for a window that is gone, so callers need not test first; a child's
// change is reported through `picture_changed` alone.
void top_level_changed(Window window) {
  if (find(window) && !parent_of(window)) {
    picture_changed(window);
    display().window_changed(window);
  }
}

// The size comparison makes repeated calls free: no repaint and no message follow unless the
// client area really changed. Creation passes `tell` as false because the window has not yet had
// its `create` message.
void fit_surface(WindowRecord& record, bool tell) {
  const auto client = client_rect(record.handle);
  if (!client) return;
  const int width = client->width(), height = client->height();
  if (width == record.surface.width() && height == record.surface.height()) return;
  const auto window_class = state().classes.find(record.class_name);
  // A class that paints its background fills the whole surface at the paint that follows, before
  // the window is shown again.
  if (window_class != state().classes.end() && window_class->second.paints_background) {
    record.surface.resize_unfilled(width, height);
    record.unfilled = true;
  } else {
    const Pixel background = window_class == state().classes.end()
                                 ? colour_of(255, 255, 255)
                                 : window_class->second.background;
    record.surface.resize(width, height, background);
  }
  // Replaces the old invalid area rather than adding to it: after a resize the whole surface has
  // to be painted, and the old area may reach outside the new bounds.
  record.invalid = record.surface.bounds();
  record.erase = true;
  note_paint(record);
  picture_changed(record.handle);
  // A minimized window is not told of the new size here; `show_window` sends the size when it
  // restores the window. The message comes last, since its handler may destroy the window and
  // `record` with it.
  if (tell && !record.iconic) {
    const Window window = record.handle;
    send_message(window, MessageKind::size, static_cast<std::uint32_t>(SizeKind::restored),
                 pack_point(width, height));
  }
}

}  // namespace detail

using detail::find;
using detail::find_or_fail;
using detail::state;

bool register_class(const WindowClass& window_class) {
  if (injected_failure("RegisterClass")) return false;
  if (window_class.name.empty() || !window_class.procedure) {
    set_last_error(ErrorCode::bad_argument);
    return false;
  }
  // `emplace` leaves an existing entry alone, so a second registration under the same name fails
  // and the first class stays in force.
  if (!state().classes.emplace(window_class.name, window_class).second) {
    set_last_error(ErrorCode::class_exists);
    return false;
  }
  return true;
}

bool class_registered(std::string_view name) { return state().classes.contains(name); }

std::optional<WindowClass> class_of(Window window) {
  const auto* record = find(window);
  if (!record) return std::nullopt;
  const auto found = state().classes.find(record->class_name);
  if (found == state().classes.end()) return std::nullopt;
  return found->second;
}

// The request is checked in full before an id is taken or a record made, so a refused request
// leaves nothing to undo. The class's procedure is copied into the record, which lets
// `set_procedure` change one window without touching others of its class.
Window create_window(const WindowRequest& request) {
  if (injected_failure("CreateWindow")) return {};
  const auto window_class = state().classes.find(request.class_name);
  if (window_class == state().classes.end()) {
    set_last_error(ErrorCode::class_unknown);
    return {};
  }
  const bool child = has(request.style, Style::child);
  if (child && !find(request.parent)) {
    set_last_error(ErrorCode::bad_window);
    return {};
  }
  if (request.menu && !child && !detail::find(request.menu)) {
    set_last_error(ErrorCode::bad_menu);
    return {};
  }
  const Window window{state().next_window++};
  auto& record = state().windows[window.id];
  record.handle = window;
  record.class_name = window_class->first;
  record.procedure = window_class->second.procedure;
  record.style = request.style;
  record.rect = request.rect;
  record.parent = child ? request.parent : Window{};
  // A child carries no menu; whatever the request holds there is dropped, which is also why the
  // menu check above skips children.
  record.menu = child ? Menu{} : request.menu;
  record.child_id = request.child_id;
  record.text = request.title;
  record.enabled = !has(request.style, Style::disabled);
  // The watch is given the window's id and not its record, so the callback needs nothing but the
  // id to note the change.
  record.surface.set_watch(
      {.changed = [](std::uint32_t id) { state().surfaces_changed.insert(id); }, .tag = window.id});
  if (child) {
    auto& parent = *find(request.parent);
    parent.children.push_back(window);
    parent.child_ids.push_back(request.child_id);
  } else {
    // A new window goes above the others, below the topmost ones.
    auto& order = state().top_level;
    const auto first_topmost = std::ranges::find_if(
        order, [](Window other) { return find(other) && find(other)->topmost; });
    order.insert(first_topmost, window);
  }
  detail::fit_surface(record, false);
  send_message(window, MessageKind::create, 0, request.creation_data);
  // The `create` handler may have destroyed the window, in which case the caller gets a null
  // handle and the display is never told of it.
  if (!find(window)) return {};
  if (!child) display().window_changed(window);
  if (has(request.style, Style::visible)) {
    // The handler may already have shown the window. Setting it back to hidden makes `show_window`
    // see a change from hidden to shown, so that the `show` message is sent.
    find(window)->visible = false;
    detail::note_paint(*find(window));
    show_window(window, Show::show);
  }
  return window;
}

namespace {

// Removes each trace of the window listed here before the record itself, which goes last. It sends
// no `destroy` message and leaves the parent's child list alone; its callers see to those.
void forget(Window window) {
  auto& windows = state();
  std::erase_if(windows.timers,
                [&](const detail::TimerRecord& timer) { return timer.window == window; });
  if (windows.focus == window) windows.focus = {};
  if (windows.capture == window) windows.capture = {};
  if (windows.active == window) windows.active = {};
  if (const auto menu = windows.system_menus.find(window.id); menu != windows.system_menus.end()) {
    (void)destroy_menu(menu->second);
    windows.system_menus.erase(menu);
  }
  std::erase(windows.top_level, window);
  windows.picture_changes.erase(window.id);
  windows.pictures.erase(window.id);
  windows.mdi_clients.erase(window.id);
  windows.paint_pending.erase(window.id);
  windows.surfaces_changed.erase(window.id);
  // Without this, `find` would go on returning a pointer to the erased record for as long as the
  // id stayed in the cache.
  for (auto& entry : windows.recent.entries) {
    if (entry.first == window.id) entry = {};
  }
  windows.windows.erase(window.id);
}

// Children go first, so a parent's `destroy` handler runs when they are already gone. The loop
// walks a copy of the child list, which handlers are free to change meanwhile.
void destroy_tree(Window window) {
  for (const Window child : children_of(window))
    destroy_tree(child);
  // A child's handler may have destroyed this window already, and so may its own `destroy` handler
  // below, hence the two tests; without them it would be reported to the display or forgotten
  // twice.
  if (!find(window)) return;
  send_message(window, MessageKind::destroy);
  if (!find(window)) return;
  const bool top = !parent_of(window);
  if (top) display().window_destroyed(window);
  forget(window);
}

}  // namespace

bool destroy_window(Window window) {
  if (injected_failure("DestroyWindow")) return false;
  auto* record = find_or_fail(window);
  if (!record) return false;
  const Window parent = record->parent;
  // Parent and focus are read before the destruction, because afterwards the record is gone and
  // `forget` has cleared the focus.
  const bool had_focus = state().focus && top_level_of(state().focus) == top_level_of(window);
  // What the window covered shows its parent again.
  if (parent) detail::picture_changed(window);
  destroy_tree(window);
  if (auto* above = find(parent)) {
    // Only the window that was asked for is taken out of its parent's lists; those of its
    // descendants vanish with their records.
    const auto place = std::ranges::find(above->children, window);
    if (place != above->children.end()) {
      // The ids go first, since their position is computed from `place`, which erasing from
      // `children` would invalidate.
      above->child_ids.erase(above->child_ids.begin() + (place - above->children.begin()));
      above->children.erase(place);
    }
  } else if (had_focus) {
    // The window below takes the activation, as the user would expect.
    const auto order = state().top_level;
    for (const Window below : std::views::reverse(order)) {
      if (is_visible(below) && !is_iconic(below)) {
        set_foreground_window(below);
        break;
      }
    }
  }
  return true;
}

bool is_window(Window window) { return find(window) != nullptr; }

Window parent_of(Window window) {
  const auto* record = find(window);
  return record ? record->parent : Window{};
}

// Returns a copy, so a caller can loop over it while handlers add, destroy or reorder children; a
// handle in it may by then be dead.
std::vector<Window> children_of(Window window) {
  const auto* record = find(window);
  return record ? record->children : std::vector<Window>{};
}

// With duplicate ids the child lowest in the z-order wins: for ids 7, 9, 7 a search for 7 gives
// the first. A missing parent also ends in `not_found`, not `bad_window`.
Window child_with_id(Window parent, int child_id) {
  if (const auto* record = find(parent)) {
    const auto found = std::ranges::find(record->child_ids, child_id);
    if (found != record->child_ids.end())
      return record->children[static_cast<std::size_t>(found - record->child_ids.begin())];
  }
  set_last_error(ErrorCode::not_found);
  return {};
}

// A result of 0 can mean a missing window as well as a child whose id is 0.
int child_id_of(Window window) {
  const auto* record = find(window);
  return record ? record->child_id : 0;
}

std::vector<Window> top_level_windows() { return state().top_level; }

Window top_level_of(Window window) {
  while (const Window parent = parent_of(window))
    window = parent;
  // The loop does not run for a window that does not exist, so this test turns a dead handle into
  // null instead of handing it back.
  return find(window) ? window : Window{};
}

Style style_of(Window window) {
  const auto* record = find(window);
  return record ? record->style : Style::none;
}

std::string window_text(Window window) {
  const auto* record = find(window);
  return record ? record->text : std::string{};
}

bool set_window_text(Window window, std::string_view text) {
  if (injected_failure("SetWindowText")) return false;
  auto* record = find_or_fail(window);
  if (!record) return false;
  record->text = text;
  detail::top_level_changed(window);
  // Needed for children, which the call above passes over; for a top-level window it merely marks
  // the whole picture again.
  detail::picture_changed(window);
  return true;
}

std::optional<PixelRect> window_rect(Window window) {
  if (injected_failure("GetWindowRect")) return std::nullopt;
  const auto* record = find_or_fail(window);
  if (!record) return std::nullopt;
  PixelRect outer = record->rect;
  if (const auto* parent = find(record->parent)) {
    const PixelRect base = detail::client_on_screen(*parent);
    outer = {outer.left + base.left, outer.top + base.top, outer.right + base.left,
             outer.bottom + base.top};
  }
  return outer;
}

std::optional<PixelRect> window_rect_in_parent(Window window) {
  if (injected_failure("GetWindowRect")) return std::nullopt;
  const auto* record = find_or_fail(window);
  if (!record) return std::nullopt;
  return record->rect;
}

std::optional<PixelRect> client_rect(Window window) {
  if (injected_failure("GetClientRect")) return std::nullopt;
  const auto* record = find_or_fail(window);
  if (!record) return std::nullopt;
  const PixelRect client = client_area_of(record->rect, record->style, menu_bar_lines(window));
  // Client coordinates start at the window's own client corner, so only the size varies.
  return PixelRect{0, 0, client.width(), client.height()};
}

std::optional<PackedPoint> client_origin(Window window) {
  const auto* record = find_or_fail(window);
  if (!record) return std::nullopt;
  const PixelRect client = detail::client_on_screen(*record);
  return PackedPoint{client.left, client.top};
}

// The old place is marked before the rectangle changes and the new one after it. The `move`
// message goes out before `size`, which `fit_surface` sends only if the client area changed.
bool move_window(Window window, const PixelRect& rect, bool repaint) {
  if (injected_failure("SetWindowPos")) return false;
  auto* record = find_or_fail(window);
  if (!record) return false;
  const PixelRect before = record->rect;
  // The place it leaves shows what lies under it.
  if (record->parent) detail::picture_changed(window);
  // A rectangle turned inside out becomes empty: left 50 and right 40 are stored as 50 and 50.
  record->rect = {rect.left, rect.top, std::max(rect.right, rect.left),
                  std::max(rect.bottom, rect.top)};
  detail::top_level_changed(window);
  detail::picture_changed(window);
  if (before.left != rect.left || before.top != rect.top) {
    // Worked out from the stored rectangle, so the message gives a child's position in its
    // parent's client area and a top-level window's on the screen.
    const auto client = client_area_of(record->rect, record->style, menu_bar_lines(window));
    send_message(window, MessageKind::move, 0, pack_point(client.left, client.top));
  }
  // The `move` handler may have destroyed the window, so `record` is not used past this point.
  if (auto* moved = find(window)) {
    detail::fit_surface(*moved, true);
    if (repaint) invalidate(window);
  }
  return true;
}

std::optional<PackedPoint> screen_to_client(Window window, PackedPoint point) {
  const auto origin = client_origin(window);
  if (!origin) return std::nullopt;
  return PackedPoint{point.x - origin->x, point.y - origin->y};
}

std::optional<PackedPoint> client_to_screen(Window window, PackedPoint point) {
  const auto origin = client_origin(window);
  if (!origin) return std::nullopt;
  return PackedPoint{point.x + origin->x, point.y + origin->y};
}

namespace {

// A window that comes into view is painted whole, and so is every child it shows.
void invalidate_shown(Window window) {
  // Each window has its own surface and invalid area, so marking the parent alone would not
  // repaint its children. A hidden child is passed over with all it contains.
  invalidate(window);
  for (const Window child : children_of(window)) {
    if (find(child)->visible) invalidate_shown(child);
  }
}

}  // namespace

// Returns whether the window was visible before, not whether the call succeeded. Minimizing and
// restoring return from inside the switch, so just hiding and showing reach the `show` message at
// the end.
bool show_window(Window window, Show how) {
  auto* record = find_or_fail(window);
  if (!record) return false;
  const bool was_visible = record->visible;
  switch (how) {
    case Show::hide:
      if (!record->visible) return false;
      record->visible = false;
      detail::note_paint(*record);
      // The focus is dropped when it is on this window or anywhere inside it as a top-level
      // window, so that keys do not go to something hidden.
      if (state().focus && (state().focus == window || top_level_of(state().focus) == window))
        state().focus = {};
      break;
    case Show::show:
      // Showing a minimized window means restoring it, which also sends the `size` message that a
      // plain show lacks.
      if (record->iconic) {
        show_window(window, Show::restore);
        return was_visible;
      }
      record->visible = true;
      detail::note_paint(*record);
      invalidate_shown(window);
      break;
    case Show::minimize:
      if (record->iconic) return was_visible;
      record->iconic = true;
      // A minimized window still counts as visible; `iconic` is what keeps it from being painted
      // or found by `window_at`.
      record->visible = true;
      detail::note_paint(*record);
      detail::top_level_changed(window);
      send_message(window, MessageKind::size, static_cast<std::uint32_t>(SizeKind::minimized), 0);
      return was_visible;
    case Show::restore: {
      record->visible = true;
      const bool was_iconic = record->iconic;
      record->iconic = false;
      detail::note_paint(*record);
      detail::top_level_changed(window);
      if (was_iconic) {
        const auto client = client_rect(window);
        send_message(window, MessageKind::size, static_cast<std::uint32_t>(SizeKind::restored),
                     pack_point(client->width(), client->height()));
      }
      invalidate_shown(window);
      return was_visible;
    }
  }
  if (was_visible != find(window)->visible) {
    detail::top_level_changed(window);
    detail::picture_changed(window);
    send_message(window, MessageKind::show, how == Show::show ? 1 : 0);
  }
  return was_visible;
}

// A window is visible only if all its ancestors are too; being minimized plays no part. The last
// line makes a missing window invisible, as the loop does not run for it.
bool is_visible(Window window) {
  for (const auto* record = find(window); record; record = find(record->parent)) {
    if (!record->visible) return false;
  }
  return find(window) != nullptr;
}

bool is_iconic(Window window) {
  const auto* record = find(window);
  return record && record->iconic;
}

Procedure procedure_of(Window window) {
  const auto* record = find(window);
  return record ? record->procedure : nullptr;
}

// A null procedure is refused and the present one kept. Null comes back on failure, the old
// procedure otherwise, so that the caller can pass messages on to it or put it back.
Procedure set_procedure(Window window, Procedure procedure) {
  if (injected_failure("SetWindowLong")) return nullptr;
  auto* record = find_or_fail(window);
  if (!record || !procedure) return nullptr;
  return std::exchange(record->procedure, procedure);
}

void set_user_data(Window window, std::intptr_t value) {
  if (auto* record = find(window)) record->user = value;
}

std::intptr_t user_data(Window window) {
  const auto* record = find(window);
  return record ? record->user : 0;
}

namespace {

/// Fills the pixels that a resize left unset, for a reader that comes before the paint.
void fill_unset(detail::WindowRecord& record) {
  // Clears the flag while testing it, so the fill happens once for each resize and later readers
  // do not wipe what has been drawn.
  if (!std::exchange(record.unfilled, false)) return;
  const auto window_class = state().classes.find(record.class_name);
  if (window_class != state().classes.end())
    record.surface.fill(record.surface.bounds(), window_class->second.background);
}

}  // namespace

Surface* surface_of(Window window) {
  auto* record = find(window);
  if (!record) return nullptr;
  fill_unset(*record);
  return &record->surface;
}

std::optional<DrawingContext> drawing_context_of(Window window) {
  if (injected_failure("GetDC")) return std::nullopt;
  auto* record = find_or_fail(window);
  if (!record) return std::nullopt;
  fill_unset(*record);
  return DrawingContext(record->surface, {0, 0}, record->surface.bounds());
}

// The area is cut to the surface: on one of 100 by 80, {90, 70, 120, 100} becomes {90, 70, 100,
// 80}. A request to erase sticks until the next `begin_paint` or `validate`, even if later calls
// do not ask for it.
bool invalidate(Window window, std::optional<PixelRect> area, bool erase) {
  auto* record = find_or_fail(window);
  if (!record) return false;
  const PixelRect wanted =
      area ? area->intersected(record->surface.bounds()) : record->surface.bounds();
  record->invalid = record->invalid.united(wanted);
  record->erase = record->erase || erase;
  detail::note_paint(*record);
  return true;
}

bool validate(Window window) {
  auto* record = find_or_fail(window);
  if (!record) return false;
  // Validating cancels the paint that would have filled the background, so pixels left unset by a
  // resize have to be filled now.
  fill_unset(*record);
  record->invalid = {};
  record->erase = false;
  detail::note_paint(*record);
  return true;
}

// Sends the paint straight to the window instead of waiting for the queue. A window with nothing
// to paint, or one hidden or minimized, gets no message, and the result is still true.
bool update_window(Window window) {
  if (!find_or_fail(window)) return false;
  if (has_invalid_area(window)) send_message(window, MessageKind::paint);
  return true;
}

// `erased` tells the caller whether the background has been filled already or is left for it to
// paint.
PaintArea begin_paint(Window window) {
  auto* record = find(window);
  if (!record) return {};
  PaintArea paint{record->invalid, false};
  const auto window_class = state().classes.find(record->class_name);
  if (record->erase && window_class != state().classes.end() &&
      window_class->second.paints_background) {
    // What a resize left unset lies in the area, which is the whole surface since.
    record->unfilled = false;
    record->surface.fill(paint.area, window_class->second.background);
    paint.erased = true;
  }
  fill_unset(*record);
  // Cleared at the start of the paint and not at its end, so an area invalidated while the window
  // paints stays pending for another paint.
  record->invalid = {};
  record->erase = false;
  detail::note_paint(*record);
  return paint;
}

// Nothing is left to do, as `begin_paint` has already validated the window.
void end_paint(Window) {}

bool has_invalid_area(Window window) { return state().paint_pending.contains(window.id); }

bool set_z_order(Window window, ZOrder place) {
  if (injected_failure("SetWindowPos")) return false;
  auto* record = find_or_fail(window);
  if (!record) return false;
  if (record->parent) {
    auto& above = *find(record->parent);
    // Found by handle, since child ids may repeat; the same index then serves both lists, which
    // must change together. Every place other than `bottom` puts a child on top of its siblings.
    const auto at = std::ranges::find(above.children, window) - above.children.begin();
    above.children.erase(above.children.begin() + at);
    above.child_ids.erase(above.child_ids.begin() + at);
    if (place == ZOrder::bottom) {
      above.children.insert(above.children.begin(), window);
      above.child_ids.insert(above.child_ids.begin(), record->child_id);
    } else {
      above.children.push_back(window);
      above.child_ids.push_back(record->child_id);
    }
    detail::picture_changed(window);
    return true;
  }
  // The flag is set before the new place is chosen, as it decides which group the window joins;
  // the other places leave it as it was.
  if (place == ZOrder::topmost) record->topmost = true;
  if (place == ZOrder::not_topmost) record->topmost = false;
  auto& order = state().top_level;
  std::erase(order, window);
  const bool topmost = record->topmost;
  if (place == ZOrder::bottom) {
    const auto first_normal =
        std::ranges::find_if(order, [](Window other) { return !find(other)->topmost; });
    order.insert(topmost ? order.begin() : first_normal, window);
  } else {
    // Topmost windows sit together at the end of the list. With A, B and topmost T, raising A
    // gives B, A, T, while raising T leaves it last.
    const auto first_topmost =
        std::ranges::find_if(order, [](Window other) { return find(other)->topmost; });
    order.insert(topmost ? order.end() : first_topmost, window);
  }
  detail::top_level_changed(window);
  return true;
}

bool is_topmost(Window window) {
  const auto* record = find(window);
  return record && record->topmost;
}

// Returns whether the window was disabled before, so false also stands for a missing window. The
// state changed exactly when `was_disabled` equals `enable`: a disabled window being enabled gives
// true and true, an enabled one being disabled false and false.
bool enable_window(Window window, bool enable) {
  auto* record = find(window);
  if (!record) return false;
  const bool was_disabled = !record->enabled;
  record->enabled = enable;
  if (!enable && state().focus && (state().focus == window)) state().focus = {};
  // A control shows whether it is enabled, so a change is painted.
  if (was_disabled == enable) (void)invalidate(window);
  return was_disabled;
}

bool is_enabled(Window window) {
  const auto* record = find(window);
  return record && record->enabled;
}

namespace {

// Tries the children from the top of the z-order down and goes into the first that holds the
// point, so a grandchild is found only where its parent also covers the point. Right and bottom
// edges lie outside: a child from 10 to 20 holds 19 but not 20.
Window child_at(Window parent, PackedPoint point) {
  const auto children = children_of(parent);
  for (const Window child : std::views::reverse(children)) {
    const auto outer = window_rect(child);
    if (!is_visible(child) || !outer) continue;
    if (point.x >= outer->left && point.x < outer->right && point.y >= outer->top &&
        point.y < outer->bottom) {
      const Window deeper = child_at(child, point);
      return deeper ? deeper : child;
    }
  }
  return {};
}

}  // namespace

// Takes a point on the screen. The uppermost shown window that holds it settles the answer, and
// where no child lies there, as on its frame or caption, the window itself is returned.
Window window_at(PackedPoint point) {
  for (const Window top : std::views::reverse(state().top_level)) {
    const auto* record = find(top);
    if (!record->visible || record->iconic) continue;
    const PixelRect outer = record->rect;
    if (point.x >= outer.left && point.x < outer.right && point.y >= outer.top &&
        point.y < outer.bottom) {
      const Window child = child_at(top, point);
      return child ? child : top;
    }
  }
  return {};
}

}  // namespace zor::window_system
