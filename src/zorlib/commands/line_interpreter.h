// The line interpreter holds the current command line and splits it into tokens, one a call. A new
// line is the one given to `LINPUT`, else comes from the open command file, else from `RDLINE`
// (`RDLINE2` while vocabulary 2 is active). A line that ends in a backslash continues on the next.
//
// Most callers want the typed readers of token_readers.h instead of `LINTRP`.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/status.h"
#include "zorlib/commands/token.h"
#include "zorlib/commands/vocabulary.h"

namespace zor {

/// Longer lines are cut.
inline constexpr std::size_t command_line_width = 1024;

/// Where the next token is taken from.
enum class From {
  new_line = 0,
  same_line = 1,  ///< A new line all the same once the end of the current one has been reported.
};

/// The next token. The end of a line is reported once, as `token::end_of_line`.
[[nodiscard]] Token LINTRP(From from, Lookup lookup = Lookup::full);

/// Makes `text` the current line; the next token comes from it whatever the reader asks for.
void LINPUT(std::string_view text);

/// Makes `text` the current line, already used up.
void LINPTE(std::string_view text);

/// The current line, without trailing blanks.
[[nodiscard]] std::string LINGET();

enum class Rest {
  new_line = 0,     ///< A whole new line from `RDLINE`; the end of input is FATAL.
  after_token = 1,  ///< What follows the last token and its delimiters.
  from_token = 2,   ///< The same with the last token.
};

/// Takes the rest of the line, or a new line when none is in progress; nothing when the rest has
/// been taken already.
[[nodiscard]] std::optional<std::string> LINRST(Rest rest);

/// Takes lines from the file `name` until `CMDCLS`, in place of any earlier command file. A file
/// that cannot be opened is reported.
[[nodiscard]] Status CMDOPN(std::string_view name);

/// Closes the command file, if one is open.
void CMDCLS();

/// Forgets the command file and its name.
void CMDINI();

/// Stops reading the command file but leaves it open.
void CMDOFF();

/// Sets the switch that makes lines come from the command file. `LINTRP` and `CMDINQ` set it anew
/// to whether one is open.
void CMDSWT(bool read_command_file);

/// The name of the command file when one is open.
[[nodiscard]] std::optional<std::string> CMDINQ();

/// The next line of the command file; nothing after an input error, which is reported. At the end
/// of the file it complains and gives "END", for ever, which closes whatever definition is being
/// read.
[[nodiscard]] std::optional<std::string> CMDRDL();

}  // namespace zor
