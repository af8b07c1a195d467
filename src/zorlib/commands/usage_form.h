// One form of a command: a usage text, compiled. The words of such a text are parted by blanks:
//
//   ( 2 ) < COVERAGE cover > { KEYWORD LINE ( 1 ) | POINT ( 2 ) } [ < XY at > { REAL size ( 1 ) } ]
//
// The form key, which may be left out, orders the forms in print. "< >" holds a required argument
// and "{ }" an optional one, with its default in parentheses; "[ ]" may be typed over and over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "support/result.h"

namespace zor {

enum class ArgumentType {
  integer = 1,
  real,
  double_real,
  string,
  keyword,
  rest_of_line,
  coverage,
  tin,
  box,
  angle,  ///< In radians.
  xy,
  value,
  query,  ///< The rest of the line.
  polygon,
};

/// A geometric argument for which "*" was typed holds that text.
using ArgumentValue =
    std::variant<std::int32_t, float, double, std::string, Box, Point, std::vector<Point>>;

struct CommandArgument {
  ArgumentType type;
  ArgumentValue value;
};

namespace commands {

inline constexpr std::size_t most_arguments = 50;

struct Choice {
  std::string word;
  std::int32_t code;
};

struct Parameter {
  bool required = true;
  ArgumentType type{};
  std::string label{};
  std::vector<Choice> choices{};  ///< Of a keyword.
  ArgumentValue default_value{};
};

struct UsageForm {
  int key = 0;
  std::vector<Parameter> parameters;
  std::optional<std::size_t> repeat_from;  ///< The repeat group runs from here to the end.
};

/// Whether "*" may stand for such an argument when option 3 of the usage table is set.
[[nodiscard]] bool is_geometric(ArgumentType type);

/// The form that `text` describes. What is wrong with it is reported.
[[nodiscard]] std::optional<UsageForm> compile_form(std::string_view text);

/// Views into one line, of which the first is the next to decode.
using Words = std::span<const std::string_view>;

/// Decodes a value from the front of `words`, which is not empty, and drops the words it used.
/// On failure `words` is unchanged and the error is the message for the user.
[[nodiscard]] Result<ArgumentValue, const char*> decode_value(const Parameter& parameter,
                                                              Words& words);

struct Mismatch {
  std::size_t argument = 0;  ///< The number at which the form failed; 0 when nothing was typed.
  const char* message = nullptr;  ///< None for an argument that is merely missing.
};

/// The arguments that `words`, which follow the command's name, give under `form`.
[[nodiscard]] Result<std::vector<CommandArgument>, Mismatch> match_form(const UsageForm& form,
                                                                        Words words);

/// Prints `marker` and the "Usage:" lines of `form`.
void print_form(const UsageForm& form, std::string_view command, std::string_view marker = {});

}  // namespace commands
}  // namespace zor
