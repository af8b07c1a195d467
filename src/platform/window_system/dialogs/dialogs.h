// Dialogs: windows built from a template of push buttons, text lines and icons, run modally (the
// caller waits until the dialog ends with a result) or modeless, and the message box built on
// them. A dialog procedure sees `init_dialog` first and the buttons' commands after; it gives 1
// for what it handled.
//
//   const int result = run_dialog(owner, about_template, about_procedure);  // end_dialog's value
//   if (message_box({}, "Continue execution?", "Error", Buttons::yes_no, Icon::exclamation)
//       == Answer::no) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

/// The class names of the controls dialogs are built from.
inline constexpr std::string_view button_class = "Button";
inline constexpr std::string_view text_class = "Static";
inline constexpr std::string_view icon_class = "Icon";

struct DialogControl {
  /// Buttons, texts and icons of the dialogs' own; push buttons and list boxes are the controls
  /// of forms, which answer the control messages.
  enum class Kind { button, text, icon, push_button, list_box };
  Kind kind = Kind::text;
  int id = 0;
  std::string text;  ///< a button's caption or the text line; for an icon its resource number
  PixelRect rect;    ///< in the dialog's client area: pixels, or dialog units with a font
  bool default_button = false;
  Style style = Style::none;  ///< added: `group`, `tab_stop`
};

struct DialogTemplate {
  std::string title;
  int width = 0;  ///< client width and height: pixels, or dialog units with a font
  int height = 0;
  std::vector<DialogControl> controls;
  /// With a face and points, every size above is in dialog units of that font (x a quarter of
  /// its base width, y an eighth of its base height) and the controls are given the font.
  std::string font_face;
  int font_points = 0;
  /// A modeless dialog is shown at once only with `visible`; a modal one always.
  Style style = Style::caption | Style::system_menu | Style::dialog_frame | Style::visible;
};

/// The base units of a font that dialog units count in: for a face of variable pitch half the
/// average width of the letters a to z and A to Z, rounded up, else its average width; its height.
struct DialogUnits {
  int bx = 0;
  int by = 0;
  friend bool operator==(const DialogUnits&, const DialogUnits&) = default;
};
[[nodiscard]] DialogUnits dialog_units_of(const Font& font);

/// Shows the dialog centred over its owner (or the screen) and waits until the procedure calls
/// `end_dialog`; gives that result, or -1 (bad_dialog) when it cannot be made. The owner is
/// disabled meanwhile.
[[nodiscard]] int run_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure);
/// Creates the dialog and returns at once; none when it cannot be made.
[[nodiscard]] Window create_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure);
/// Ends a modal dialog with the result; destroys a modeless one.
bool end_dialog(Window dialog, int result);
/// For a modeless dialog, the keys meant for it: Tab and Shift+Tab move the focus among its tab
/// stops, Return presses the default button, Escape sends Cancel (2), and the arrows move among a
/// group of buttons (checking an automatic radio button they reach, passing a default push
/// button). True when the message was taken.
bool dialog_message(Window dialog, const Message& message);

/// What the procedure passed to `run_dialog` and `create_dialog` does not handle.
std::int64_t default_dialog_procedure(const Message& message);

/// The text of a control; empty when the dialog has no control of that id.
[[nodiscard]] std::string dialog_item_text(Window dialog, int id);
bool set_dialog_item_text(Window dialog, int id, std::string_view text);

/// Gives every icon its picture: a 32 x 32 surface for a resource number, nothing when unknown.
using IconSource = std::optional<Surface> (*)(int number);
void set_icon_source(IconSource source);

enum class Buttons { ok, ok_cancel, yes_no, yes_no_cancel };
enum class Icon { none, information, question, exclamation, error };
enum class Answer { ok = 1, cancel = 2, yes = 6, no = 7 };
/// Beeps, shows the text (lines split at "\n") with the buttons and the icon, topmost, and waits
/// for a button, Return (the first) or Escape (Cancel or No).
[[nodiscard]] Answer message_box(Window owner, std::string_view text, std::string_view caption,
                                 Buttons buttons, Icon icon);

}  // namespace zor::window_system
