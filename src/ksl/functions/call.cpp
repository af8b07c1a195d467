/*
 * Holds the parts of the function interface that need not be in the header. Results pass through
 * the quoting helpers so that an empty or blank-holding text still counts as one argument, and
 * KSLSVR stores a value as a variable.
 */
#include "ksl/functions/call.h"

#include <algorithm>
#include <functional>

#include "ksl/report/messages.h"
#include "ksl/state/variables.h"
#include "ksl/text/quoting.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {

std::string Arguments::unquoted(int number) const { return FUNUNQ((*this)[number]); }

int Arguments::place_among(int number, std::initializer_list<std::string_view> words,
                           std::size_t significant) const {
  // Blanks around the argument are removed before the cut, so they don't use up the significant
  // characters.
  return FNDLST(trim((*this)[number]).substr(0, significant), words);
}

std::string quoted_if_needed(std::string text) {
  if (text.empty()) return quoted_blank;
  return text.find_first_of(whitespace) == text.npos ? std::move(text) : STRQOT(text);
}

std::string quoted_as_typed(std::string text) {
  if (text.empty()) return quoted_blank;
  return find_unquoted(text, " ") == text.npos ? std::move(text) : STRQOT(text);
}

std::string logical_answer(bool value) { return std::string(logical_text(value)); }

bool is_reserved_form(std::string_view name) {
  constexpr std::string_view prefix = "$$$";
  constexpr std::size_t digits = 5;
  // "$$$00042" has the form; "$$$0042", with four digits, does not.
  return name.size() == prefix.size() + digits && name.starts_with(prefix) &&
         std::ranges::all_of(name.substr(prefix.size()), is_digit);
}

void KSLSVR(std::string_view name, std::string_view value) {
  value = trim_right(value);
  trace("setting variable %1,32% value %2%", name, value);
  SYMSET(name, value);
}

}  // namespace zor::ksl
