/*
 * Keeps two things for the whole process: the last error code, and a table of calls that are to
 * fail on purpose. `fail_call` files a code and a count under a call's name; the call then asks
 * `injected_failure`, which uses up one count and puts the code where `last_error` reads it.
 * `error_text` stands apart and reads only a constant table.
 */
#include "platform/window_system/errors/errors.h"

#include <array>
#include <map>
#include <string>
#include <utility>

namespace zor::window_system {
namespace {

struct Failure {
  ErrorCode code = ErrorCode::none;
  int times = 0;
};

struct ErrorState {
  ErrorCode last = ErrorCode::none;
  // The transparent `std::less<>` lets `find` take a `string_view` without building a
  // `std::string` at each call.
  std::map<std::string, Failure, std::less<>> failures;
};

ErrorState& state() {
  static ErrorState errors;
  return errors;
}

// A code without a row here has no text, so a new `ErrorCode` needs a row and a larger array size.
constexpr std::array<std::pair<ErrorCode, std::string_view>, 14> texts{{
    {ErrorCode::none, "The request succeeded."},
    {ErrorCode::not_found, "There is no resource, class or item of that name or number."},
    {ErrorCode::refused, "The window system refuses the request in this state."},
    {ErrorCode::no_memory, "There is not enough memory for the request."},
    {ErrorCode::bad_argument, "An argument of the request is out of range."},
    {ErrorCode::bad_window, "No window has that handle."},
    {ErrorCode::bad_menu, "No menu has that handle."},
    {ErrorCode::bad_cursor, "No cursor has that handle."},
    {ErrorCode::class_exists, "A window class of that name is registered already."},
    {ErrorCode::class_unknown, "No window class of that name is registered."},
    {ErrorCode::no_display, "The display cannot be reached."},
    {ErrorCode::not_a_child, "The request needs a child window."},
    {ErrorCode::has_no_menu, "The window has no menu bar."},
    {ErrorCode::bad_dialog, "No dialog template has that number."},
}};

}  // namespace

ErrorCode last_error() { return state().last; }

void set_last_error(ErrorCode code) { state().last = code; }

std::optional<std::string_view> error_text(std::uint32_t code) {
  for (const auto& [known, text] : texts) {
    if (static_cast<std::uint32_t>(known) == code) return text;
  }
  return std::nullopt;
}

void fail_call(std::string_view name, ErrorCode code, int times) {
  state().failures.insert_or_assign(std::string(name), Failure{code, times});
}

void clear_failures() { state().failures.clear(); }

bool injected_failure(std::string_view name) {
  auto& failures = state().failures;
  // Asked at every call of the window system, and almost always with nothing set.
  if (failures.empty()) return false;
  const auto due = failures.find(name);
  if (due == failures.end()) return false;
  // The code is read before the entry may be erased, since erasing ends the life of `due`. With
  // `times` 2, the first call leaves 1 and the second reaches 0 and removes the entry, so the
  // third goes through.
  set_last_error(due->second.code);
  if (--due->second.times <= 0) failures.erase(due);
  return true;
}

}  // namespace zor::window_system
