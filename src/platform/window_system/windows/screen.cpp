/*
 * Keeps one display in the shared state, headless unless another is installed, and turns what it
 * delivers into messages. The pointer entries translate a point in a top-level window's picture to
 * the screen, find the window it belongs to and post to the queue; focus and size changes can also
 * run window procedures at once. Entries for buttons, keys, focus and closing first offer
 * themselves to hold_input and run later if it keeps them.
 */
#include "platform/window_system/windows/screen.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace {

using detail::state;

// Owns nothing: it points at the display in the state when that is a HeadlessScreen and is null
// otherwise. Code that replaces the display must set both, or this pointer dangles.
HeadlessScreen* headless_in_use = nullptr;

void ensure_display() {
  if (state().display) return;
  auto screen = std::make_unique<HeadlessScreen>();
  headless_in_use = screen.get();
  state().display = std::move(screen);
}

}  // namespace

bool HeadlessScreen::take_input(int milliseconds) {
  if (!script_.empty()) {
    // Taken out of the script before it runs, because the routine may add to the script or read
    // the queue, which can lead back here; left in, it would run twice.
    const Input next = std::move(script_.front());
    script_.erase(script_.begin());
    next();
    return true;
  }
  // An empty script cannot fill during a sleep, so -1 returns at once instead of waiting for ever.
  // A positive wait is slept in full, which lets timers come due.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds{milliseconds});
  return false;
}

Display& display() {
  ensure_display();
  return *state().display;
}

void install_display(std::unique_ptr<Display> replacement) {
  if (!replacement) {
    auto screen = std::make_unique<HeadlessScreen>();
    headless_in_use = screen.get();
    replacement = std::move(screen);
  } else {
    // A HeadlessScreen handed in by the caller stays open to scripting; a display of another type
    // gives null.
    headless_in_use = dynamic_cast<HeadlessScreen*>(replacement.get());
  }
  // The former display is destroyed here. The windows live on, so the loop below runs only after
  // the new display is in place.
  state().display = std::move(replacement);
  for (const Window top : state().top_level)
    detail::top_level_changed(top);
}

HeadlessScreen* headless_screen() {
  ensure_display();
  return headless_in_use;
}

void set_display_opener(DisplayOpener opener) { state().opener = opener; }

bool open_display(std::string_view name) {
  // Makes sure that a failure below still leaves a screen to work with.
  ensure_display();
  if (!state().opener || name.empty()) {
    set_last_error(ErrorCode::no_display);
    return false;
  }
  auto opened = state().opener(name);
  if (!opened) {
    set_last_error(ErrorCode::no_display);
    return false;
  }
  install_display(std::move(opened));
  return true;
}

void set_lost_display_handler(LostDisplayHandler handler) { state().lost = handler; }

void display_lost(std::string_view reported_as) {
  // The lost display cannot be closed or shown on any more: it is let go, and what reports the
  // loss finds a headless screen.
  (void)state().display.release();
  // The slot is already empty, so this destroys nothing. The error is set afterwards, so that work
  // on the windows in between cannot replace it.
  install_display(nullptr);
  set_last_error(ErrorCode::no_display);
  if (state().lost) {
    state().lost(reported_as);
  } else {
    std::fprintf(stderr, "The display is lost (%.*s).\n", static_cast<int>(reported_as.size()),
                 reported_as.data());
  }
  // _Exit runs no destructors or exit handlers and need not write out buffered streams, so they
  // are flushed by hand. The process ends even when the handler returns.
  std::fflush(nullptr);
  std::_Exit(1);
}

namespace {

bool setting_on(const char* name) {
  // Only the first two letters count: on, ON and only all switch it on, while 1 does not. An empty
  // value fails at its first character, before the second is read.
  const char* value = std::getenv(name);
  return value && (value[0] == 'o' || value[0] == 'O') && (value[1] == 'n' || value[1] == 'N');
}

}  // namespace

bool display_has_palette() { return setting_on("ZORWS_PALETTE"); }

bool shell_is_old() { return setting_on("ZORWS_OLD_SHELL"); }

std::optional<PixelRect> picture_on_screen(Window top) {
  const auto* record = detail::find(top);
  if (!record || record->parent) return std::nullopt;
  return detail::picture_rect(*record);
}

int screen_width() { return display().width(); }

int screen_height() { return display().height(); }

namespace input {
namespace {

// A disabled window passes the pointer to its nearest enabled ancestor. The result is empty when
// there is none.
Window deepest_enabled_at(PackedPoint screen) {
  Window target = window_at(screen);
  while (target && !is_enabled(target))
    target = parent_of(target);
  return target;
}

HitArea hit_area(Window window, PackedPoint screen) {
  const auto origin = client_origin(window);
  const auto client = client_rect(window);
  if (!origin || !client) return HitArea::nowhere;
  // Measured from the client area's corner, so the menu bar and caption above it have a negative
  // y.
  const int x = screen.x - origin->x, y = screen.y - origin->y;
  if (x >= 0 && y >= 0 && x < client->width() && y < client->height()) return HitArea::client;
  // Only a top-level window has a menu bar here. With two lines, the rows from twice the line
  // height above the client area up to its edge are menu.
  if (!parent_of(window) && menu_of(window) && y < 0 &&
      y >= -menu_bar_lines(window) * menu_bar_line_height)
    return HitArea::menu;
  return has(style_of(window), Style::caption) ? HitArea::caption : HitArea::border;
}

// With the picture at (100, 50), the point (10, 5) becomes (110, 55). For a window that has gone
// the point comes back unchanged.
PackedPoint to_screen(Window top, int x, int y) {
  const auto* record = detail::find(top);
  if (!record) return {x, y};
  const PixelRect picture = detail::picture_rect(*record);
  return {picture.left + x, picture.top + y};
}

// The MDI child that holds a window, for activating it with a click.
Window mdi_child_holding(Window window) {
  // The walk starts at the window itself, so an MDI child clicked directly is its own answer.
  for (; window; window = parent_of(window)) {
    if (has(style_of(window), Style::mdi_child)) return window;
  }
  return {};
}

MessageKind button_kind(Button which, bool pressed) {
  switch (which) {
    case Button::left: return pressed ? MessageKind::left_button_down : MessageKind::left_button_up;
    case Button::middle:
      return pressed ? MessageKind::middle_button_down : MessageKind::middle_button_up;
    case Button::right:
      return pressed ? MessageKind::right_button_down : MessageKind::right_button_up;
  }
  return MessageKind::none;
}

KeyState button_bit(Button which) {
  switch (which) {
    case Button::left: return KeyState::left;
    case Button::middle: return KeyState::middle;
    case Button::right: return KeyState::right;
  }
  return KeyState::none;
}

void post_mouse(Window target, MessageKind kind, PackedPoint screen, KeyState held) {
  const auto point = screen_to_client(target, screen);
  if (!point) return;
  (void)post_message(target, kind, key_state(held), pack_point(point->x, point->y));
}

}  // namespace

void button(Window top, Button which, bool pressed, int x, int y, KeyState held) {
  // Keeps the point relative to the window, so a held click is placed by where the window lies at
  // the replay and goes to what is there then.
  if (detail::hold_input(top, [=] { button(top, which, pressed, x, y, held); })) return;
  const PackedPoint screen = to_screen(top, x, y);
  state().pointer = screen;
  // A press counts its own button as held; a release passes on what the display reported.
  held = pressed ? held | button_bit(which) : held;
  // A window with the capture gets the button wherever the pointer is, and nothing is activated or
  // focused.
  if (const Window captured = capture()) {
    post_mouse(captured, button_kind(which, pressed), screen, held);
    return;
  }
  const Window target = deepest_enabled_at(screen);
  if (!target) return;
  if (pressed) {
    if (top_level_of(target) != active_window()) set_foreground_window(target);
    // Moves the focus into the clicked MDI child, unless it is already on the child or something
    // inside it. Focus in another top-level window is left alone.
    if (const Window child = mdi_child_holding(target);
        child && focus() != child && top_level_of(focus()) == top_level_of(child) &&
        mdi_child_holding(focus()) != child)
      set_focus(child);
  }
  // Outside the client area only a left press gives a message; it carries the area as its word and
  // screen coordinates, where client messages carry client coordinates.
  const HitArea area = hit_area(target, screen);
  if (area == HitArea::client) {
    post_mouse(target, button_kind(which, pressed), screen, held);
  } else if (pressed && which == Button::left) {
    (void)post_message(target, MessageKind::nonclient_button_down, static_cast<std::uint32_t>(area),
                       pack_point(screen.x, screen.y));
  }
}

void motion(Window top, int x, int y, KeyState held) {
  const PackedPoint screen = to_screen(top, x, y);
  state().pointer = screen;
  const Window captured = capture();
  const Window target = captured ? captured : deepest_enabled_at(screen);
  if (!target) return;
  if (!captured) {
    (void)post_message(target, MessageKind::set_cursor, target.id,
                       static_cast<std::int64_t>(hit_area(target, screen)));
  }
  // A captured window gets moves from outside its client area too, so the point posted can be
  // negative or past its size.
  if (captured || hit_area(target, screen) == HitArea::client)
    post_mouse(target, MessageKind::mouse_move, screen, held);
}

// The data holds the keys held down in its low 32 bits and the typed character in its high 32
// bits; translate_message splits it the same way, so the two must change together.
void key(Window top, Key pressed_key, bool pressed, KeyState held, std::uint32_t character) {
  if (detail::hold_input(top, [=] { key(top, pressed_key, pressed, held, character); })) return;
  Window target = focus();
  // The focus may lie in another top-level window than the one the display names; the key then
  // goes to the named window itself.
  if (!target || top_level_of(target) != top) target = top;
  if (!is_window(target)) return;
  (void)post_message(target, pressed ? MessageKind::key_down : MessageKind::key_up,
                     static_cast<std::uint32_t>(pressed_key),
                     key_state(held) | static_cast<std::int64_t>(character) << 32);
}

void focus_changed(Window top, bool gained) {
  if (detail::hold_input(top, [=] { focus_changed(top, gained); })) return;
  auto* record = detail::find(top);
  if (!record) return;
  if (gained) {
    // A repeated report finds the focus already inside this window and leaves it where it is.
    if (top_level_of(window_system::focus()) != top) {
      state().focused_by_display = top;
      // The window that last had the focus may be gone, and then the top-level window takes it.
      // `focused_by_display` names the window only while this call runs.
      set_focus(detail::find(record->last_focus) ? record->last_focus : top);
      state().focused_by_display = {};
    }
  } else if (top_level_of(window_system::focus()) == top) {
    set_focus({});
    // Asked after the focus is dropped, as that may have changed the active window. The state is
    // cleared before the message, so the procedure already finds no window active.
    if (active_window() == top) {
      state().active = {};
      send_message(top, MessageKind::activate, 0, 0);
    }
  }
}

void configured(Window top, int x, int y, int width, int height) {
  auto* record = detail::find(top);
  if (!record || record->iconic) return;
  const PixelRect picture = detail::picture_rect(*record);
  // The display reports the picture, while the record keeps the outer rectangle, so differences
  // are carried over. A picture 10 to the right and 20 wider moves the left edge by 10 and the
  // right edge by 30.
  const int dx = x - picture.left, dy = y - picture.top;
  const int dw = width - picture.width(), dh = height - picture.height();
  if (dx == 0 && dy == 0 && dw == 0 && dh == 0) return;
  const PixelRect outer{record->rect.left + dx, record->rect.top + dy, record->rect.right + dx + dw,
                        record->rect.bottom + dy + dh};
  record->rect = outer;
  // The display moved the window with what it shows; only a new size changes the picture.
  if (dw != 0 || dh != 0) detail::picture_changed(top);
  if (dx != 0 || dy != 0) {
    const PixelRect client = client_area_of(outer, record->style, menu_bar_lines(top));
    send_message(top, MessageKind::move, 0, pack_point(client.left, client.top));
  }
  // The move message ran a procedure that may have destroyed the window, so the record is looked
  // up again and the old pointer is not used past this point.
  if (auto* moved = detail::find(top); moved && (dw != 0 || dh != 0)) {
    detail::fit_surface(*moved, true);
    invalidate(top);
  }
}

void iconified(Window top, bool iconic) {
  // A report that matches the present state ends here, so show_window runs only for a real change.
  if (!is_window(top) || is_iconic(top) == iconic) return;
  show_window(top, iconic ? Show::minimize : Show::restore);
}

// Destroys nothing itself: the request waits in the queue as a system command, and the window
// answers it when it is dispatched.
void close_requested(Window top) {
  if (detail::hold_input(top, [=] { close_requested(top); })) return;
  if (!is_window(top)) return;
  (void)post_message(top, MessageKind::system_command,
                     static_cast<std::uint32_t>(SystemCommand::close));
}

}  // namespace input

}  // namespace zor::window_system
