// How the window system says that a call failed: every call that can fail sets the last-error
// code before it returns its failure, and `error_text` gives the code's text. A test can make a
// named call fail with a chosen code, the way a real display refuses a request now and then.
//
//   fail_call("CreateWindow", ErrorCode::refused);
//   if (!create_window(...)) report(last_error());  // ErrorCode::refused, once
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor::window_system {

enum class ErrorCode : std::uint32_t {
  none = 0,
  not_found = 2,         ///< no resource, class or item of that name or number
  refused = 5,           ///< the window system will not do it in this state
  no_memory = 8,         ///< not enough memory for the request
  bad_argument = 87,     ///< an argument of the request is out of range
  bad_window = 1400,     ///< no window has that handle
  bad_menu = 1401,       ///< no menu has that handle
  bad_cursor = 1402,     ///< no cursor has that handle
  class_exists = 1410,   ///< a class of that name is registered already
  class_unknown = 1411,  ///< no class of that name is registered
  no_display = 1412,     ///< the display cannot be opened or was lost
  not_a_child = 1413,    ///< the call needs a child window
  has_no_menu = 1414,    ///< the window has no menu bar
  bad_dialog = 1415,     ///< no dialog template has that number
};

/// The code the last failing call left; calls that succeed leave it as it was.
[[nodiscard]] ErrorCode last_error();
void set_last_error(ErrorCode code);

/// The text of one of the codes above; nothing for any other number.
[[nodiscard]] std::optional<std::string_view> error_text(std::uint32_t code);

/// Makes the next `times` calls of the call named `name` (as reports show it: "CreateWindow",
/// "SetWindowPos" ...) fail with `code`. A later `fail_call` of the same name replaces it.
void fail_call(std::string_view name, ErrorCode code, int times = 1);
/// Forgets every failure set up with `fail_call`.
void clear_failures();
/// For the calls themselves: true, with the last-error code set, when a failure of `name` is due.
[[nodiscard]] bool injected_failure(std::string_view name);

}  // namespace zor::window_system
