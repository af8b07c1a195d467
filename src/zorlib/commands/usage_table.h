// The usage table: the commands that a program understands, read from its usage file.
//
// An entry of the file is a class digit, a command name and a usage text (see usage_form.h). "~" at
// the end of a line continues it, and lines that begin with "#" are comments. A command with
// several forms has consecutive entries. The upper-case letters of a name are its marked
// abbreviation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"
#include "support/status.h"

namespace zor {

enum class CommandError {
  not_found = -1,
  no_command = -10,  ///< Nothing was typed, or an abbreviation whose possibilities were listed.
  no_form_fits = -20,
};

struct CommandUsage {
  std::string name;  ///< In upper case.
  int command_class = 0;
  std::vector<std::string> forms;  ///< At most 10 usage texts, in file order.
};

/// Replaces the table by the entries of `file`. Fails, without a message, when it cannot be read;
/// an entry without a class digit is FATAL.
[[nodiscard]] Status USGRD(std::string_view file);

/// Finds a command by its name, its marked abbreviation or, with option 1, a unique prefix.
[[nodiscard]] Result<CommandUsage, CommandError> USGFND(std::string_view command);

/// Lists the commands that begin with `prefix` or match it as a wildcard, four to a line, into
/// paged output that the caller has opened. Fails when none matches or the user ends the paging.
Status USGLST(std::string_view prefix);

/// Empties the table.
void USGEND();

/// Option 1: unique prefixes are accepted, and the possibilities of others are listed.
void USGSO1(bool on);
/// Option 2: only kept for the program.
void USGSO2(bool on);
/// Option 3: "*" may stand for a geometric argument.
void USGSO3(bool on);

inline constexpr int accept_prefixes_option = 1;
inline constexpr int accept_star_option = 3;

/// Whether option 1, 2 or 3 is set. Any other number is FATAL.
[[nodiscard]] bool VALUSG(int option);

}  // namespace zor
