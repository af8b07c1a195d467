// Form windows: the window of one macro-language form or menu, of the class "DialogClass", that
// carries its fields as controls. A form measures in form units (a quarter of its font's base
// width, an eighth of its base height), starts enabled, can carry a menu bar or a column of menu
// buttons, and reports through the one event slot that the form loop reads.
//
//   (void)formwin_create(7, "Points", "DejaVu Sans", 8, Style::none, {10, 10, 200, 120});
//   (void)control_create(*formwin_controls(7), FormControlKind::push_button, 1, "OK", ...);
//   (void)formwin_fit(7);
//   const FormEvent event = widget_event_wait();  // (7, 1, 1001) for a click on OK
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/window_system/drawing/text/font.h"
#include "window/controls/fonts.h"
#include "window/form_controls/form_controls.h"
#include "window/form_events/form_events.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

inline constexpr std::string_view form_class = "DialogClass";
/// The system-menu item that keeps a form above the others.
inline constexpr int always_on_top_command = 9999;
/// Menu-bar positions whose state a disabled form remembers.
inline constexpr int remembered_entries = 100;

struct FormWindowRec {
  Style style = Style::none;
  BaseUnits units;
  PixelRect rect;  ///< of the window, form units
  Menu menu_bar;
  int enabled = 1;
  /// For bar positions 0 to 99: 1 when the entry was enabled before the form was last disabled.
  std::array<int, remembered_entries> entry_states = [] {
    std::array<int, remembered_entries> states{};
    states.fill(1);
    return states;
  }();
  Window saved_focus;
};

struct FormRec {
  int id = 0;
  Window window;
  std::optional<window_system::Font> font;  ///< none: the window's default font
  FormWindowRec options;
  int control_list_id = 0;
  std::unique_ptr<ControlList> controls;  ///< made with the window
};

/// Makes the form window (an MDI child when the frame of all canvases exists) with its font and
/// rectangle: 1; 0 when the id is in use or the window cannot be made.
Status16 formwin_create(int form_id, std::string_view caption, std::string_view face, int size,
                        Style extra_style, const PixelRect& rect);
/// Enters a record for the form, without a window yet: 1; 0 when the id is in use.
Status16 formwin_record_new(int form_id, Style extra_style);
[[nodiscard]] FormRec* formwin_find(int form_id);
[[nodiscard]] FormRec* formwin_find_window(Window window);
/// The controls of the form; null when there is no such form.
[[nodiscard]] ControlList* formwin_controls(int form_id);
[[nodiscard]] Window widget_window(int form_id);

struct FormFont {
  std::uint32_t font = 0;  ///< 0: the window's default font
  BaseUnits units;
};
/// The form's font and base units; nothing for no such form.
[[nodiscard]] std::optional<FormFont> formwin_font_units(int form_id);

/// The bold face at the size; with no face or size 0 the window's default font. A face this
/// machine lacks leaves the default font. 0 for no such form.
Status16 formwin_set_font(int form_id, std::string_view face, int size);
/// Stores the rectangle (form units) and moves the window to it.
Status16 formwin_set_rect(int form_id, const PixelRect& rect);
[[nodiscard]] std::optional<PixelRect> formwin_get_rect(int form_id);
/// Fits the controls (gluing and compressing rows) and sizes the window around them, with a
/// client area at least `columns` character cells wide.
Status16 formwin_fit(int form_id, int columns = 0);
/// The point, pixels of the screen, in the form's units.
[[nodiscard]] std::optional<PackedPoint> formwin_point_units(int form_id, int x, int y);

/// The screen's width and height in the form's units.
[[nodiscard]] std::optional<PixelRect> formwin_screen_size(int form_id);
/// The window rectangle of the frame of canvas `canvas` in the form's units.
[[nodiscard]] std::optional<PixelRect> formwin_frame_rect(int form_id, int canvas);
/// The field whose control is the saved focus, or else has the keyboard focus; 0 when none.
[[nodiscard]] int formwin_focus_field(int form_id);
/// The field's control gets the focus when the form is next enabled or activated. 0 for no such
/// form or field.
Status16 formwin_set_focus_field(int form_id, int field_id);

/// Enables (1) or disables (0) the form, its controls, Close and its menu bar; disabling remembers
/// which bar entries were enabled. Nothing when the form is in that state already.
Status16 formwin_enable(int form_id, int flag);
/// `formwin_enable` for every form in creation order; enabling gives each its saved focus.
Status16 formwin_enable_all(int flag);
/// Mode 0: a menu bar of the declared menus; mode 1: a column of menu buttons, the form sized
/// around it.
Status16 formwin_attach_menu(int form_id, int mode);
/// As `formwin_attach_menu`, the bar fed by the host's routines of `source`.
Status16 formwin_attach_host_menu(int form_id, int mode, int source);
/// Whether forms made from now on start above the others.
void set_form_topmost(int flag);
/// While hidden, forms are made top-level even when the frame of all canvases exists.
void formwin_hide_frame(bool hidden);

/// Adds a separator and "Always On &Top" to the window's system menu, checked and the window
/// topmost when `on`, else unchecked.
void on_top_item_add(Window window, bool on);
/// Flips the check of "Always On &Top" and the window's topmost state.
void on_top_toggle(Window window);

/// What a command of the form posts: a host-fed choice (3001 to 24999) (form, n - 3000, 0); a
/// plain bar command above 25000 (form, 25000 - n, 1001); an icon control's id nothing; any other
/// (form, n, 1001).
void formwin_command(int form_id, int command);

/// Frees the form with its controls and everything it carries; 0 for no such form.
Status16 formwin_record_free(int form_id);
/// Closes the form as its Close does: the form goes and (form, -99, -99) is posted.
Status16 formwin_close(int form_id);

/// Dispatches messages (keys of a registered modeless dialog go to it) until an event is posted,
/// or an inter-application request arrives (an empty event).
[[nodiscard]] FormEvent widget_event_wait();
/// 1; 0 when a modeless dialog is registered already.
[[nodiscard]] int modeless_set(Window dialog);
void modeless_clear();
[[nodiscard]] Window modeless_dialog();

std::int64_t dialog_wndproc(const window_system::Message& message);

}  // namespace zor::window
