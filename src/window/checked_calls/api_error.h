// The error path of the window layer's checked calls. When a call to the window system fails, its
// wrapper hands the failure to `xl_api_error`, which shows what failed, where and why in a Yes/No
// box and asks whether to go on: Yes returns to the wrapper, No ends the process at once with exit
// status 1, writing no result. Without a display the report goes to the error stream and counts
// as No, unless the program has set the answer. Broken internal expectations are reported by
// `assert_failed`, which goes on.
//
//   if (!window_system::create_window(request))
//     xl_api_error(__FILE__, __LINE__, "CreateWindow", window_system::last_error());
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window {

/// The most characters a report holds; a longer system text is cut to fit.
inline constexpr std::size_t report_capacity = 1024;

/// The text of the report: "<file>: Error <code> from <api> on line <line>:\n", the code's text
/// (or the note that it has none), "\n\nContinue execution?".
[[nodiscard]] std::string api_error_report(std::string_view source_file, int line,
                                           std::string_view api_name, std::uint32_t error_code);

/// Shows the report and returns only when the user chooses to go on; the result means nothing.
int xl_api_error(std::string_view source_file, int line, std::string_view api_name,
                 std::uint32_t error_code);
inline int xl_api_error(std::string_view source_file, int line, std::string_view api_name,
                        window_system::ErrorCode error_code) {
  return xl_api_error(source_file, line, api_name, static_cast<std::uint32_t>(error_code));
}
/// The same for the caller's own place, with the window system's last error.
int report_failure(std::string_view api_name,
                   std::source_location place = std::source_location::current());

/// A source file as reports name it: its path from "src/".
[[nodiscard]] std::string_view source_name(std::string_view file);

/// Reports a lost display through `xl_api_error` under `reported_as` ("XIOError"); the main of a
/// program that shows windows installs it with `window_system::set_lost_display_handler`.
void report_lost_display(std::string_view reported_as);

/// The answer the report gives without a display: nothing asks (counting as No).
void set_error_answer(std::optional<bool> continue_execution);

/// Writes "\nAssertion failed:  <file>, line <line>\n" to the error stream and returns.
void assert_failed(std::string_view source_file, int line);

/// Unchecked forwarders for the few calls the layer makes without a check.
/// The text of the dialog's item, cut to `capacity` - 1 characters.
[[nodiscard]] std::string get_dlg_item_text(window_system::Window dialog, int item_id,
                                            int capacity);
/// The window's title, cut to `capacity` - 1 characters.
[[nodiscard]] std::string get_window_text(window_system::Window window, int capacity);
void limit_text(window_system::Window edit, int limit);
void check_menu_item(window_system::Window window, int command_id, bool on);
/// These two change nothing when the window has no menu bar.
void enable_menu_item(window_system::Window window, int command_id, bool on);
void enable_menu_item_at(window_system::Window window, int position, bool on);

}  // namespace zor::window
