// The controls of a form: every field, menu button and prompt text is a child window of a form
// window, made from one of thirteen kinds, kept in creation order (which is also the keyboard
// order) with its rectangle in form units, and subclassed so that the form has its keyboard:
// Tab and Return accept, the arrow keys move within a group of controls. The form owns one
// `ControlList`; the forms find it by form id.
//
//   ControlList controls(form_id, form_window, units);
//   (void)control_create(controls, FormControlKind::push_button, 12, "OK", Style::none,
//                        {10, 10, -1, -1});  // the kind's default size
//   control_enable_all(controls, 0);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/controls/controls.h"
#include "window/controls/fonts.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// The kinds of form controls, their numbers kept.
enum class FormControlKind : int {
  push_button = 0,
  default_push_button = 1,
  check_box = 2,
  radio_button = 3,
  group_box = 4,
  owner_drawn = 5,
  text = 6,
  edit = 7,
  list = 8,
  vertical_scroll_bar = 9,
  horizontal_scroll_bar = 10,
  scrolling_list_with_bar = 11,  ///< a bitmap-scroll window that scrolls
  scrolling_list = 12,           ///< a bitmap-scroll window that does not
};

/// The form events a control raises.
inline constexpr int event_accepted = 1000;
inline constexpr int event_clicked = 1001;
inline constexpr int event_context = 1002;
/// Escape in a control: the form manager's escape action.
inline constexpr int event_escape = 27;

/// What a control is and where it stands.
struct ControlGeomRec {
  FormControlKind kind = FormControlKind::text;
  Style style = Style::none;  ///< the kind's style with the caller's extra style
  PixelRect rect;             ///< in form units
};

struct ControlRec {
  int id = 0;
  Window window;
  ControlGeomRec geometry;
  Procedure former = nullptr;
  int enabled = 1;  ///< the remembered enabled state
};

/// The controls of one form. It ends with its form: destroying it puts every control's former
/// procedure back.
class ControlList {
 public:
  /// The list is found by its form id while it lives (the last one made for an id).
  ControlList(int form_id, Window form_window, BaseUnits units, std::uint32_t font = 0);
  ControlList(const ControlList&) = delete;
  ControlList& operator=(const ControlList&) = delete;
  ~ControlList();

  [[nodiscard]] int form_id() const { return form_id_; }
  [[nodiscard]] Window form_window() const { return form_window_; }
  [[nodiscard]] const BaseUnits& units() const { return units_; }
  [[nodiscard]] std::uint32_t font() const { return font_; }
  [[nodiscard]] std::vector<ControlRec>& records() { return records_; }
  [[nodiscard]] const std::vector<ControlRec>& records() const { return records_; }
  [[nodiscard]] ControlRec* find(int id);
  [[nodiscard]] ControlRec* find(Window window);
  /// The control last focused through `control_focus`, for the form to give the focus back.
  Window saved_focus;

 private:
  friend Status16 control_set_font_all(ControlList&, std::uint32_t, BaseUnits);
  /// The first record that `matches` takes, looking first where the last one was found.
  template <class Matches>
  ControlRec* find_where(Matches matches);

  int form_id_;
  Window form_window_;
  BaseUnits units_;
  std::uint32_t font_;
  std::vector<ControlRec> records_;
  std::size_t last_found_ = 0;
};

/// The controls of the form; null when it has none.
[[nodiscard]] ControlList* control_list_of(int form_id);

/// Makes the control (see the kind table for styles and default sizes; a negative right or
/// bottom takes the default): 1; 0 when the id is taken or the window cannot be made.
Status16 control_create(ControlList& list, FormControlKind kind, int id, std::string_view text,
                        Style extra_style, PixelRect rect);
[[nodiscard]] Window control_window(ControlList& list, int id);
/// The id of the control that is the window; nothing when none of the form's is.
[[nodiscard]] std::optional<int> control_id_of_window(ControlList& list, Window window);
/// The control's rectangle in form units; nothing when the form has no such control.
[[nodiscard]] std::optional<PixelRect> control_rect(ControlList& list, int id);
/// -1 when the form has no such control.
[[nodiscard]] int control_kind(ControlList& list, int id);
void control_delete(ControlList& list, int id);
void control_delete_all(ControlList& list);
/// (0, 0, largest right, largest bottom) of the controls, form units.
[[nodiscard]] PixelRect control_extent(const ControlList& list);

void control_enable(ControlList& list, int id, int flag);
[[nodiscard]] int control_enabled(ControlList& list, int id);
/// Greys (flag 0) or gives back the form's Close and every control but texts and scrolling lists;
/// enabling gives back only what was enabled when they were greyed.
void control_enable_all(ControlList& list, int flag);

/// Gives every control the font and moves it to its rectangle in the new units.
Status16 control_set_font_all(ControlList& list, std::uint32_t font, BaseUnits units);
/// Multiplies every rectangle by the factors, each truncated to an integer, and moves the controls.
void control_scale_all(ControlList& list, double factor_x, double factor_y);
/// Pushes overlapping controls apart to the right; a control that `skipped` names stays out.
void control_spread_all(ControlList& list, bool (*skipped)(int id) = nullptr);

// The operations of one control, by id; 0 when there is none.
Status16 control_limit_text(ControlList& list, int id, int n);
Status16 control_set_text(ControlList& list, int id, std::string_view text);
/// The text cut to `size` - 1 characters.
[[nodiscard]] std::string control_get_text(ControlList& list, int id, int size);
Status16 control_focus(ControlList& list, int id);
Status16 control_set_check(ControlList& list, int id, int state);
[[nodiscard]] int formwin_button_checked(ControlList& list, int id);
Status16 formwin_show(ControlList& list, int flag);
Status16 formwin_focus(ControlList& list);
Status16 formwin_set_title(ControlList& list, std::string_view text);
Status16 field_list_add(ControlList& list, int id, std::string_view text);
[[nodiscard]] int field_list_selected_text(ControlList& list, int id, std::string& buffer,
                                           int size);
Status16 field_list_set_extent(ControlList& list, int id, int pixels);
[[nodiscard]] int field_list_select_text(ControlList& list, int id, std::string_view text);
Status16 field_list_set_selection(ControlList& list, int id, int index);
/// The selected index; nothing when none is selected.
[[nodiscard]] std::optional<int> field_list_get_selection(ControlList& list, int id);
Status16 field_list_clear(ControlList& list, int id);

// The same operations by form id: each does nothing, and gives 0 or nothing, for a form without
// controls.
namespace detail {
template <typename Result, typename Operation>
Result on_form(int form_id, Result none, Operation operation) {
  ControlList* list = control_list_of(form_id);
  return list ? operation(*list) : none;
}
}  // namespace detail
inline Status16 control_create(int form_id, FormControlKind kind, int id, std::string_view text,
                               Style extra_style, PixelRect rect) {
  return detail::on_form(form_id, Status16{0}, [&](ControlList& list) {
    return control_create(list, kind, id, text, extra_style, rect);
  });
}
inline Window control_window(int form_id, int id) {
  return detail::on_form(form_id, Window{},
                         [&](ControlList& list) { return control_window(list, id); });
}
inline std::optional<int> control_id_of_window(int form_id, Window window) {
  return detail::on_form(form_id, std::optional<int>(),
                         [&](ControlList& list) { return control_id_of_window(list, window); });
}
inline std::optional<PixelRect> control_rect(int form_id, int id) {
  return detail::on_form(form_id, std::optional<PixelRect>(),
                         [&](ControlList& list) { return control_rect(list, id); });
}
inline int control_kind(int form_id, int id) {
  return detail::on_form(form_id, -1, [&](ControlList& list) { return control_kind(list, id); });
}
inline void control_enable(int form_id, int id, int flag) {
  detail::on_form(form_id, 0, [&](ControlList& list) {
    control_enable(list, id, flag);
    return 0;
  });
}
inline int control_enabled(int form_id, int id) {
  return detail::on_form(form_id, 0, [&](ControlList& list) { return control_enabled(list, id); });
}
inline Status16 control_limit_text(int form_id, int id, int n) {
  return detail::on_form(form_id, Status16{0},
                         [&](ControlList& list) { return control_limit_text(list, id, n); });
}
inline Status16 control_set_text(int form_id, int id, std::string_view text) {
  return detail::on_form(form_id, Status16{0},
                         [&](ControlList& list) { return control_set_text(list, id, text); });
}
inline std::string control_get_text(int form_id, int id, int size) {
  return detail::on_form(form_id, std::string(),
                         [&](ControlList& list) { return control_get_text(list, id, size); });
}
inline Status16 control_focus(int form_id, int id) {
  return detail::on_form(form_id, Status16{0},
                         [&](ControlList& list) { return control_focus(list, id); });
}
inline Status16 control_set_check(int form_id, int id, int state) {
  return detail::on_form(form_id, Status16{0},
                         [&](ControlList& list) { return control_set_check(list, id, state); });
}
inline int formwin_button_checked(int form_id, int id) {
  return detail::on_form(form_id, 0,
                         [&](ControlList& list) { return formwin_button_checked(list, id); });
}
inline Status16 field_list_add(int form_id, int id, std::string_view text) {
  return detail::on_form(form_id, Status16{0},
                         [&](ControlList& list) { return field_list_add(list, id, text); });
}
inline Status16 field_list_set_extent(int form_id, int id, int pixels) {
  return detail::on_form(form_id, Status16{0}, [&](ControlList& list) {
    return field_list_set_extent(list, id, pixels);
  });
}
inline int field_list_select_text(int form_id, int id, std::string_view text) {
  return detail::on_form(form_id, 0,
                         [&](ControlList& list) { return field_list_select_text(list, id, text); });
}
inline Status16 field_list_set_selection(int form_id, int id, int index) {
  return detail::on_form(form_id, Status16{0}, [&](ControlList& list) {
    return field_list_set_selection(list, id, index);
  });
}
inline std::optional<int> field_list_get_selection(int form_id, int id) {
  return detail::on_form(form_id, std::optional<int>(),
                         [&](ControlList& list) { return field_list_get_selection(list, id); });
}
inline Status16 field_list_clear(int form_id, int id) {
  return detail::on_form(form_id, Status16{0},
                         [&](ControlList& list) { return field_list_clear(list, id); });
}

/// Posts the command of control `id` with notification 1 to the form window.
void widget_command_post(Window form_window, int id);

}  // namespace zor::window
