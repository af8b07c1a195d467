// The ready-made windows of the forms: the prompt (lines of text with Continue, Pause and Quit),
// the popup list (pick one entry, OK or Cancel), the choice window (a form of one push button per
// choice) and the message window (a form showing one text for some seconds). The prompt and the
// popup are modeless dialogs registered with the form loop while open, so only one of them is
// open at a time; all of them report through the form loop.
//
//   (void)POPUPADD("Layers", -1);                // the heading
//   for (const auto& entry : entries) (void)POPUPADD(entry, 0);
//   if (POPUPOPEN(0, 0, 77) == 0) event = WAITFORM();  // (77, entry from 1 or -99, 0)
#pragma once

#include <string_view>

#include "window/form_api/form_api.h"
#include "window/form_events/form_events.h"

namespace zor::window {

/// The form id of the message window and the id of its text.
inline constexpr int message_form_id = 2500;
inline constexpr int message_text_id = 2501;
/// The value of the popup's events when nothing was chosen.
inline constexpr int popup_nothing = -99;
/// The code of the prompt's Quit event; the prompt entries give -2 for it.
inline constexpr int prompt_quit_code = 1004;
inline constexpr int prompt_quit = -2;

/// Opens the prompt window with its line count at 0. While another modeless dialog is open the
/// prompt is not made (and the next lines give -2).
void PROMPTOPEN();
/// Adds the line at the end of the prompt. The 36th line since the prompt opened waits for
/// Continue or Quit. 0; -2 with no prompt open or on Quit.
[[nodiscard]] int PROMPTADD(std::string_view line);
/// Waits at the prompt: 1 for an event, -2 for Quit; 0 with no prompt open.
[[nodiscard]] int PROMPTWAIT();

/// A negative index makes the text the heading of the next popup or choice window; otherwise the
/// text is the popup's next entry. 1.
int POPUPADD(std::string_view text, int index);
/// Shows the popup with its heading and every entry added since the last one, its top left at
/// (x, y) screen pixels, or centred when neither is above 0. Its events are (popup id, entry
/// from 1 or -99, 0). 0; -1 while another modeless dialog is open (nothing left behind).
[[nodiscard]] int POPUPOPEN(int x, int y, int popup_id);
struct PopupWait {
  int code = 0;
  int form = 0;
  friend bool operator==(const PopupWait&, const PopupWait&) = default;
};
/// Runs the form loop: the next event's code and form.
[[nodiscard]] PopupWait POPUPWAIT();
/// Does what Cancel does, when the popup is open.
void POPUPCLOSE();

/// A negative index makes the text the heading; otherwise it is the next choice.
void CHOICEADD(std::string_view text, int index);
/// The form of one push button per choice added (button i sends (form, i, 1001)), as wide as the
/// longest choice, in a column (orientation 1) or a row, under the heading if one was given.
/// Anchor mode 0 puts it at the screen's top centre, 1 at its top right, any other keeps the
/// placement. Shown and focused; `CREATEFORM`'s status, and when that fails no buttons, no show
/// and the choices dropped.
[[nodiscard]] int CHOICEOPEN(int orientation, int form_id, std::string_view caption,
                             int anchor_mode, const FormPlacement& placement, const FormSize& size);

/// Window flag 0: the text as an information message, then the base library's timed pause.
/// Otherwise form 2500 "Message" shows the text centred on the screen until the seconds are over,
/// the window is closed or any other event comes. Trailing blanks are kept.
void SHOWMESSAGE(std::string_view text, int seconds, int window_flag);
/// The base library's timed pause with the text.
void CMDTIM_v(std::string_view text, int seconds);

/// As `CREATEMENUFORM`, with menu type 8 the bar fed by the host's pulldown routines (installed
/// with `set_host_menu_routines`) in place of the declared menus. 0; 10.
[[nodiscard]] int CREATEHOSTMENUFORM(int menu_type, int form_id, std::string_view caption,
                                     const FormPlacement& placement, FormSize& size);

}  // namespace zor::window
