// Menus: menu bars, their drop-down popups, popup menus and every window's system menu, and the
// accelerator tables that turn keys into the commands of menu items. A menu is a list of items;
// an item is a command with a text, a separator, or a popup that holds a further menu. Items are
// found by command (searching the popups too) or by position.
//
//   const Menu bar = create_menu(), file = create_popup_menu();
//   append_menu(file, MenuItem::command(40013, "&Quit"));
//   append_menu(bar, MenuItem::popup(file, "&File"));
//   set_menu(frame, bar);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/messages/messages.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

struct Menu {
  std::uint32_t id = 0;
  explicit constexpr operator bool() const { return id != 0; }
  friend constexpr bool operator==(Menu, Menu) = default;
};

enum class MenuFlags : std::uint32_t { none = 0, grayed = 0x1, checked = 0x8 };

template <>
inline constexpr bool is_flag_set<MenuFlags> = true;

/// One item as it is added, changed or read back.
struct MenuItem {
  enum class Kind { command, separator, popup };
  Kind kind = Kind::command;
  std::uint32_t command_id = 0;  ///< for a command
  Menu popup;                    ///< for a popup
  std::string text;              ///< "&" marks the key letter, "\t" starts the shortcut text
  MenuFlags flags = MenuFlags::none;

  [[nodiscard]] static MenuItem command(std::uint32_t id, std::string_view text,
                                        MenuFlags flags = MenuFlags::none) {
    return {Kind::command, id, {}, std::string(text), flags};
  }
  [[nodiscard]] static MenuItem separator() { return {Kind::separator, 0, {}, {}, {}}; }
  [[nodiscard]] static MenuItem popup_of(Menu menu, std::string_view text) {
    return {Kind::popup, 0, menu, std::string(text), {}};
  }
};

/// How an item is named: by its command id, or by its position counted from 0.
enum class ItemBy { command, position };

[[nodiscard]] Menu create_menu();
[[nodiscard]] Menu create_popup_menu();
/// Destroys the menu with its popups; false (bad_menu) for a menu that does not exist.
[[nodiscard]] bool destroy_menu(Menu menu);
[[nodiscard]] bool is_menu(Menu menu);

[[nodiscard]] bool append_menu(Menu menu, const MenuItem& item);
/// Puts the item before `position`; at the end when `position` is past it.
[[nodiscard]] bool insert_menu(Menu menu, int position, const MenuItem& item);
/// Replaces the item that `which` names. False when there is none (not_found).
[[nodiscard]] bool modify_menu(Menu menu, ItemBy by, std::uint32_t which, const MenuItem& item);
/// Removes the item, destroying a popup it holds.
[[nodiscard]] bool delete_menu(Menu menu, ItemBy by, std::uint32_t which);
/// The item's flags before the change; nothing when there is no such item.
std::optional<MenuFlags> enable_menu_item(Menu menu, ItemBy by, std::uint32_t which, bool enable);
std::optional<MenuFlags> check_menu_item(Menu menu, ItemBy by, std::uint32_t which, bool check);
[[nodiscard]] std::optional<MenuItem> menu_item(Menu menu, ItemBy by, std::uint32_t which);
/// The number of items; -1 for a menu that does not exist.
[[nodiscard]] int menu_item_count(Menu menu);
/// The popup at `position`; none when that item is no popup.
[[nodiscard]] Menu sub_menu(Menu menu, int position);

/// The window's menu bar; none when it has none.
[[nodiscard]] Menu menu_of(Window window);
/// Gives the window a new menu bar (none removes it), resizing its client area; the old bar is
/// not destroyed.
[[nodiscard]] bool set_menu(Window window, Menu menu);
/// Repaints the menu bar after items changed.
[[nodiscard]] bool draw_menu_bar(Window window);
/// The lines the window's menu bar takes at its present width; 0 without one.
[[nodiscard]] int menu_bar_lines(Window window);
/// The screen rectangle of the bar's item at the position, from 0; all zero (right edge 0) beyond
/// the last item or without a bar.
[[nodiscard]] PixelRect menu_bar_item_rect(Window window, int position);
/// The window's system menu (Restore, Minimize, Maximize, a separator and Close); `revert` throws
/// the caller's changes away and gives the original.
[[nodiscard]] Menu system_menu(Window window, bool revert = false);

/// Shows `menu` as a popup at the screen point and waits for a choice: the command id chosen, and
/// 0 when none was. `owner` is sent the command too.
int track_popup_menu(Menu menu, int x, int y, Window owner);

/// A key that, held with its modifiers, gives a menu command.
struct Accelerator {
  Key key = Key{0};
  KeyState modifiers = KeyState::none;  ///< `shift` and `control` as they must be held
  std::uint32_t command = 0;
};

using AcceleratorTable = std::vector<Accelerator>;

/// When `message` is a key that the table holds, sends `window` the command (source 1) and
/// gives true. A command whose item in the window's menu bar is greyed is taken and does nothing.
bool translate_accelerator(Window window, const AcceleratorTable& table, const Message& message);

}  // namespace zor::window_system
