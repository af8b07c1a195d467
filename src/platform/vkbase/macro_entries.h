// The entries through which any library reaches the macro interpreter. Each goes through its BASE
// slot. In a program without the interpreter the prompt, the program's name and the end-of-input
// text are kept here, no macro is ever found, and the other entries have nothing to do.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/messages.h"
#include "support/status.h"

namespace zor {

/// The whole numbers that `KSLINT` answers, by their traditional codes.
enum class MacroInteger {
  source_depth = 1001,
  line_number = 1002,
  source_kind = 1003,
  file_unit = 1004,
  source_name_length = 1005,
  display_mode = 1006,
  least_name_length = 6001,
  greatest_name_length = 6002,
};

/// The switches that `KSLLOG` answers, by their traditional codes.
enum class MacroSwitch {
  trace = 2001,
  echo = 2002,
  watch = 2003,
  messages = 2004,
  timing = 2005,
  abbreviations = 2006,
  display = 2007,
  prompt_saved = 2008,
};

/// The texts that `KSLCHS` answers, by their traditional codes.
enum class MacroText {
  continuation = 5001,
  source_name = 5002,
  prompt = 5003,
  watch_file = 5004,
  first_macro_directory = 5005,
  end_of_input = 5006,
  function_open = 5007,
  function_close = 5008,
  terminal_is_set = 5009,
};

/// The interpreter's search paths.
enum class SearchPath { macros = 1, menus = 2, tools = 3, startup = 4, icons = 5 };

// The slots, each filled by the interpreter with the routine that the comment names. The
// entries below call them; the screen and choice slots are called from above.

/// `KSLPRM`.
inline BaseSlot<17, void(std::string_view prompt)> set_prompt_slot;
/// `KSLSTU`.
inline BaseSlot<18, void(std::string_view file)> startup_macro_slot;
/// `KSLLIN`.
inline BaseSlot<19, void(std::string_view line)> cache_line_slot;
/// `KSLATL`.
inline BaseSlot<20, Status(std::string_view command)> run_tool_slot;
/// `KSLCHK`.
inline BaseSlot<21, void()> check_menu_slot;
/// `KSLTTD`.
inline BaseSlot<22, void()> push_terminal_slot;
/// `KSLTTX`.
inline BaseSlot<23, void()> pop_terminal_slot;
/// `KSLNTT`.
inline BaseSlot<24, void()> no_terminal_slot;
/// `KSLQIT`.
inline BaseSlot<25, void()> quit_interpreter_slot;
/// `KSLINI`.
inline BaseSlot<26, void()> start_interpreter_slot;
/// `KSLPRG`.
inline BaseSlot<27, void(std::string_view name)> set_program_name_slot;
/// `KSLGPR`.
inline BaseSlot<28, std::string()> program_name_slot;
/// `KSLLAT`.
inline BaseSlot<29, void(std::string_view prefix)> list_tools_slot;
/// `KSLSPR`.
inline BaseSlot<30, void(std::string_view prompt)> save_prompt_slot;
/// `KSLRPR`.
inline BaseSlot<31, void()> restore_prompt_slot;
/// `KSLEOF`.
inline BaseSlot<32, void(std::string_view text)> end_of_input_text_slot;
/// `SRCFNS`: the file along a search path, blank for none.
inline BaseSlot<33, std::string(std::string_view name, SearchPath)> find_source_slot;
/// The number of the menu that a thread of that name shows; 0 for none.
inline BaseSlot<34, int(std::string_view thread)> thread_menu_slot;
/// `KSLCHS`.
inline BaseSlot<35, std::string(MacroText)> text_setting_slot;
/// `KSLSND`.
inline BaseSlot<36, void(bool force)> send_macro_environment_slot;
/// `KSLRCV`.
inline BaseSlot<37, void()> receive_macro_environment_slot;
/// Reads a projection file into the record that &DESCRIBE reports; `kind` says what `name` is.
inline BaseSlot<38, Status(std::string_view name, int kind)> read_projection_slot;
/// `KSLRST`.
inline BaseSlot<39, void()> reset_input_slot;
/// Lets the interpreter's messages through again.
inline BaseSlot<40, void()> messages_on_slot;
/// Holds the interpreter's messages back, in the given mode.
inline BaseSlot<41, void(MessageMode)> messages_off_slot;
// The screen manager: whether no terminal is set, the pages of long output and shown files, and the
// screen's values by their codes.
/// Whether no terminal is set.
inline BaseSlot<42, bool()> no_screen_slot;
/// Shows a file, open on `unit`, in a window of the screen.
inline BaseSlot<43, Status(std::string_view file, int unit, const std::array<int, 4>& window)>
    show_file_slot;
/// Adds a line to the page in hand.
inline BaseSlot<44, Status(std::string_view line)> page_line_slot;
/// Ends the page in hand.
inline BaseSlot<45, void()> end_page_slot;
/// Sets the page length from a line count, which may be raised.
inline BaseSlot<46, void(int unused, int& lines)> set_page_lines_slot;
/// Gives the page length into `lines`.
inline BaseSlot<47, void(int& lines)> page_length_slot;
/// Begins a page in a window of the screen.
inline BaseSlot<48, Status(const std::array<int, 5>& window)> open_page_slot;
/// One of the screen's values, by its code.
inline BaseSlot<49, int(int code)> screen_value_slot;
/// Whether a window fits the screen.
inline BaseSlot<50, Status(const std::array<int, 4>& place)> check_window_slot;
/// Stops paging long output.
inline BaseSlot<57, void()> paging_off_slot;
/// Pages long output again.
inline BaseSlot<58, void()> paging_on_slot;
/// Goes back to the input source below the one that has ended.
inline BaseSlot<51, void()> leave_source_slot;
/// Makes the terminal the input source.
inline BaseSlot<52, void()> read_terminal_slot;
/// `KSLINT`.
inline BaseSlot<53, int(MacroInteger)> integer_setting_slot;
/// `KSLLOG`.
inline BaseSlot<54, bool(MacroSwitch)> switch_setting_slot;
/// Asks until the answer is yes or no, and gives a logical value; `otherwise` for a blank answer.
inline BaseSlot<55, std::string(std::string_view prompt, std::string_view otherwise)> query_slot;
/// `KSLDPR`.
inline BaseSlot<56, void()> display_prompt_slot;
/// `KSLFIL`.
inline BaseSlot<59, Status(std::string_view file, std::string_view arguments)> push_macro_slot;
/// The entry of that number in the list of choices, from 1.
inline BaseSlot<60, std::string(int number)> choice_entry_slot;
/// Empties the list of choices.
inline BaseSlot<61, void()> clear_choices_slot;
/// Shows `text` and waits `seconds`, or for the user.
inline BaseSlot<62, void(std::string_view text, int seconds)> pause_slot;
/// Replaces the line last recorded in the watch file by the coordinates it stood for.
inline BaseSlot<64, void(std::string_view coordinates)> echo_coordinates_slot;
/// `QIACOPEN`.
inline BaseSlot<73, bool()> server_is_registered_slot;
/// `VKSRVR_DISCONNECT`.
inline BaseSlot<74, void()> disconnect_server_slot;

/// Starts the interpreter; without one, forgets the prompt, the program's name and the
/// end-of-input text.
void KSLINI();
/// Ends every source of input and goes on with the terminal, with messages back on and no watch
/// file.
void KSLRST();
/// Ends the interpreter.
void KSLQIT();

/// Write the macro environment to the argument stream, all of it when `force`d and else what has
/// changed, and read it back. The block has no empty form: both are FATAL without the interpreter.
void KSLSND(bool force);
/// As above, reading.
void KSLRCV();

/// Whether this program serves other applications; false without the interpreter.
[[nodiscard]] bool QIACOPEN();
/// Stops serving them.
void VKSRVR_DISCONNECT();

/// Sets the prompt, to which ": " is added when it is shown.
void KSLPRM(std::string_view prompt);
/// Saves the prompt and sets one that is shown as it stands, until `KSLRPR`.
void KSLSPR(std::string_view prompt);
/// Brings back the prompt that `KSLSPR` saved; nothing when none is saved.
void KSLRPR();
/// Hands the prompt to the terminal for its next read.
void KSLDPR();

/// Names the program, for the prompt and the messages; trailing blanks are dropped.
void KSLPRG(std::string_view name);
/// The name last given to `KSLPRG`; blank before.
[[nodiscard]] std::string KSLGPR();

/// Sets the line that the interpreter gives the program when its input ends.
void KSLEOF(std::string_view text);

/// A setting. Without the interpreter the integers are 0.
[[nodiscard]] int KSLINT(MacroInteger setting);
/// Without the interpreter, only messages are on, and the saved prompt is there when `KSLSPR` has
/// saved one.
[[nodiscard]] bool KSLLOG(MacroSwitch setting);
/// Without the interpreter, the prompt and the end-of-input text as set here, the others blank.
[[nodiscard]] std::string KSLCHS(MacroText setting);

/// Makes a macro file the input source, with its arguments. Fails without the interpreter.
Status KSLFIL(std::string_view file, std::string_view arguments);
/// Runs the start-up macro of that name, if there is one.
void KSLSTU(std::string_view file);
/// Queues a command line.
void KSLLIN(std::string_view line);
/// Runs the tool that the first word of `command` names; fails when there is none.
Status KSLATL(std::string_view command);
/// Lists the tools whose names start with `prefix`.
void KSLLAT(std::string_view prefix);
/// The file that `name` stands for along a search path; blank when there is none.
[[nodiscard]] std::string SRCFNS(std::string_view name, SearchPath path);

/// Notes whether the input source is a menu.
void KSLCHK();
/// Switches to the terminal that a macro has asked for.
void KSLTTD();
/// Switches back from it.
void KSLTTX();
/// Forbids reading the terminal.
void KSLNTT();

}  // namespace zor
