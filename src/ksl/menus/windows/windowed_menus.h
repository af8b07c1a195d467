// The windowed screen manager: screen menus shown as windows of the window layer. Pulldown and
// sidebar menus become menu forms, matrix menus choice windows, form menus form windows; key menus
// are still read at the terminal. Several menus can be live at once and the user picks in any of
// them. A menu's window has the menu's id as its form id.
//
//   SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, "Pulldown"});
//   if (SM2MNI(id, 8, owner) == 0) {
//     const WindowedPick pick = SM2MNG(std::array{id});
//     ...  SM2MNE(id);
//   }
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ksl/menus/screen_menus.h"
#include "ksl/screen/windowed_block.h"

namespace zor::ksl {

/// The current menu id, which the form manager knows as `FORMID`.
[[nodiscard]] inline int& FORMID() { return windowed_block().current_id; }

/// A value the user gave a form field, handed back to be stored in a variable as it stands:
/// never split, substituted or echoed.
struct VariableAssignment {
  std::string variable;
  std::string value;
  friend bool operator==(const VariableAssignment&, const VariableAssignment&) = default;
};

/// What a pick hands back to the interpreter, in order: lines to run as written by the menu's
/// author, and assignments of field values.
using ReplyStep = std::variant<std::string, VariableAssignment>;
struct MenuReply {
  std::vector<ReplyStep> steps;

  [[nodiscard]] bool is_empty() const { return steps.empty(); }
  /// The reply as one line, assignments written "&SET name value" and parts joined by "; "; for
  /// traces and for a caller that only shows it.
  [[nodiscard]] std::string as_line() const;
};

/// The title of the next menu window.
[[nodiscard]] std::string windowed_title();
/// Stores placement, size and title for the next menu window.
void SM2MNA(const MenuPlacement& placement);

/// Shows the loaded menu `id` of `type` as a window; the window's status (0, or the window
/// layer's failure, after which nothing of the menu is kept: its record is freed). A key menu
/// needs no window.
[[nodiscard]] int SM2MNI(int id, int type, std::string_view owner);

enum class PickStatus : int {
  ok = 0,
  /// A listed menu's window was closed; its id is `picked`.
  closed = -99,
  /// None of the listed menus has a window to wait on.
  no_window = -1,
};

struct WindowedPick {
  int picked = 0;
  MenuReply reply;
  PickStatus status = PickStatus::ok;
};

/// Waits for the user's choice among the menus of `ids` (at most 20).
[[nodiscard]] WindowedPick SM2MNG(std::span<const int> ids);

/// Ends a shown menu: its record is freed and its window closed. `flag` is not used.
void SM2MNE(int id, int flag = 0);
/// Whether the menu is shown; a key menu always is.
[[nodiscard]] bool SM2QON(int id);
/// After a failed start: nothing.
void SM2MCL(int type);

/// The windows of each kind, built from the loaded menu and the block's title, placement and
/// size; the window layer's status.
[[nodiscard]] int PD2INI(int type);
[[nodiscard]] int PD2INI2(int type);
[[nodiscard]] int MX2INI();
void KY2INI();

/// The command text of a picked pulldown entry (a header's for `value` below 0) and of a picked
/// matrix cell; blank for 0.
[[nodiscard]] std::string PD2MNG(int value);
[[nodiscard]] std::string MX2MNG(int value);

/// Brings the shown form `id` up to date with the variables; others are left alone.
void SM2SYN(int id);

/// Keeps and restores the working block of the screen menu that the current input source shows,
/// around a prompt form that uses the form block.
void SMGSAV();
void SMGLOD();

enum class PromptMode : int { response = 1, query = 2, pause = 3 };

/// Runs the loaded prompt form `form_id` until it is answered; the answer.
[[nodiscard]] std::string SM2FRM(PromptMode mode, int form_id);

/// The built-in forms, stored in the form registry; each gives the form's id.
[[nodiscard]] int FMQRY(std::string_view prompt, std::string_view default_answer);
[[nodiscard]] int FMRSP(std::string_view prompt, int prompt_width, std::string_view default_text,
                        int default_width, bool echoes);
/// `kind` 1 to 5 (line, marker, shade, text, colour), `number_option` 1 numbers shown, 2 not;
/// `flags` 1 offers "none", 2 "other".
[[nodiscard]] int FMSYM(int kind, std::string_view range, int number_option, int flags,
                        std::string_view prompt);

/// The windowed [QUERY]: ".TRUE.", ".FALSE." or the default answer's own text.
[[nodiscard]] std::string SMGQRY(std::string_view prompt, std::string_view default_answer);
/// The windowed [RESPONSE]: the typed line; one blank when the window was closed.
[[nodiscard]] std::string windowed_response(std::string_view prompt, int prompt_width,
                                            std::string_view default_text, int default_width,
                                            bool echoes);

struct PopupOptions {
  bool none = false;   ///< "_none_" offered: gives 0
  bool other = false;  ///< "_other_" offered: gives -1
};
/// The windowed choice list of the GET functions over entries 1 to `count` of the interpreter's
/// choice list, its top left at (x, y) screen pixels (centred when neither is above 0): the entry
/// picked from 1, 0 for none, -1 for other, -99 when the window was closed.
[[nodiscard]] int SM2POP(int count, PopupOptions options, int y, int x, std::string_view title);

}  // namespace zor::ksl
