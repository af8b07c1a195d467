// Reads a command line and decodes it by the first of the command's usage forms that fits. When
// none does, the user sees what was wrong with the form that came farthest, and every form.
//
//   if (CLIINI("editor.usg") != Status::ok) ...
//   if (const auto command = CLINEXT(From::new_line)) draw(CLISTR(1), CLIBOX(2));
//   CLIEND();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zorlib/commands/line_interpreter.h"
#include "zorlib/commands/usage_form.h"
#include "zorlib/commands/usage_table.h"

namespace zor {

struct DecodedCommand {
  std::string name;
  int command_class = 0;
  int form_key = 0;
  int argument_count = 0;
};

/// Loads the usage file of that name, or else the installation's. A blank name loads none.
[[nodiscard]] Status CLIINI(std::string_view usage_file);

/// Decodes the next line from `RDLINE` that has words, or the rest of the interpreter's line. The
/// end of the input is `CommandError::no_command`. A usage text that does not compile is FATAL.
[[nodiscard]] Result<DecodedCommand, CommandError> CLINEXT(From from);

struct CommandWithArguments {
  DecodedCommand command;
  std::vector<CommandArgument> arguments;
};

/// `CLINEXT`, and all the arguments at once.
[[nodiscard]] Result<CommandWithArguments, CommandError> CLIALL(From from);

// Argument `number`, from 1, of the last command. A bad number or the wrong type is FATAL.
[[nodiscard]] ArgumentType CLIKND(int number);
[[nodiscard]] std::int32_t CLIINT(int number);  ///< An integer or a keyword's code.
[[nodiscard]] float CLIREL(int number);         ///< A real or an angle.
[[nodiscard]] double CLIDBL(int number);        ///< A double or a value.
[[nodiscard]] std::string CLISTR(int number);   ///< Any text, or the "*" of a geometric argument.
[[nodiscard]] Box CLIBOX(int number);
[[nodiscard]] Point CLIPNT(int number);
[[nodiscard]] std::vector<Point> CLIPLY(int number);  ///< Closed.

/// Prints every form of `command`, in the order of their keys.
void CLIUSG(std::string_view command);

/// Forgets the last command and the usage table.
void CLIEND();

/// The line that was decoded last.
[[nodiscard]] std::string CLIGLN();

}  // namespace zor
