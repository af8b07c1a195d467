// A small host for the macro interpreter, which notes what it is given and what is said.
//
//   MacroSession session;
//   EXPECT_EQ(session.run("&s n = 2 + 3 / out %n%"), "out 5");
//
// In the texts that go in and come out, " / " stands for the end of a line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::test {

void write_macro(const std::string& file, std::string_view text);

/// A new interpreter in a new workspace.
class MacroSession {
 public:
  MacroSession();
  MacroSession(const MacroSession&) = delete;
  MacroSession& operator=(const MacroSession&) = delete;
  ~MacroSession();

  /// Each gives the commands and the messages in their order, up to the end of the input. An error
  /// of the interpreter is shortened to "E<line>: text", the stop that follows it to "STOP", and
  /// the workspace is left out of paths.
  std::string run(std::string_view macro, std::string_view arguments = "");
  std::string run_file(std::string_view name, std::string_view arguments = "");
  std::string type(std::string_view typed);

  /// Called with each command. The commands "fail" and "warn" also report an error and a warning.
  std::function<void(const std::string& command)> on_command;

 private:
  [[nodiscard]] std::string shortened(std::string message) const;

  TempWorkspace workspace_;
  MessageCapture capture_;
};

}  // namespace zor::test
