// The strings that have a meaning in a statement, which &SETCHAR can change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor::ksl {

inline constexpr std::size_t special_string_capacity = 16;

struct Delimiters {
  std::string open;
  std::string close;
};

/// None of the strings is ever empty.
struct Syntax {
  Delimiters function{"[", "]"};
  Delimiters expansion{"{!", "!}"};
  Delimiters repetition{"(!", "!)"};
  std::string suppression = "~";
  std::string continuation = "~";
  std::string separator = ";";
  std::string substitution = "%";

  [[nodiscard]] bool uses_brackets() const;
};

[[nodiscard]] const Syntax& syntax();
void set_syntax(Syntax syntax);
/// How many times the syntax has been set or changed: what was worked out under it holds while
/// this stays the same.
[[nodiscard]] std::uint64_t syntax_changes();

enum class SyntaxCode {
  list = 0,
  standard = 1,
  ibm = 2,
  function = 3,
  expansion = 4,
  repetition = 5,
  suppression = 6,
  continuation = 7,
  separator = 8,
  substitution = 9,
};

/// Lists the strings, sets them all, or sets one string or pair.
void KSLENV(SyntaxCode code, std::string_view first = {}, std::string_view second = {});

/// Hands the function delimiters to the function evaluator.
void KSLNFD();

/// Sets what opens and closes a call; 15 characters of each count. Until then no line has a call.
void kslsvr_set_delimiters(std::string_view open, std::string_view close);

/// What opens and closes a call, as the function evaluator sees it.
[[nodiscard]] const Delimiters& call_delimiters();

}  // namespace zor::ksl
