// Menus for forms, from two sources. Declared menus: each menu and its items are added one by one
// and the whole declaration becomes a menu bar, items sending their number + 1 and a menu without
// items 25000 + its bar position. The host: the macro language gives a bar entry by entry and its
// choices as one stream through two routines a program installs; a choice sends 3000 + its
// position in the stream, where separators, cascades and each pulldown's end take a position too.
//
//   (void)menu_list_add("File", 1, 0, 1);
//   (void)menu_list_add_item(0, "Open", 0, 1, 0, -1);  // sends 1
//   Menu bar;
//   (void)menu_list_build_bar(0, bar);
#pragma once

#include <string>
#include <string_view>

#include "window/form_controls/form_controls.h"

namespace zor::window {

/// The command numbers the built menus send.
inline constexpr int host_command_base = 3000;
inline constexpr int plain_menu_command_base = 25000;

/// A free registry list id, from 1001, wrapping after 31999 to 1000.
[[nodiscard]] int widget_list_id_new();

/// The command numbers of a button column: a menu with items at position p (from 1) sends
/// 20000 + p - 1 and pops its items up; one without items 25000 + p.
inline constexpr int menu_button_command_base = 20000;

/// Declares a menu whose items are numbered `first` to `last` (none when `first` is -1). 1.
Status16 menu_list_add(std::string_view title, int kind, int first, int last);
/// Adds item `n` to the first declared menu whose range holds it: 1; 0 when none does.
Status16 menu_list_add_item(int n, std::string_view text, int separator, int enabled, int checked,
                            int sub_list_id);
/// The bar of every declared menu, which the declaration then forgets; only mode 0 is known
/// (else the assertion report and 0, the declaration kept).
Status16 menu_list_build_bar(int mode, Menu& menu);

/// A column of push buttons in the form, one for each declared menu, which the declaration then
/// forgets: 1; on a failure the status, the declaration kept.
Status16 menu_button_column(ControlList& form);
/// For a button of a column that carries a menu: shows its menu at the button's top right, owned
/// by the form window, and gives 1; 0 for any other window.
Status16 menu_button_popup(Window button);
/// Forgets the popups of the form's buttons.
Status16 menu_button_forget(int form_id);

/// One entry as the host gives it: the code (0 for a bar entry, -5 after the last one; for a
/// choice -4 the end of its pulldown, -3 a separator, -2 a cascade, anything else a choice).
struct HostMenuEntry {
  int code = 0;
  std::string text;
  bool enabled = true;
};
/// Gives the entry at `index` and moves `index` on.
using HostMenuRoutine = HostMenuEntry (*)(int& index);
struct HostMenuRoutines {
  HostMenuRoutine bar = nullptr;
  HostMenuRoutine choice = nullptr;
};
/// Installs the routines of source 0 (the pulldown menus) or any other (the form menus).
void set_host_menu_routines(int source, HostMenuRoutines routines);

/// The most bar entries and stream positions a host menu is read for.
inline constexpr int most_host_bar_entries = 20;
inline constexpr int most_host_positions = 400;

/// The bar the host gives for the source: 1 with the menu. A host that stops moving its index, or
/// runs past the limits above, ends its part of the menu there.
Status16 host_menu_build(int source, Menu& menu);
/// Enables (flag 1) or greys the choice numbered as the stream numbers it: 1; 0 when no item
/// has that number.
Status16 menu_enable_choice(Menu bar, int choice, int flag);
/// Enables (flag 1) or greys the bar entry at position (from 0): 1; 0 beyond the last.
Status16 menu_enable_top(Menu bar, int position, int flag);

}  // namespace zor::window
