// The screen manager: the one way by which the interpreter and the base library reach what is shown
// on a screen. Every entry looks at the display class: on the windowed terminal (class 2) it goes
// to the windowed routine; on the line terminal (class 1) screen output does nothing and the
// caller goes on with plain lines. Any other class ends the program.
//
//   SMGINI();  ...  if (SMGDEV(name) != TerminalStatus::ok) ...;  SMGEND();
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

enum class DisplayClass : std::int32_t { none = 0, line = 1, windowed = 2 };

/// Class 1 and the empty menu registries; and the end of both.
void SMGINI();
void SMGEND();

/// The display class.
[[nodiscard]] DisplayClass display_class();

/// The screen manager's own part of its section of the macro environment: the class, the terminal
/// and the four registries. Receiving checks every count and record number, and ends the program
/// with the section's FATAL text on anything out of place.
void send_screen_section();
/// The class received, which the caller checks; the terminal and the registries are in place.
[[nodiscard]] std::int32_t receive_screen_section();

/// The terminal's name, upper-cased and without trailing blanks; blank until one is set.
[[nodiscard]] std::string VALSMC();
/// Whether no terminal is set.
[[nodiscard]] bool SMGRST();

enum class TerminalStatus : int {
  ok = 0,
  unknown = -1,
  unreadable = -2,
  no_workstation = -12,
};

/// Sets the terminal. Only the windowed terminal "9999" (and names it begins) exists; while its
/// display layer cannot start that gives `no_workstation`, and nothing changes.
[[nodiscard]] TerminalStatus SMGDEV(std::string_view name);

/// The values of `VALSMG`, by their codes.
enum class ScreenValue {
  display_class = 0,
  page_length = 1,
  pages = 2,
  rows = 3,
  columns = 4,
  input_device = 5,
  pixel_width = 12,
  pixel_height = 13,
};

/// A value of the screen; a code outside the table is FATAL.
[[nodiscard]] int VALSMG(ScreenValue value);
[[nodiscard]] inline int valsmgC(int code) { return VALSMG(static_cast<ScreenValue>(code)); }

/// The text pages, through which the base library pages long output and shows files: on the
/// windowed terminal the window layer's prompt window, which the user goes on from or quits. A
/// line fails once the user has quit; `SMGFIL` fails with -1 when the file cannot be opened and
/// -4 when it cannot be read to its end.
[[nodiscard]] Status SMGFIL(std::string_view file, int unit, const std::array<int, 4>& window);
[[nodiscard]] Status SMGTXT(std::string_view text);
void SMGTXE();
/// Sets the page length from a line count; `lines` may be raised.
void SMGWEE(int unused, int& lines);
/// Gives the page length into `lines`.
void SMGBIG(int& lines);
[[nodiscard]] Status SMGTXI(const std::array<int, 5>& window);
/// Paging off, and its counterpart, which does nothing.
void SMGHIH();
void SMGLOW();
/// Sets the page length.
void SMGDAL(int lines);

/// Checks a text window: lines, width, top row, left column.
[[nodiscard]] Status SMGCHK(const std::array<int, 4>& place);

/// Shows a text in a message window for some seconds; window flag 0 as a message and a pause.
void SMGTIM(std::string_view text, int seconds, int window_flag);

/// Gives the terminal's input device into `device`: the windowed terminal takes every device as
/// the mouse, device 1.
[[nodiscard]] Status SMGGIN(int& device);

/// The last key of a key menu: code 0 gives it into `key`, code 1 keeps the first character of
/// `key`. Any other code is FATAL.
void SMGMKY(int code, std::string& key);

}  // namespace zor::ksl
