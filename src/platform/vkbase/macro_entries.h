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

inline BaseSlot<17, void(std::string_view prompt)> set_prompt_slot;
inline BaseSlot<18, void(std::string_view file)> startup_macro_slot;
inline BaseSlot<19, void(std::string_view line)> cache_line_slot;
inline BaseSlot<20, Status(std::string_view command)> run_tool_slot;
inline BaseSlot<21, void()> check_menu_slot;
inline BaseSlot<22, void()> push_terminal_slot;
inline BaseSlot<23, void()> pop_terminal_slot;
inline BaseSlot<24, void()> no_terminal_slot;
inline BaseSlot<25, void()> quit_interpreter_slot;
inline BaseSlot<26, void()> start_interpreter_slot;
inline BaseSlot<27, void(std::string_view name)> set_program_name_slot;
inline BaseSlot<28, std::string()> program_name_slot;
inline BaseSlot<29, void(std::string_view prefix)> list_tools_slot;
inline BaseSlot<30, void(std::string_view prompt)> save_prompt_slot;
inline BaseSlot<31, void()> restore_prompt_slot;
inline BaseSlot<32, void(std::string_view text)> end_of_input_text_slot;
inline BaseSlot<33, std::string(std::string_view name, SearchPath)> find_source_slot;
inline BaseSlot<34, int(std::string_view thread)> thread_menu_slot;
inline BaseSlot<35, std::string(MacroText)> text_setting_slot;
inline BaseSlot<36, void(bool force)> send_macro_environment_slot;
inline BaseSlot<37, void()> receive_macro_environment_slot;
/// Reads a projection file into the record that &DESCRIBE reports; `kind` says what `name` is.
inline BaseSlot<38, Status(std::string_view name, int kind)> read_projection_slot;
inline BaseSlot<39, void()> reset_input_slot;
inline BaseSlot<40, void()> messages_on_slot;
inline BaseSlot<41, void(MessageMode)> messages_off_slot;
// The screen manager: whether no terminal is set, the pages of long output and shown files, and the
// screen's values by their codes.
inline BaseSlot<42, bool()> no_screen_slot;
inline BaseSlot<43, Status(std::string_view file, int unit, const std::array<int, 4>& window)>
    show_file_slot;
inline BaseSlot<44, Status(std::string_view line)> page_line_slot;
inline BaseSlot<45, void()> end_page_slot;
inline BaseSlot<46, void(int unused, int& lines)> set_page_lines_slot;
inline BaseSlot<47, void(int& lines)> page_length_slot;
inline BaseSlot<48, Status(const std::array<int, 5>& window)> open_page_slot;
inline BaseSlot<49, int(int code)> screen_value_slot;
inline BaseSlot<50, Status(const std::array<int, 4>& place)> check_window_slot;
inline BaseSlot<57, void()> paging_off_slot;
inline BaseSlot<58, void()> paging_on_slot;
inline BaseSlot<51, void()> leave_source_slot;
inline BaseSlot<52, void()> read_terminal_slot;
inline BaseSlot<53, int(MacroInteger)> integer_setting_slot;
inline BaseSlot<54, bool(MacroSwitch)> switch_setting_slot;
inline BaseSlot<55, std::string(std::string_view prompt, std::string_view otherwise)> query_slot;
inline BaseSlot<56, void()> display_prompt_slot;
inline BaseSlot<59, Status(std::string_view file, std::string_view arguments)> push_macro_slot;
inline BaseSlot<60, std::string(int number)> choice_entry_slot;
inline BaseSlot<61, void()> clear_choices_slot;
inline BaseSlot<62, void(std::string_view text, int seconds)> pause_slot;
inline BaseSlot<64, void(std::string_view coordinates)> echo_coordinates_slot;
inline BaseSlot<73, bool()> server_is_registered_slot;
inline BaseSlot<74, void()> disconnect_server_slot;

/// Starts, restarts the input of, and ends the interpreter.
void KSLINI();
void KSLRST();
void KSLQIT();

/// Write the macro environment to the argument stream, all of it when `force`d and else what has
/// changed, and read it back. The block has no empty form: both are FATAL without the interpreter.
void KSLSND(bool force);
void KSLRCV();

/// Whether this program serves other applications, and the end of that.
[[nodiscard]] bool QIACOPEN();
void VKSRVR_DISCONNECT();

/// Sets the prompt, to which ": " is added when it is shown.
void KSLPRM(std::string_view prompt);
/// Saves the prompt and sets one that is shown as it stands, until `KSLRPR`.
void KSLSPR(std::string_view prompt);
void KSLRPR();
/// Hands the prompt to the terminal for its next read.
void KSLDPR();

/// The program's name.
void KSLPRG(std::string_view name);
[[nodiscard]] std::string KSLGPR();

/// Sets the line that the interpreter gives the program when its input ends.
void KSLEOF(std::string_view text);

/// Settings. Without the interpreter the integers are 0 and the other texts blank.
[[nodiscard]] int KSLINT(MacroInteger setting);
[[nodiscard]] bool KSLLOG(MacroSwitch setting);
[[nodiscard]] std::string KSLCHS(MacroText setting);

/// Makes a macro file the input source.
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
/// Switch to the terminal that a macro has asked for, and back.
void KSLTTD();
void KSLTTX();
/// Forbids reading the terminal.
void KSLNTT();

}  // namespace zor
