// The kinds of form controls: each one's class of the window system, style and default size.
#pragma once

#include <array>
#include <string_view>

#include "platform/window_system/controls/controls.h"
#include "window/form_controls/form_controls.h"

namespace zor::window::detail {

struct KindRow {
  FormControlKind kind;
  std::string_view name;
  window_system::ControlKind control;
  Style style;    ///< beside child | visible
  int width = 0;  ///< form units
  int height = 0;
};

using window_system::ControlKind;
inline constexpr std::array<KindRow, 13> kind_table{{
    {FormControlKind::push_button, "PUSHBUTTON", ControlKind::push_button, Style::tab_stop, 80, 16},
    {FormControlKind::default_push_button, "DEFPUSHBUTTON", ControlKind::default_push_button,
     Style::group | Style::tab_stop, 80, 16},
    {FormControlKind::check_box, "Check", ControlKind::check_box, Style::tab_stop, 40, 14},
    {FormControlKind::radio_button, "RADIOBUTTON", ControlKind::radio_button, Style::none, 39, 14},
    {FormControlKind::group_box, "GROUPBOX", ControlKind::group_box, Style::group, 48, 40},
    {FormControlKind::owner_drawn, "OWNERDRAW", ControlKind::owner_drawn_button, Style::tab_stop,
     40, 14},
    {FormControlKind::text, "TEXT", ControlKind::static_text, Style::group, 40, 14},
    {FormControlKind::edit, "", ControlKind::edit, Style::border | Style::tab_stop, 40, 16},
    {FormControlKind::list, "", ControlKind::list_box, Style::border | Style::tab_stop, 48, 40},
    {FormControlKind::vertical_scroll_bar, "", ControlKind::vertical_scroll_bar, Style::none, 0,
     40},
    {FormControlKind::horizontal_scroll_bar, "", ControlKind::horizontal_scroll_bar, Style::none,
     48, 0},
    {FormControlKind::scrolling_list_with_bar, "", ControlKind::list_box,
     Style::border | Style::tab_stop, 0, 0},
    {FormControlKind::scrolling_list, "", ControlKind::list_box, Style::border | Style::tab_stop, 0,
     0},
}};

[[nodiscard]] constexpr bool table_in_order() {
  for (std::size_t i = 0; i < kind_table.size(); ++i) {
    if (static_cast<std::size_t>(kind_table[i].kind) != i) return false;
  }
  return true;
}
static_assert(table_in_order(), "the kind table is indexed by kind");

[[nodiscard]] constexpr const KindRow& row_of(FormControlKind kind) {
  return kind_table[static_cast<std::size_t>(kind)];
}

/// The control procedure every form control gets.
std::int64_t control_wndproc(const window_system::Message& message);
/// The list and record of a control window; the list is null for any other window.
struct Owner {
  ControlList* list = nullptr;
  ControlRec* record = nullptr;
};
[[nodiscard]] Owner owner_of(Window window);
void register_owner(Window window, ControlList& list);
void forget_owner(Window window);

}  // namespace zor::window::detail
