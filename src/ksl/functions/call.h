// What the body of a bracketed function is given, and what it answers. A family of functions is a
// file with its bodies and a row for each; dispatcher.cpp lists the families.
//
//   Answer repeat(const Arguments& arguments) {
//     const auto count = DECINT(arguments[2]);
//     if (!count) return invalid_argument(2);
//     return quoted_if_needed(repeated(arguments.unquoted(1), *count));
//   }
//   constexpr auto rows = std::to_array<FunctionDefinition>({
//       {Function::repeat, 2, 2, Splitting::commas_kept, repeat},
//   });
#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ksl/state/settings.h"
#include "ksl/text/function_names.h"
#include "ksl/text/limits.h"
#include "support/result.h"

namespace zor::ksl {

/// A longer result fails the call; the dispatcher sees to that.
inline constexpr std::size_t result_capacity = line_capacity + 1;

/// Why a call failed. 1 to 4 name an invalid argument: see `invalid_argument`.
enum class FunctionStatus {
  ok = 0,
  fifth_argument = 5,  ///< Reported as `argument_count` is.
  evaluation_failed = 98,
  reported = 99,  ///< The body has said why.
  too_long = -1,
  argument_count = -2,
  silent = -3,
  variable_name = -4,
  read_failed = -5,
  overflow = -6,
  not_numeric = -7,
  task_failed = -8,
  unknown_name = -9,
  task_not_found = -10,
  ambiguous_name = -11,
};

[[nodiscard]] constexpr FunctionStatus invalid_argument(int number) {
  return static_cast<FunctionStatus>(number);
}

/// The text that replaces a call.
using Answer = Result<std::string, FunctionStatus>;

/// The arguments of a call as they were written, quotes included. They count from 1, as they do in
/// the messages.
class Arguments {
 public:
  explicit Arguments(std::span<const std::string> words) : words_(words) {}

  [[nodiscard]] int count() const { return static_cast<int>(words_.size()); }
  [[nodiscard]] bool has(int number) const { return number >= 1 && number <= count(); }

  /// Empty for an argument that was not given.
  [[nodiscard]] std::string_view operator[](int number) const {
    return has(number) ? words_[static_cast<std::size_t>(number) - 1] : std::string_view();
  }
  [[nodiscard]] std::string unquoted(int number) const;

  /// The arguments from `number` on.
  [[nodiscard]] std::span<const std::string> from(int number) const {
    return has(number) ? words_.subspan(static_cast<std::size_t>(number) - 1) : words_.first(0);
  }

  /// The place, from 1, of the word that the argument names or alone abbreviates, as an `Option`;
  /// `absent` when the argument was not given. Only the argument's first `significant` characters
  /// count.
  template <class Option>
  [[nodiscard]] std::optional<Option> option(
      int number, std::initializer_list<std::string_view> words, Option absent,
      std::size_t significant = std::string_view::npos) const {
    if (!has(number)) return absent;
    const int place = place_among(number, words, significant);
    return place > 0 ? std::optional(static_cast<Option>(place)) : std::nullopt;
  }

 private:
  [[nodiscard]] int place_among(int number, std::initializer_list<std::string_view> words,
                                std::size_t significant) const;

  std::span<const std::string> words_;
};

/// How the text between the name and the closing delimiter becomes arguments.
enum class Splitting {
  commas_separate,  ///< As blanks do.
  commas_kept,
  whole,  ///< Always one argument, which may be empty.
};

inline constexpr int any_number = std::numeric_limits<int>::max();

using FunctionBody = Answer(const Arguments&);

struct FunctionDefinition {
  Function function;
  int least_arguments;
  int most_arguments;
  Splitting splitting;
  FunctionBody* body;  ///< Only called with a number of arguments in that range.
  /// Of a function that offers a list to choose from: its body before `EVLHLP` made the answer one
  /// word, which a form field's popup runs to take the answer as it was chosen.
  FunctionBody* chooser = nullptr;
};

using FunctionFamily = std::span<const FunctionDefinition>;

// ---- Results ----

inline constexpr std::string_view whitespace = "\t\r\n\b ";

/// True of the empty text too.
[[nodiscard]] constexpr bool is_whitespace(std::string_view text) {
  return text.find_first_not_of(whitespace) == text.npos;
}

/// What stands for an empty result, so that it still counts as an argument.
inline constexpr const char* quoted_blank = "' '";

/// `text` as one word: quoted if it holds whitespace, `quoted_blank` if it is empty.
[[nodiscard]] std::string quoted_if_needed(std::string text);

/// The same for what a user has typed or chosen: only a blank outside its own quotes counts.
[[nodiscard]] std::string quoted_as_typed(std::string text);

[[nodiscard]] std::string logical_answer(bool value);

/// The number of an outcome that the macro sees.
template <class Outcome>
[[nodiscard]] std::string number_of(Outcome outcome) {
  return std::to_string(static_cast<int>(outcome));
}

/// Whether `name` has the form of the symbols that hide quoted strings, which no variable may have.
[[nodiscard]] bool is_reserved_form(std::string_view name);

/// Makes `body` a function that asks the user: messages are shown while it runs, and its result
/// becomes one word.
template <FunctionBody* body>
Answer EVLHLP(const Arguments& arguments) {
  const MessagesShown shown;
  Answer answer = body(arguments);
  return answer ? quoted_as_typed(std::move(*answer)) : answer;
}

/// The row of a function that offers a list to choose from: a call runs `body` through `EVLHLP`,
/// a form field's popup runs it as it stands.
template <FunctionBody* body>
[[nodiscard]] constexpr FunctionDefinition choosing(Function function, int least, int most,
                                                    Splitting splitting) {
  return {function, least, most, splitting, EVLHLP<body>, body};
}

/// Sets a variable on behalf of a choice or a form, without the value's trailing blanks.
void KSLSVR(std::string_view name, std::string_view value);

}  // namespace zor::ksl
