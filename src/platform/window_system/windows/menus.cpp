/*
 * Keeps menus as records in `state().menus` and refers to them by id, so a popup item holds the id
 * of another menu and a bar with its popups forms a tree. The editing calls find an item through
 * one search, change it in place and mark the windows that use the menu as their bar for
 * repainting. The bar's layout is worked out afresh from the item texts whenever it is asked for.
 * Accelerators turn a key into a command message, after checking the same tree for greyed items.
 */
#include "platform/window_system/windows/menus.h"

#include <algorithm>
#include <vector>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/chrome_text.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace detail {

// Sets no error on a miss, unlike `find_menu`, so it suits plain questions. The pointer leads into
// the shared table and must not be used once the menu is destroyed.
MenuRecord* find(Menu menu) {
  auto& menus = state().menus;
  const auto found = menus.find(menu.id);
  return found == menus.end() ? nullptr : &found->second;
}

// Measures the label form that popups also draw, so the width fits what is painted.
int menu_text_width(std::string_view text) { return chrome_text_width(chrome_label(text)); }

}  // namespace detail

using detail::state;

namespace {

constexpr int bar_item_padding = 8;

detail::MenuRecord* find_menu(Menu menu) {
  auto* record = detail::find(menu);
  if (!record) set_last_error(ErrorCode::bad_menu);
  return record;
}

Menu new_menu(bool popup) {
  // Each menu takes the counter's next value, so destroying one does not free its id for the next.
  const Menu menu{state().next_menu++};
  state().menus[menu.id].popup = popup;
  return menu;
}

// Where an item was found: `menu` is the menu that directly holds it, which may be a popup below
// the one searched. It holds good only until that menu's items are changed or the menu is
// destroyed.
struct ItemPlace {
  detail::MenuRecord* menu = nullptr;
  std::size_t index = 0;
};

// A command is searched for in the popups too, depth first, as the user sees the menu.
std::optional<ItemPlace> locate(Menu menu, ItemBy by, std::uint32_t which) {
  auto* record = detail::find(menu);
  if (!record) return std::nullopt;
  // A position counts only the menu's own items; popups are not entered.
  if (by == ItemBy::position) {
    if (which >= record->items.size()) return std::nullopt;
    return ItemPlace{record, which};
  }
  for (std::size_t i = 0; i < record->items.size(); ++i) {
    const MenuItem& item = record->items[i];
    if (item.kind == MenuItem::Kind::command && item.command_id == which)
      return ItemPlace{record, i};
    // A popup item is not itself found by a command id, only what lies inside it. With Quit
    // (40013) first in a File popup, a search from the bar gives the File menu and index 0.
    if (item.kind == MenuItem::Kind::popup) {
      if (const auto inner = locate(item.popup, by, which)) return inner;
    }
  }
  return std::nullopt;
}

// Tells the two failures apart: `bad_menu` when the menu does not exist, `not_found` when it lacks
// the item.
std::optional<ItemPlace> locate_or_fail(Menu menu, ItemBy by, std::uint32_t which) {
  if (!find_menu(menu)) return std::nullopt;
  const auto place = locate(menu, by, which);
  if (!place) set_last_error(ErrorCode::not_found);
  return place;
}

// Takes the menu the caller named, not the one that holds the item. Changing a popup's item by way
// of the bar marks the bar's windows; naming the popup itself marks them only if it is some
// window's bar.
void menus_changed(Menu menu) {
  for (const auto& [id, record] : state().windows) {
    if (record.menu == menu) detail::picture_changed(record.handle);
  }
}

}  // namespace

Menu create_menu() { return new_menu(false); }

Menu create_popup_menu() { return new_menu(true); }

bool destroy_menu(Menu menu) {
  if (injected_failure("DestroyMenu")) return false;
  auto* record = find_menu(menu);
  if (!record) return false;
  // The items are moved out before the record is erased, since `record` points at nothing
  // afterwards, and the popups in them still have to be destroyed by calls that erase from the
  // same table.
  const auto items = std::move(record->items);
  state().menus.erase(menu.id);
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::popup) (void)destroy_menu(item.popup);
  }
  // Windows that had this menu as their bar are left without one, so none keeps an id that no
  // longer names a menu.
  for (auto& [id, window] : state().windows) {
    if (window.menu == menu) window.menu = {};
  }
  return true;
}

bool is_menu(Menu menu) { return detail::find(menu) != nullptr; }

bool append_menu(Menu menu, const MenuItem& item) {
  // For a missing menu the count is -1, which does no harm: `insert_menu` looks the menu up and
  // reports `bad_menu`.
  return insert_menu(menu, menu_item_count(menu), item);
}

bool insert_menu(Menu menu, int position, const MenuItem& item) {
  if (injected_failure("InsertMenu")) return false;
  auto* record = find_menu(menu);
  if (!record) return false;
  // A popup has to exist before it is inserted. From then on it belongs to this menu, and
  // destroying the menu or deleting the item destroys it too.
  if (item.kind == MenuItem::Kind::popup && !detail::find(item.popup)) {
    set_last_error(ErrorCode::bad_menu);
    return false;
  }
  // With three items, position 9 becomes 3, the end, and -1 becomes 0, the front.
  const auto at = static_cast<std::size_t>(
      std::clamp<int>(position, 0, static_cast<int>(record->items.size())));
  record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at), item);
  menus_changed(menu);
  return true;
}

bool modify_menu(Menu menu, ItemBy by, std::uint32_t which, const MenuItem& item) {
  if (injected_failure("ModifyMenu")) return false;
  const auto place = locate_or_fail(menu, by, which);
  if (!place) return false;
  MenuItem& held = place->menu->items[place->index];
  // The old popup goes with the item it belonged to, unless the new item names the same one, as
  // when only the text of a popup item changes.
  if (held.kind == MenuItem::Kind::popup && held.popup != item.popup)
    (void)destroy_menu(held.popup);
  held = item;
  menus_changed(menu);
  return true;
}

bool delete_menu(Menu menu, ItemBy by, std::uint32_t which) {
  if (injected_failure("DeleteMenu")) return false;
  const auto place = locate_or_fail(menu, by, which);
  if (!place) return false;
  // A copy, because the popup's id is still needed after the item has been erased.
  const MenuItem item = place->menu->items[place->index];
  place->menu->items.erase(place->menu->items.begin() + static_cast<std::ptrdiff_t>(place->index));
  if (item.kind == MenuItem::Kind::popup) (void)destroy_menu(item.popup);
  menus_changed(menu);
  return true;
}

std::optional<MenuFlags> enable_menu_item(Menu menu, ItemBy by, std::uint32_t which, bool enable) {
  const auto place = locate_or_fail(menu, by, which);
  if (!place) return std::nullopt;
  MenuFlags& flags = place->menu->items[place->index].flags;
  const MenuFlags before = flags;
  // Only the grey bit changes; a check mark on the item stays.
  flags = enable ? without(flags, MenuFlags::grayed) : flags | MenuFlags::grayed;
  menus_changed(menu);
  return before;
}

std::optional<MenuFlags> check_menu_item(Menu menu, ItemBy by, std::uint32_t which, bool check) {
  const auto place = locate_or_fail(menu, by, which);
  if (!place) return std::nullopt;
  // Checking an item that is greyed turns its flags from 0x1 into 0x9, and the 0x1 is returned.
  MenuFlags& flags = place->menu->items[place->index].flags;
  const MenuFlags before = flags;
  flags = check ? flags | MenuFlags::checked : without(flags, MenuFlags::checked);
  return before;
}

std::optional<MenuItem> menu_item(Menu menu, ItemBy by, std::uint32_t which) {
  // Uses the search that sets no error, so probing for an item leaves the last error alone. The
  // result is a copy; changes to it do not reach the menu.
  const auto place = locate(menu, by, which);
  if (!place) return std::nullopt;
  return place->menu->items[place->index];
}

int menu_item_count(Menu menu) {
  const auto* record = detail::find(menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

Menu sub_menu(Menu menu, int position) {
  const auto* record = detail::find(menu);
  if (!record || position < 0 || position >= static_cast<int>(record->items.size())) return {};
  const MenuItem& item = record->items[static_cast<std::size_t>(position)];
  return item.kind == MenuItem::Kind::popup ? item.popup : Menu{};
}

Menu menu_of(Window window) {
  const auto* record = detail::find(window);
  return record ? record->menu : Menu{};
}

bool set_menu(Window window, Menu menu) {
  if (injected_failure("SetMenu")) return false;
  auto* record = detail::find_or_fail(window);
  if (!record) return false;
  // Only windows without a parent can have a bar. The parent is tested first, so a child is
  // refused without its menu being looked up, and a null menu passes as a request to remove the
  // bar.
  if (record->parent || (menu && !find_menu(menu))) {
    if (record->parent) set_last_error(ErrorCode::refused);
    return false;
  }
  // Stored before the surface is fitted, because `menu_bar_lines` reads the bar from the record.
  record->menu = menu;
  detail::top_level_changed(window);
  detail::fit_surface(*record, true);
  return true;
}

bool draw_menu_bar(Window window) {
  if (injected_failure("DrawMenuBar")) return false;
  if (!detail::find_or_fail(window)) return false;
  detail::picture_changed(window);
  return true;
}

namespace {

/// Where each item of the window's bar lies on the screen: items run left to right and wrap onto a
/// further line when the next one would pass the window's inner width. Empty without a bar.
std::vector<PixelRect> bar_item_rects(Window window) {
  const auto* record = detail::find(window);
  if (!record || record->parent) return {};
  const auto* bar = detail::find(record->menu);
  if (!bar) return {};
  const int frame = frame_width_of(record->style);
  // At least 1, even for a window narrower than its own frame.
  const int width = std::max(record->rect.width() - 2 * frame, 1);
  const int left = record->rect.left + frame;
  const int top =
      record->rect.top + frame + (has(record->style, Style::caption) ? caption_height : 0);
  std::vector<PixelRect> rects;
  int line = 0, used = 0;
  for (const MenuItem& item : bar->items) {
    const int item_width = detail::menu_text_width(item.text) + 2 * bar_item_padding;
    // With 200 pixels, items 90, 80 and 60 wide put the third on a second line, as 170 + 60 passes
    // 200. The test for `used > 0` lets an item wider than the whole bar stay on the line it
    // starts instead of leaving an empty one above it.
    if (used > 0 && used + item_width > width) {
      ++line;
      used = 0;
    }
    const int y = top + line * menu_bar_line_height;
    rects.push_back({left + used, y, left + used + item_width, y + menu_bar_line_height});
    used += item_width;
  }
  return rects;
}

}  // namespace

int menu_bar_lines(Window window) {
  // Asked for every window whose client area is placed, most of them children without a bar.
  const auto* record = detail::find(window);
  const auto* bar = record ? detail::find(record->menu) : nullptr;
  if (!bar) return 0;
  // An empty bar still takes one line; returning here also keeps `back` and `front` below from
  // being called on an empty list.
  if (record->parent || bar->items.empty()) return 1;
  const auto rects = bar_item_rects(window);
  // Tops at 40 and 76 lie 36 apart, two line heights of 18, which makes three lines.
  return (rects.back().top - rects.front().top) / menu_bar_line_height + 1;
}

PixelRect menu_bar_item_rect(Window window, int position) {
  const auto rects = bar_item_rects(window);
  if (position < 0 || position >= static_cast<int>(rects.size())) return {};
  return rects[static_cast<std::size_t>(position)];
}

// The menu is made on the first request and then kept for the window, so changes a caller makes to
// it last. With `revert` the kept menu is destroyed and a new one built, and handles to the old
// one stop working.
Menu system_menu(Window window, bool revert) {
  if (!detail::find(window)) return {};
  auto& menus = state().system_menus;
  const auto held = menus.find(window.id);
  if (held != menus.end() && !revert) return held->second;
  if (held != menus.end()) {
    (void)destroy_menu(held->second);
    // The entry has to go, because `emplace` below does not replace an existing one.
    menus.erase(held);
  }
  const Menu menu = create_popup_menu();
  (void)append_menu(
      menu, MenuItem::command(static_cast<std::uint32_t>(SystemCommand::restore), "&Restore"));
  (void)append_menu(
      menu, MenuItem::command(static_cast<std::uint32_t>(SystemCommand::minimize), "Mi&nimize"));
  (void)append_menu(
      menu, MenuItem::command(static_cast<std::uint32_t>(SystemCommand::maximize), "Ma&ximize"));
  (void)append_menu(menu, MenuItem::separator());
  (void)append_menu(
      menu, MenuItem::command(static_cast<std::uint32_t>(SystemCommand::close), "&Close\tAlt+F4"));
  menus.emplace(window.id, menu);
  return menu;
}

namespace {

/// Whether `command` can be chosen in `menu`: neither its item nor a popup on the way to it is
/// greyed. Nothing when the menu does not hold it.
std::optional<bool> command_enabled(Menu menu, std::uint32_t command) {
  // A missing menu counts -1 items, so the loop does not run and the answer is nothing.
  const int count = menu_item_count(menu);
  for (int position = 0; position < count; ++position) {
    const auto item = menu_item(menu, ItemBy::position, static_cast<std::uint32_t>(position));
    if (!item) continue;
    const bool greyed = has(item->flags, MenuFlags::grayed);
    if (item->kind == MenuItem::Kind::popup) {
      // Grey anywhere on the way wins: an enabled Quit inside a greyed File popup gives false. A
      // popup that lacks the command gives nothing, and the search goes on to the next item.
      if (const auto inside = command_enabled(item->popup, command)) return *inside && !greyed;
    } else if (item->kind == MenuItem::Kind::command && item->command_id == command) {
      return !greyed;
    }
  }
  return std::nullopt;
}

}  // namespace

bool translate_accelerator(Window window, const AcceleratorTable& table, const Message& message) {
  if (!window || message.kind != MessageKind::key_down) return false;
  // Only shift and control are compared, and they must match exactly: an entry for control alone
  // is not met while shift is held too. Other bits of the key state are ignored.
  const auto held = KeyState{static_cast<std::uint32_t>(message.data) &
                             key_state(KeyState::shift | KeyState::control)};
  const auto entry = std::ranges::find_if(table, [&](const Accelerator& accelerator) {
    return static_cast<std::uint32_t>(accelerator.key) == message.word &&
           accelerator.modifiers == held;
  });
  if (entry == table.end()) return false;
  // A key of a greyed command, or of one in a greyed popup, is swallowed: a command that waits
  // for a pick greys its popup, and the key would otherwise start it again inside its own wait.
  if (command_enabled(menu_of(window), entry->command) == false) return true;
  // Reached also when the bar does not hold the command, since nothing is not equal to false. The
  // 1 in the upper half marks an accelerator as the source: command 40013 is sent as 105549.
  // Command ids must stay below 65536 for the two halves to remain apart.
  send_message(window, MessageKind::command, entry->command | 1U << 16U);
  return true;
}

}  // namespace zor::window_system
