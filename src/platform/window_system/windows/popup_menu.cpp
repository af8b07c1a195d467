// A menu shown as a popup: a window of its own under the pointer's control, the item under the
// pointer lit, until the user picks an item, clicks elsewhere or presses Escape.
#include <algorithm>
#include <optional>

#include "platform/window_system/windows/chrome_text.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace {

constexpr std::string_view popup_class = "PopupMenu";
constexpr int item_height = 18;
constexpr int separator_height = 8;
constexpr int popup_padding = 16;

std::int64_t popup_procedure(const Message& message) { return default_procedure(message); }

int item_height_of(const MenuItem& item) {
  return item.kind == MenuItem::Kind::separator ? separator_height : item_height;
}

// The item at a client y; -1 for none.
int item_at(Menu menu, int y) {
  int top = 0;
  for (int i = 0; i < menu_item_count(menu); ++i) {
    const auto item = menu_item(menu, ItemBy::position, static_cast<std::uint32_t>(i));
    if (y >= top && y < top + item_height_of(*item)) return i;
    top += item_height_of(*item);
  }
  return -1;
}

/// The client y at which item `index` begins.
int item_top(Menu menu, int index) {
  int top = 0;
  for (int i = 0; i < index; ++i)
    top += item_height_of(*menu_item(menu, ItemBy::position, static_cast<std::uint32_t>(i)));
  return top;
}

int hold_popup(Menu menu, int x, int y);

/// The mark of an item that opens a cascade: a triangle pointing right, seven pixels high, whose
/// point stands `cascade_mark_inset` pixels in from the popup's right edge.
constexpr int cascade_mark_inset = 6;
void paint_cascade_mark(Surface& surface, int middle, Pixel colour) {
  const int point = surface.width() - cascade_mark_inset;
  for (int column = 0; column < 4; ++column) {
    const int x = point - 3 + column;
    surface.fill({x, middle - 3 + column, x + 1, middle + 4 - column}, colour);
  }
}

bool can_be_picked(const MenuItem& item) {
  return item.kind != MenuItem::Kind::separator && !has(item.flags, MenuFlags::grayed);
}

/// The items, the one at `lit` (-1 for none) in the selection's colours when it can be picked.
void paint_items(Window popup, Menu menu, int lit = -1) {
  Surface& surface = *surface_of(popup);
  surface.fill(surface.bounds(), button_face);
  int top = 0;
  for (int i = 0; i < menu_item_count(menu); ++i) {
    const auto item = menu_item(menu, ItemBy::position, static_cast<std::uint32_t>(i));
    if (item->kind == MenuItem::Kind::separator) {
      surface.fill({2, top + 3, surface.width() - 2, top + 4}, button_shadow);
      surface.fill({2, top + 4, surface.width() - 2, top + 5}, button_highlight);
    } else {
      const bool is_lit = i == lit && can_be_picked(*item);
      if (is_lit) surface.fill({0, top, surface.width(), top + item_height}, caption_colour);
      const Pixel ink = is_lit                                ? caption_text_colour
                        : has(item->flags, MenuFlags::grayed) ? button_shadow
                                                              : frame_colour;
      write_chrome_text(surface, popup_padding, top + 3, chrome_label(item->text), ink);
      if (item->kind == MenuItem::Kind::popup)
        paint_cascade_mark(surface, top + item_height / 2, ink);
    }
    top += item_height_of(*item);
  }
}

/// The popup's window at (x, y), sized to the menu's items and painted; null if it can't be made.
Window open_popup(Menu menu, int x, int y) {
  if (!class_registered(popup_class))
    (void)register_class({.name = std::string(popup_class),
                          .procedure = popup_procedure,
                          .background = button_face});
  int width = 0, height = 0;
  for (int i = 0; i < menu_item_count(menu); ++i) {
    const auto item = menu_item(menu, ItemBy::position, static_cast<std::uint32_t>(i));
    width = std::max(width, detail::menu_text_width(item->text));
    height += item_height_of(*item);
  }
  const int border = dialog_frame_width;
  const PixelRect rect{x, y, x + width + 2 * popup_padding + 2 * border, y + height + 2 * border};
  const Window popup = create_window({.class_name = popup_class,
                                      .style = Style::popup | Style::border | Style::visible,
                                      .rect = rect});
  if (!popup) return popup;
  (void)set_z_order(popup, ZOrder::topmost);
  paint_items(popup, menu);
  validate(popup);
  return popup;
}

/// What a click in the popup does: the command it picks, 0 to close with none (a click outside
/// the items' area), or nothing while it falls on a separator or an item that can't be picked.
std::optional<int> click_choice(Window popup, Menu menu, const Message& message) {
  const auto [px, py] = unpack_point(message.data);
  const auto client = client_rect(popup);
  if (px < 0 || py < 0 || px >= client->width() || py >= client->height()) return 0;
  const int index = item_at(menu, py);
  const auto item =
      menu_item(menu, ItemBy::position, static_cast<std::uint32_t>(std::max(index, 0)));
  // A cascade opens beside its item; what is picked there is picked here.
  if (index >= 0 && item && item->kind == MenuItem::Kind::popup &&
      !has(item->flags, MenuFlags::grayed)) {
    const auto outer = window_rect(popup);
    const int chosen =
        outer ? hold_popup(item->popup, outer->right, outer->top + item_top(menu, index)) : 0;
    if (chosen != 0) return chosen;
    return std::nullopt;
  }
  if (index < 0 || !item || item->kind != MenuItem::Kind::command ||
      has(item->flags, MenuFlags::grayed))
    return std::nullopt;
  return static_cast<int>(item->command_id);
}

/// Lights the item under the pointer, when that changed.
void follow_pointer(Window popup, Menu menu, const Message& message, int& lit) {
  const auto [px, py] = unpack_point(message.data);
  const auto client = client_rect(popup);
  const bool inside = client && px >= 0 && py >= 0 && px < client->width() && py < client->height();
  const int under = inside ? item_at(menu, py) : -1;
  if (under == lit) return;
  lit = under;
  paint_items(popup, menu, lit);
  surface_of(popup)->mark(surface_of(popup)->bounds());
}

/// Holds the popup open until a click or Escape closes it; the command picked, or 0.
int run_popup(Window popup, Menu menu) {
  int lit = -1;
  for (;;) {
    const auto message = get_message();
    if (!message || !is_window(popup)) return 0;
    if (message->window == popup && message->kind == MessageKind::mouse_move) {
      follow_pointer(popup, menu, *message, lit);
    } else if (message->window == popup && message->kind == MessageKind::left_button_down) {
      if (const auto chosen = click_choice(popup, menu, *message)) return *chosen;
    } else if (message->kind == MessageKind::key_down &&
               message->word == static_cast<std::uint32_t>(Key::escape)) {
      return 0;
    } else if (message->window != popup && !is_mouse_message(message->kind)) {
      dispatch_message(*message);
    }
  }
}

/// Opens the popup, holds it until it closes and takes it down: the command picked, or 0.
int hold_popup(Menu menu, int x, int y) {
  if (menu_item_count(menu) <= 0) return 0;
  const Window popup = open_popup(menu, x, y);
  if (!popup) return 0;
  const Window captured_before = set_capture(popup);
  const int chosen = run_popup(popup, menu);
  release_capture();
  if (captured_before) set_capture(captured_before);
  if (is_window(popup)) (void)destroy_window(popup);
  return chosen;
}

}  // namespace

int track_popup_menu(Menu menu, int x, int y, Window owner) {
  const int chosen = hold_popup(menu, x, y);
  if (chosen != 0 && is_window(owner))
    (void)post_message(owner, MessageKind::command, static_cast<std::uint32_t>(chosen));
  return chosen;
}

}  // namespace zor::window_system
