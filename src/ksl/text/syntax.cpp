/*
 * Holds the strings that carry a meaning in a statement, together with a separate copy of the
 * function delimiters that the evaluator reads. `KSLENV` changes one string or pair at a time,
 * while its two presets go through `set_syntax`, which replaces everything. Both raise a counter,
 * so that results worked out under an older syntax can be recognised as stale. All of this state
 * is shared by the whole process and has no locking.
 */
#include "ksl/text/syntax.h"

#include <utility>

#include "ksl/report/messages.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

// One less than `special_string_capacity`: a function delimiter of 16 characters stays whole in
// `current`, but `evaluated_calls` gets its first 15.
constexpr std::size_t delimiter_capacity = 15;

Syntax current;
std::uint64_t changes = 0;
/// Apart from `current`, since a change of the function delimiters reaches the evaluator only
/// through `KSLNFD`.
Delimiters evaluated_calls;

void list_syntax() {
  INFORM("Function delimiters    %1% %2%", current.function.open, current.function.close);
  INFORM("Inline expansion       %1% %2%", current.expansion.open, current.expansion.close);
  INFORM("Command repetition     %1% %2%", current.repetition.open, current.repetition.close);
  INFORM("KSL suppression        %1%", current.suppression);
  INFORM("Line continuation      %1%", current.continuation);
  INFORM("Line separation        %1%", current.separator);
  INFORM("Variable substitution  %1%", current.substitution);
}

/// An empty string would be found everywhere, so it changes nothing.
void assign(std::string& setting, std::string_view text) {
  if (!text.empty()) setting = text.substr(0, special_string_capacity);
}

// Each side stands alone: an empty `close` leaves the old closing string in place while `open` is
// still replaced.
void assign(Delimiters& pair, std::string_view open, std::string_view close) {
  assign(pair.open, open);
  assign(pair.close, close);
}

}  // namespace

bool Syntax::uses_brackets() const {
  const auto is_bracket = [](std::string_view text) { return text == "[" || text == "]"; };
  return is_bracket(function.open) || is_bracket(function.close);
}

const Syntax& syntax() { return current; }

void set_syntax(Syntax syntax) {
  current = std::move(syntax);
  ++changes;
  KSLNFD();
}

std::uint64_t syntax_changes() { return changes; }

void KSLENV(SyntaxCode code, std::string_view first, std::string_view second) {
  // Counted before the code is looked at, so a call whose strings are empty counts too, and the
  // presets count twice because `set_syntax` adds its own. Only a difference in the number has a
  // meaning, not its size.
  if (code != SyntaxCode::list) ++changes;
  switch (code) {
    case SyntaxCode::list: return list_syntax();
    case SyntaxCode::standard: return set_syntax({});
    // Members that are not named here take their defaults, so this also resets the expansion,
    // repetition and single strings.
    case SyntaxCode::ibm: return set_syntax({.function = {"(+", "+)"}});
    // Of the single settings only this one has a second copy, which `KSLNFD` must refresh.
    case SyntaxCode::function: assign(current.function, first, second); return KSLNFD();
    case SyntaxCode::expansion: return assign(current.expansion, first, second);
    case SyntaxCode::repetition: return assign(current.repetition, first, second);
    case SyntaxCode::suppression: return assign(current.suppression, first);
    case SyntaxCode::continuation: return assign(current.continuation, first);
    case SyntaxCode::separator: return assign(current.separator, first);
    case SyntaxCode::substitution: return assign(current.substitution, first);
  }
  fatal("Invalid CODE (KSLENV)");
}

void KSLNFD() { kslsvr_set_delimiters(current.function.open, current.function.close); }

void kslsvr_set_delimiters(std::string_view open, std::string_view close) {
  evaluated_calls.open = open.substr(0, delimiter_capacity);
  evaluated_calls.close = close.substr(0, delimiter_capacity);
}

const Delimiters& call_delimiters() { return evaluated_calls; }

}  // namespace zor::ksl
