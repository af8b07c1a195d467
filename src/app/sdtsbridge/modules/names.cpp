/*
 * Checks, splits, builds and hands out module names, and checks or mends subfield labels. A
 * request is taken apart by split_mod_name, put together again by make_mod_name and tested by
 * modnam_exist against what the same kind has handed out before. Each kind has its own counter,
 * numbers and names inside ModuleNames, so names are unique only within one such object. The label
 * functions share none of that state.
 */
#include "app/sdtsbridge/modules/names.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "support/sql_words.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

constexpr std::string_view composite_letters = "FF";
constexpr int highest_module_number = 999;

constexpr bool is_word_character(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

std::string_view initials_of(ModuleKind kind) {
  if (kind == ModuleKind::composite) return composite_letters;
  return kind == ModuleKind::attribute_primary ? "A" : "B";
}

std::size_t index_of(ModuleKind kind) { return static_cast<std::size_t>(kind) - 1; }

}  // namespace

bool is_module_name(std::string_view name) {
  return !name.empty() && name.size() <= module_name_length &&
         std::ranges::all_of(name, is_word_character);
}

bool check_module_name(std::string_view name) {
  if (is_module_name(name)) return true;
  NONFTL(" Invalid module name <%1%>: use 1 to 4 letters, digits or underscores.", name);
  return false;
}

bool is_name_text(std::string_view text) {
  // Bytes above 127 fail whether char is signed or not, being either negative or greater than '~'.
  // An empty text passes.
  return std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

bool is_safe_name(std::string_view name) {
  return !name.empty() &&
         std::ranges::all_of(name, [](char c) { return is_word_character(c) || c == '-'; });
}

ModuleNameParts split_mod_name(std::string_view name) {
  std::size_t letters = name.size();
  // Stops at the first character even if it is a digit: "1234" gives "1" and 234, "LE01" gives
  // "LE" and 1.
  while (letters > 1 && is_digit(name[letters - 1])) {
    --letters;
  }
  return {upper(name.substr(0, letters)), parse_int(name.substr(letters))};
}

std::string make_mod_name(std::string_view letters, int number) {
  if (letters.empty() || number < 0) return upper(letters);
  const bool keeps_two_letters = starts_with_ignoring_case(letters, composite_letters);
  // Digits win over letters: "ROAD" with 12 gives RO12, with 123 it gives R123. Names in FF keep
  // both letters, which leaves two digits at most, so the number wraps: 123 gives FF23.
  const std::size_t needed = number <= 9 ? 1 : number <= 99 || keeps_two_letters ? 2 : 3;
  letters = letters.substr(0, module_name_length - needed);
  return fmt::format("{}{:0{}}", letters, number % (keeps_two_letters ? 100 : 1000),
                     module_name_length - letters.size());
}

std::optional<std::string> ModuleNames::get_next_mod_name(ModuleKind kind,
                                                          std::string_view requested) {
  Given& given = given_.at(index_of(kind));
  const std::string_view initials = initials_of(kind);
  const auto with_initials = [&](std::string name) {
    // Overwrites the start of the name and does not lengthen it: under "A", "ROAD" becomes "AOAD".
    return name.replace(0, initials.size(), initials);
  };

  const ModuleNameParts parts = split_mod_name(requested);
  const std::string letters = with_initials(parts.letters);
  // A full name or one with a number is tried as asked; if it is taken, only its letters count
  // below.
  if (requested.size() == module_name_length || parts.number) {
    const std::string name = requested.size() == module_name_length
                                 ? with_initials(upper(requested))
                                 : make_mod_name(letters, *parts.number);
    if (!modnam_exist(kind, name)) return *given.names.insert(name).first;
  }

  // All letters of a kind share the counter: after AP01, "AQ" gives AQ02. For FF, numbers from 101
  // on wrap onto names already used, so the loop ends without one.
  while (given.next_number <= highest_module_number) {
    const int number = given.next_number++;
    const std::string name = make_mod_name(letters, number);
    // Has to be asked before the number is recorded, or the name would be found taken by its own
    // number.
    const bool is_free = !modnam_exist(kind, name);
    given.numbers.insert(number);
    if (is_free) return *given.names.insert(name).first;
  }
  NONFTL(" No module name beginning with %1% is left.", initials);
  return std::nullopt;
}

bool ModuleNames::modnam_exist(ModuleKind kind, std::string_view name) const {
  const Given& given = given_.at(index_of(kind));
  name = name.substr(0, module_name_length);
  const std::optional<int> number = split_mod_name(name).number;
  // A number from the counter blocks every name that ends in it, while a name granted on request
  // blocks only itself.
  return (number && given.numbers.contains(*number)) || given.names.contains(upper(name));
}

LabelFault illegal_sdtsname(std::string_view name) {
  const auto is_allowed = [](char c) { return is_word_character(c) && c == upper(c); };
  if (name.empty() || !is_letter(name.front()) || !is_allowed(name.front())) {
    return LabelFault::bad_start;
  }
  if (name.size() > max_label_length) return LabelFault::bad_length;
  if (!std::ranges::all_of(name, is_allowed)) return LabelFault::bad_character;
  if (name.find("__") != std::string_view::npos) return LabelFault::double_underscore;
  return is_sql_reserved_word(name) ? LabelFault::reserved_word : LabelFault::none;
}

bool legal_sdtsname(std::string& name) {
  constexpr std::string_view replaced = "$#-.&*+/";
  name.resize(std::min(name.size(), max_label_length));
  if (is_sql_reserved_word(name)) {
    name += '_';
    return true;
  }
  std::ranges::replace_if(
      name, [&](char c) { return replaced.find(c) != replaced.npos; }, '_');
  // Follows the replacement, which can put underscores side by side: "A.-B" becomes "A__B" and
  // then "A_B".
  const auto doubled =
      std::ranges::unique(name, [](char a, char b) { return a == '_' && b == '_'; });
  name.erase(doubled.begin(), doubled.end());
  name = upper(name);
  return illegal_sdtsname(name) == LabelFault::none;
}

}  // namespace zor::sdts
