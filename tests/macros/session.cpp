/*
 * Runs macro text through the interpreter and gives back what came of it as one line of text. A
 * macro is written to a file and started, and the shared loop in type then reads commands until
 * the closing QUIT. Commands go into the same capture as the messages, which keeps both in their
 * true order. The capture is emptied after every transcript, so calls on one session do not mix.
 */
#include "macros/session.h"

#include "ksl/host/bridges.h"
#include "ksl/host/start_up.h"
#include "ksl/state/host_program.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/terminal.h"

namespace zor::test {
namespace {

// "a / b" becomes two lines, both ended; an empty text gives no line at all, not an empty one.
std::string as_lines(std::string_view text) {
  return text.empty() ? "" : strrpl(text, " / ", "\n") + '\n';
}

}  // namespace

void write_macro(const std::string& file, std::string_view text) {
  write_file(file, as_lines(text));
}

MacroSession::MacroSession() {
  AENTER(ksl::start_up_steps);
  MESIAM("HOST");
  KSLINI();
}

MacroSession::~MacroSession() {
  ksl::install_host_program(nullptr);
  KSLQIT();
}

std::string MacroSession::run(std::string_view macro, std::string_view arguments) {
  write_macro("m.ksl", macro);
  return run_file("m.ksl", arguments);
}

std::string MacroSession::run_file(std::string_view name, std::string_view arguments) {
  return ksl::kslfilC(name, arguments) == Status::ok ? type("") : "cannot run";
}

std::string MacroSession::type(std::string_view typed) {
  const ScriptedTerminal terminal(as_lines(typed));
  constexpr std::string_view last = "QUIT";
  KSLEOF(last);
  for (auto command = RDLINE(); command && command != last; command = RDLINE()) {
    capture_.add(MessageKind::output, *command);
    if (*command == "fail") MESSET(Severity::error);
    if (*command == "warn") MESSET(Severity::warning);
    if (on_command) on_command(*command);
  }
  auto texts = capture_.texts();
  capture_.clear();
  // The loop does not note the closing QUIT itself, so it is taken off here if it came in as a
  // message.
  if (!texts.empty() && texts.back() == last) texts.pop_back();
  std::string transcript;
  for (const std::string& text : texts)
    transcript += " / " + shortened(text);
  // Drops the " / " before the first text; an empty transcript stays empty.
  return transcript.erase(0, 3);
}

std::string MacroSession::shortened(std::string message) const {
  if (message == "KSL MESSAGE - Stopping execution of KSL file due to ERROR condition") {
    return "STOP";
  }
  message = strrpl(message, workspace_.path().string() + '/', "");
  constexpr std::string_view start = "KSL ERROR   - ";
  constexpr std::string_view place = "\\\\              line ";
  const std::size_t end = message.find(place);
  if (!message.starts_with(start) || end == message.npos) {
    return strrpl(message, "KSL ERROR - ", "E: ");
  }
  // stoi skips the blanks before the line number and stops behind its digits.
  return "E" + std::to_string(std::stoi(message.substr(end + place.size()))) + ": " +
         message.substr(start.size(), end - start.size());
}

}  // namespace zor::test
