/*
 * Builds the text of a failed call's report, shows it and either returns to the caller or ends the
 * process. The short entries collect the place and the last error and lead into `xl_api_error`,
 * which asks the user on a real display and otherwise takes the answer stored beforehand. The rest
 * are thin calls to the window system that cut texts to a capacity or pass menu changes on.
 */
#include "window/checked_calls/api_error.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window {
namespace {

namespace ws = window_system;

// Empty until `set_error_answer` is called, which counts as No.
std::optional<bool> answer_without_display;

// Its 21 characters are set aside at the end of the report, which leaves 1003 of the 1024 for
// everything before it.
constexpr std::string_view question = "\n\nContinue execution?";

std::string cut(std::string text, std::size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

}  // namespace

std::string api_error_report(std::string_view source_file, int line, std::string_view api_name,
                             std::uint32_t error_code) {
  std::string report =
      fmt::format("{}: Error {} from {} on line {}:\n", source_file, error_code, api_name, line);
  if (const auto text = ws::error_text(error_code)) {
    report += *text;
  } else {
    // The failed lookup of the text is itself reported as an error, with this place in the code
    // beside the caller's.
    const auto place = std::source_location::current();
    report += fmt::format("Unable to obtain error message text! \n{}: Error {} from {} on line {}",
                          source_name(place.file_name()),
                          static_cast<std::uint32_t>(ws::ErrorCode::not_found), "FormatMessage",
                          place.line());
  }
  // The question always shows; what does not fit before it is cut.
  return cut(std::move(report), report_capacity - question.size()) + std::string(question);
}

int xl_api_error(std::string_view source_file, int line, std::string_view api_name,
                 std::uint32_t error_code) {
  const std::string report = api_error_report(source_file, line, api_name, error_code);
  bool go_on = false;
  if (ws::display().is_real()) {
    go_on = ws::message_box({}, report, "Windows API Error", ws::Buttons::yes_no,
                            ws::Icon::exclamation) == ws::Answer::yes;
  } else {
    // Output already written comes out before the report when both streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", report.c_str());
    go_on = answer_without_display.value_or(false);
  }
  if (!go_on) {
    // `_Exit` runs no destructors or exit handlers and need not write out buffers, so the open
    // output streams are flushed here or their last output could be lost.
    std::fflush(nullptr);
    std::_Exit(1);
  }
  return 1;
}

std::string_view source_name(std::string_view file) {
  // The last "src/" counts: "/home/src/zor/src/window/a.cpp" gives "src/window/a.cpp". The result
  // is a view into the argument and lives no longer than its characters.
  const auto start = file.rfind("src/");
  return start == std::string_view::npos ? file : file.substr(start);
}

int report_failure(std::string_view api_name, std::source_location place) {
  // The last error is read here, so this has to be called before another window system call can
  // replace it.
  return xl_api_error(source_name(place.file_name()), static_cast<int>(place.line()), api_name,
                      ws::last_error());
}

void report_lost_display(std::string_view reported_as) { report_failure(reported_as); }

void set_error_answer(std::optional<bool> continue_execution) {
  answer_without_display = continue_execution;
}

void assert_failed(std::string_view source_file, int line) {
  std::fflush(stdout);
  std::fflush(stderr);
  // The precision bounds the print, because a view need not end in a null character.
  std::fprintf(stderr, "\nAssertion failed:  %.*s, line %d\n", static_cast<int>(source_file.size()),
               source_file.data(), static_cast<std::int16_t>(line));
}

std::string get_dlg_item_text(ws::Window dialog, int item_id, int capacity) {
  // A capacity of 256 keeps 255 characters. Zero or less gives an empty text; without the `max` a
  // negative number would turn into a huge size.
  return cut(ws::dialog_item_text(dialog, item_id),
             static_cast<std::size_t>(std::max(capacity - 1, 0)));
}

std::string get_window_text(ws::Window window, int capacity) {
  return cut(ws::window_text(window), static_cast<std::size_t>(std::max(capacity - 1, 0)));
}

void limit_text(ws::Window edit, int limit) {
  ws::send_message(edit, ws::MessageKind::limit_text, static_cast<std::uint16_t>(limit), 0);
}

void check_menu_item(ws::Window window, int command_id, bool on) {
  (void)ws::check_menu_item(ws::menu_of(window), ws::ItemBy::command,
                            static_cast<std::uint32_t>(command_id), on);
}

void enable_menu_item(ws::Window window, int command_id, bool on) {
  // Looks the entry up by its command, while `enable_menu_item_at` counts places on the bar.
  if (const ws::Menu bar = ws::menu_of(window))
    (void)ws::enable_menu_item(bar, ws::ItemBy::command, static_cast<std::uint32_t>(command_id),
                               on);
}

void enable_menu_item_at(ws::Window window, int position, bool on) {
  if (const ws::Menu bar = ws::menu_of(window))
    (void)ws::enable_menu_item(bar, ws::ItemBy::position, static_cast<std::uint32_t>(position), on);
}

}  // namespace zor::window
