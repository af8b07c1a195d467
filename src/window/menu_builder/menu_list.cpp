// Declared menus and the bar built from them.
#include <algorithm>
#include <source_location>
#include <unordered_map>
#include <vector>

#include "platform/window_system/windows/menus.h"
#include "window/checked_calls/api_error.h"
#include "window/menu_builder/menu_builder.h"
#include "window/registry/id_lists.h"

namespace zor::window {

namespace ws = window_system;

namespace {

struct MenuItemRec {
  int command_id = 0;
  std::string text;
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  // -1 marks an ordinary item. Any other value is a key into Declaration::items and makes the item
  // a cascade; its separator, enabled and checked flags and its command number are then not looked
  // at.
  int sub_list = -1;
};

struct MenuRec {
  std::string title;
  int kind = 1;
  // Key into Declaration::items. The list there comes into being with the first item added, so a
  // menu can have a key and no list yet.
  int item_list = 0;
  // Both ends belong to the range. A first of -1 means the title itself sends a command instead of
  // opening a popup.
  int first = -1;
  int last = -1;
};

struct Declaration {
  std::vector<MenuRec> menus;
  /// The item lists by id, a menu's and those its items open.
  std::unordered_map<int, std::vector<MenuItemRec>> items;
};

// The one declaration under construction, shared by the add calls and by both builders, which
// empty it once they succeed. Menus for two bars must therefore be declared and built one after
// the other.
Declaration& declared() {
  static Declaration the_declaration;
  return the_declaration;
}

int list_counter = 1000;

// Ties a created button to its finished popup, so that the menu can still be shown after the
// declaration has been emptied.
struct MenuButtonRec {
  int form_id = 0;
  int button_id = 0;
  Window button;
  Window form_window;
  ws::Menu menu;
};

std::vector<MenuButtonRec>& menu_buttons() {
  static std::vector<MenuButtonRec> the_buttons;
  return the_buttons;
}

// An unknown list id gives an empty popup, not a failure. Items may name any list, even the one
// they stand in, so the depth limit ends such a loop: levels 0 to 16 are filled and level 17 comes
// back empty.
ws::Menu popup_of(int item_list, int depth = 0) {
  const ws::Menu popup = ws::create_popup_menu();
  const auto found = declared().items.find(item_list);
  if (found == declared().items.end() || depth > 16) return popup;
  for (const MenuItemRec& item : found->second) {
    if (item.sub_list != -1) {
      (void)ws::append_menu(popup,
                            ws::MenuItem::popup_of(popup_of(item.sub_list, depth + 1), item.text));
      continue;
    }
    if (item.separator) {
      (void)ws::append_menu(popup, ws::MenuItem::separator());
      continue;
    }
    ws::MenuFlags flags = ws::MenuFlags::none;
    if (!item.enabled) flags = flags | ws::MenuFlags::grayed;
    if (item.checked) flags = flags | ws::MenuFlags::checked;
    (void)ws::append_menu(popup, ws::MenuItem::command(static_cast<std::uint32_t>(item.command_id),
                                                       item.text, flags));
  }
  return popup;
}

}  // namespace

int widget_list_id_new() {
  // The counter moves before the test, so the next call goes on to another id even if this one was
  // never registered. From 31999 it goes to 1000, which is tested like the rest.
  do {
    list_counter = list_counter >= 31999 ? 1000 : list_counter + 1;
  } while (idlist_exists(static_cast<ListId>(list_counter)));
  return list_counter;
}

Status16 menu_list_add(std::string_view title, int kind, int first, int last) {
  declared().menus.push_back({std::string(title), kind, widget_list_id_new(), first, last});
  return 1;
}

Status16 menu_list_add_item(int n, std::string_view text, int separator, int enabled, int checked,
                            int sub_list_id) {
  const auto& menus = declared().menus;
  // The first match in order of declaration wins, so where ranges overlap the earlier menu takes
  // the item.
  const auto menu = std::find_if(menus.begin(), menus.end(), [n](const MenuRec& record) {
    return record.first <= n && n <= record.last;
  });
  if (menu == menus.end()) return 0;
  // The number sent is n + 1, so item 0 sends 1. The flags are read differently: separator and
  // checked count only when exactly 1, while enabled holds for anything but 0.
  declared().items[menu->item_list].push_back(
      {n + 1, std::string(text), separator == 1, enabled != 0, checked == 1, sub_list_id});
  return 1;
}

Status16 menu_list_build_bar(int mode, Menu& menu) {
  if (mode != 0) {
    const auto place = std::source_location::current();
    assert_failed(source_name(place.file_name()), static_cast<int>(place.line()));
    return 0;
  }
  // Each build takes the declared menus along: without a declaration since, there is nothing.
  if (declared().menus.empty()) return 0;
  menu = ws::create_menu();
  int position = 0;
  for (const MenuRec& record : declared().menus) {
    // Menus with items are counted too, so a plain menu declared second sends 25002 even if the
    // first one opens a popup.
    ++position;
    if (record.first == -1) {
      (void)ws::append_menu(
          menu, ws::MenuItem::command(
                    static_cast<std::uint32_t>(plain_menu_command_base + position), record.title));
    } else {
      (void)ws::append_menu(menu, ws::MenuItem::popup_of(popup_of(record.item_list), record.title));
    }
  }
  // The item lists go with the menus. The id counter lies outside the declaration and runs on, so
  // the next menus do not start again from the same ids.
  declared() = {};
  return 1;
}

Status16 menu_button_column(ControlList& form) {
  if (declared().menus.empty()) return 0;
  std::size_t longest = 0;
  for (const MenuRec& record : declared().menus)
    longest = std::max(longest, record.title.size());
  // Sized for the longest title, so that all buttons of the column share one width. The height is
  // taken after the enlargement, as the steps below repeat it.
  PixelRect rect = char_cell_rect(form.units(), 1, 1, static_cast<int>(longest), 1);
  rect.bottom += 5;
  rect.right += 2;
  const int height = rect.height();
  int position = 0;
  for (const MenuRec& record : declared().menus) {
    ++position;
    const bool has_items = record.first != -1;
    const int command =
        has_items ? menu_button_command_base + position - 1 : plain_menu_command_base + position;
    if (const Status16 status = control_create(form, FormControlKind::push_button, command,
                                               record.title, Style::none, rect);
        status != 1)
      return status;
    const Window button = control_window(form, command);
    if (!button) return 0;
    // The popup has to be built now, since its item list is gone once the declaration is emptied
    // below. The button window is kept as the key by which menu_button_popup finds the record.
    if (has_items)
      menu_buttons().push_back(
          {form.form_id(), command, button, form.form_window(), popup_of(record.item_list)});
    // Leaves a gap of 4 pixels and keeps the height: a button from 10 to 30 is followed by one
    // from 34 to 54.
    const int bottom = rect.bottom;
    rect.top = bottom + 4;
    rect.bottom = bottom + height + 4;
  }
  declared() = {};
  return 1;
}

// The menu is placed by the button's screen rectangle. The outcome of the tracking is dropped, so
// 1 does not tell whether an item was chosen.
Status16 menu_button_popup(Window button) {
  const auto& buttons = menu_buttons();
  const auto found =
      std::find_if(buttons.begin(), buttons.end(),
                   [button](const MenuButtonRec& record) { return record.button == button; });
  if (found == buttons.end()) return 0;
  const auto screen = ws::window_rect(button);
  if (!screen) return 0;
  (void)ws::track_popup_menu(found->menu, screen->right, screen->top, found->form_window);
  return 1;
}

Status16 menu_button_forget(int form_id) {
  // Drops all records of the form together; a form that has none gives 1 as well.
  std::erase_if(menu_buttons(),
                [form_id](const MenuButtonRec& record) { return record.form_id == form_id; });
  return 1;
}

}  // namespace zor::window
