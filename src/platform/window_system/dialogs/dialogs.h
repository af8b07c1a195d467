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

#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

/// The class names of the controls dialogs are built from.
inline constexpr std::string_view button_class = "Button";
inline constexpr std::string_view text_class = "Static";
inline constexpr std::string_view icon_class = "Icon";

struct DialogControl {
  enum class Kind { button, text, icon };
  Kind kind = Kind::text;
  int id = 0;
  std::string text;  ///< a button's caption or the text line; for an icon its resource number
  PixelRect rect;    ///< in the dialog's client area
  bool default_button = false;
};

struct DialogTemplate {
  std::string title;
  int width = 0;  ///< client width and height in pixels
  int height = 0;
  std::vector<DialogControl> controls;
};

/// Shows the dialog centred over its owner (or the screen) and waits until the procedure calls
/// `end_dialog`; gives that result, or -1 (bad_dialog) when it cannot be made. The owner is
/// disabled meanwhile.
[[nodiscard]] int run_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure);
/// Creates the dialog and returns at once; none when it cannot be made.
[[nodiscard]] Window create_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure);
/// Ends a modal dialog with the result; destroys a modeless one.
bool end_dialog(Window dialog, int result);
/// For a modeless dialog: handles Return, Escape and button clicks meant for it; true when the
/// message was its.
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
