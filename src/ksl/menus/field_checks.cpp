/*
 * Checks the text entered in a form's field, chooses the field the cursor goes to next, and tells
 * whether a field completes the form. FLDVLD traces around `check`, which lets blanks and
 * wildcards through, then tests by the field's kind and value type, and finally by its range. An
 * accepted value comes back in the result's text, sometimes rewritten, so callers should use that
 * text and not their own. FL2NXT walks from field to field until `is_positionable` agrees. Value
 * types that draw on a choice source need `install_source_check` to have been called first.
 */
#include "ksl/menus/field_checks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "ksl/menus/field_substitution.h"
#include "ksl/menus/form_fields.h"
#include "ksl/report/messages.h"
#include "ksl/screen/windowed_block.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t compared_width = 128;
constexpr std::size_t longest_logical = 20;
// Only this many leading characters of the MESRDF format are used to read and write dates.
constexpr std::size_t date_format_width = 6;

bool has_flag(FormBlock& form, int field, int flag) {
  const std::int32_t flags = form.at(FieldWord::flags, field);
  // The unset marker is tested first, so that its bits are not read as flags.
  return flags != flags_unset && FLDQFL(flag, flags);
}

/// A value as the form compares it: cut to 128 characters, without trailing blanks.
std::string_view compared(std::string_view text) {
  return trim_right(text.substr(0, std::min(text.size(), compared_width)));
}

/// Texts that pass unchecked: a blank one where a blank is a value, and the wildcards the field
/// was defined to take.
bool passes_unchecked(FormBlock& form, int field, std::string_view text) {
  // `check` asks this before anything else, so an optional date or number may stay blank without
  // being parsed. A blank slider or choice-list input goes on to the ordinary tests.
  const int kind = form.at(FieldWord::kind, field);
  if (is_blank(text)) {
    const bool is_listed =
        kind == field_kind::input &&
        form.at(FieldWord::value_type, field) == static_cast<int>(ValueType::choice_list);
    return kind != field_kind::slider && !is_listed;
  }
  // Blanks on both sides are ignored, so " * " counts as the wildcard. Without the matching flag
  // it is tested like any other value.
  const std::string_view value = trim(text);
  return (value == "*" && has_flag(form, field, field_flag::star)) ||
         (value == "#" && has_flag(form, field, field_flag::hash));
}

/// A logical value: a leading part of one of the words, the first that matches in this order. The
/// blanks that pad a value end it; a blank ahead of it is no part of any word.
std::optional<std::string> logical_value(std::string_view text) {
  struct Word {
    std::string_view word;
    std::string_view value;
  };
  static constexpr std::array<Word, 6> words{{{"YES", ".TRUE."},
                                              {".TRUE.", ".TRUE."},
                                              {"OKAY", ".TRUE."},
                                              {"NO", ".FALSE."},
                                              {".FALSE.", ".FALSE."},
                                              {"QUIT", ".FALSE."}}};
  const std::string_view trimmed = trim_right(text);
  // Longer values are refused before the case conversion; the words themselves are far shorter.
  if (trimmed.size() > longest_logical) return std::nullopt;
  const std::string upper = CHRCAS(trimmed);
  for (const auto& [word, value] : words) {
    // The value must be the beginning of the word, not the reverse: "Y" gives .TRUE., while "YESS"
    // matches nothing. The order settles a lone ".", which meets .TRUE. before .FALSE.
    if (word.starts_with(upper)) return std::string(value);
  }
  return std::nullopt;
}

// Unlike a logical input, a check box takes only the two full words, in either case, and hands
// them back in capitals.
FieldCheck check_check_box(std::string_view text) {
  std::string upper = CHRCAS(compared(text));
  if (upper != ".TRUE." && upper != ".FALSE.") return {FieldCheck::refused};
  return {FieldCheck::ok, std::move(upper)};
}

FieldCheck check_choice_row(FormBlock& form, int field, std::string_view text) {
  const int first = form.at(FieldWord::first_choice, field);
  const int count = form.at(FieldWord::choice_count, field);
  for (int k = 1; k <= count; ++k) {
    // The copy is held in a local because `compared` returns a view into it. Choices are numbered
    // through the whole form: with first 5 and count 3, entries 5, 6 and 7 are tried.
    const std::string value = FormBlock::text(form.choice(ChoiceWord::value, first + k - 1));
    // Both sides are cut alike, so a difference past 128 characters goes unseen. Case counts, and
    // the text is returned as entered.
    if (compared(value) == compared(text)) return {FieldCheck::ok, std::string(text)};
  }
  return {FieldCheck::refused};
}

/// The number read from the value of a numeric type, for the range check.
struct TypedCheck {
  FieldCheck check;
  // Filled for integers and reals only; `check` skips the range test when it is empty.
  std::optional<double> number;
};

TypedCheck check_value_type(FormBlock& form, int field, ValueType type, std::string_view text) {
  const auto accept = [&](std::string value, std::optional<double> number = std::nullopt) {
    return TypedCheck{{FieldCheck::ok, std::move(value)}, number};
  };
  TypedCheck refused{{FieldCheck::refused}, std::nullopt};
  switch (type) {
    case ValueType::integer: {
      const auto number = DECINT(text);
      return number ? accept(std::string(text), *number) : refused;
    }
    case ValueType::real: {
      const auto number = DECSTR(text);
      return number ? accept(std::string(text), *number) : refused;
    }
    case ValueType::date: {
      const std::string_view format = std::string_view(MESRDF()).substr(0, date_format_width);
      const auto day = DTENUM(text, format);
      if (!day) return refused;
      // A size below 1 is raised to 1 before the cast, which would turn a negative one into an
      // enormous width.
      const auto size = static_cast<std::size_t>(std::max(form.at(FieldWord::size, field), 1));
      // The day is written back in the same format, so the field holds a uniform date however it
      // was typed.
      const auto written = DTECHR(*day, format, size);
      return written ? accept(*written) : refused;
    }
    case ValueType::logical: {
      auto value = logical_value(text);
      return value ? accept(std::move(*value)) : refused;
    }
    case ValueType::xy: {
      const auto tokens = CHRTKN(text);
      // Exactly two tokens, both numbers, make a pair. The text is kept as typed, and no range
      // applies to it.
      const bool is_pair =
          tokens && tokens->size() == 2 && DECSTR((*tokens)[0]) && DECSTR((*tokens)[1]);
      return is_pair ? accept(std::string(text)) : refused;
    }
    default: return accept(std::string(text));
  }
}

// Null until the interpreter installs its check; until then the source-based types end in
// `bad_source`.
SourceCheck source_check = nullptr;

/// The value types that take their values from a choice source, which is substituted first and
/// then read and tested by the interpreter's own parsers.
FieldCheck check_source(FormBlock& form, int field, std::string_view text) {
  const SubstitutedSource source =
      FLDSUB(field, FormBlock::text(form.at(FieldWord::source, field)));
  // A positive status from the substitution is handed on as the result's own status; a negative
  // one becomes `bad_source`. Only 0 goes on to the check.
  if (source.status > 0) return {source.status};
  if (source.status < 0 || source_check == nullptr) return {FieldCheck::bad_source};
  FieldCheck checked = source_check(form.at(FieldWord::value_type, field), source.text, text,
                                    windowed_block().current_id, field);
  if (checked.status == FieldCheck::ok) checked.text = std::string(trim_right(text));
  return checked;
}

bool is_out_of_range(FormBlock& form, int field, ValueType type, double number) {
  if (type != ValueType::integer && type != ValueType::real) return false;
  if (!has_flag(form, field, field_flag::range)) return false;
  // Both limits belong to the range: with 1 and 10, the value 10 passes and 10.5 does not.
  return number < form.real(FieldReal::low, field) || number > form.real(FieldReal::high, field);
}

FieldCheck check(FormBlock& form, int field, std::string_view text) {
  if (passes_unchecked(form, field, text)) return {FieldCheck::ok, std::string(text)};
  const int kind = form.at(FieldWord::kind, field);
  if (kind == field_kind::check_box) return check_check_box(text);
  if (kind == field_kind::choice_row) return check_choice_row(form, field, text);
  // Kinds other than these hold nothing to test, so their text passes as it came.
  if (kind != field_kind::input && kind != field_kind::slider) {
    return {FieldCheck::ok, std::string(text)};
  }
  const auto type = static_cast<ValueType>(form.at(FieldWord::value_type, field));
  // Negative value types are the source-based ones; they leave here and never reach the range
  // test.
  if (static_cast<int>(type) < 0) return check_source(form, field, text);
  TypedCheck typed = check_value_type(form, field, type, text);
  if (typed.check.status != FieldCheck::ok) return typed.check;
  if (typed.number && is_out_of_range(form, field, type, *typed.number)) {
    return {FieldCheck::out_of_range};
  }
  // Done last, so that it also trims values which `check_value_type` has rewritten.
  typed.check.text = std::string(trim_right(typed.check.text));
  return typed.check;
}

bool is_positionable(FormBlock& form, int field) {
  const int fields = form.form(FormWord::field_count);
  // The bounds come first, so that a number outside the form never reaches the lookups after them.
  return field >= 1 && field <= fields && form.at(FieldWord::kind, field) == field_kind::input &&
         has_flag(form, field, field_flag::type_in);
}

/// Where the walk ends when no step found a field that takes typing.
int fallback_field(FormBlock& form) {
  const int start = form.form(FormWord::start_field);
  if (is_positionable(form, start)) return start;
  for (int n = 1; n <= form.form(FormWord::field_count); ++n) {
    if (is_positionable(form, n)) return n;
  }
  // With no field that takes typing, the answer is still a field number, so callers must not
  // assume that field 1 can be typed into.
  return 1;
}

// The first field of that name wins. `otherwise` is returned when none has it.
int field_named(FormBlock& form, std::string_view name, int otherwise) {
  for (int n = 1; n <= form.form(FormWord::field_count); ++n) {
    if (form.name(FieldName::name, n) == name) return n;
  }
  return otherwise;
}

}  // namespace

void install_source_check(SourceCheck check) { source_check = check; }

FieldCheck FLDVLD(FormBlock& form, int field, std::string_view text) {
  // A hidden value stays hidden in the trace too.
  const bool is_hidden = has_flag(form, field, field_flag::no_echo);
  // The asterisks match the length without trailing blanks, so the trace still shows how long a
  // hidden value is.
  trace(Module::menus, "fldvld - field %1%, string %2%", field,
        is_hidden ? std::string(trim_right(text).size(), '*') : std::string(text));
  FieldCheck result = check(form, field, text);
  trace(Module::menus, "fldvld - status is %1%", result.status);
  return result;
}

std::string FL2RNG(FormBlock& form, int field) {
  const double low = form.real(FieldReal::low, field);
  const double high = form.real(FieldReal::high, field);
  if (form.at(FieldWord::value_type, field) == static_cast<int>(ValueType::integer)) {
    // Limits are stored as reals for both types; here they are made whole, so that 10.0 reads as
    // 10.
    return MESSUB("Value must be between %1% and %2%", static_cast<long long>(low),
                  static_cast<long long>(high));
  }
  // A real limit is shown as it stands, so that the message never contradicts the check.
  return MESSUB("Value must be between %1% and %2%", CHRDBL(low), CHRDBL(high));
}

// Direction 0 begins at the form's start field, -1 goes backwards and 1 forwards. The field is
// tested after each move, so the one the walk leaves is not considered before another has been
// tried, unless its own next name leads back to it.
int FL2NXT(FormBlock& form, int field, int direction) {
  trace(Module::menus, "fl2nxt - starting at field %1%, name %2%", field,
        field > 0 ? form.name(FieldName::name, field) : " ");
  const int fields = form.form(FormWord::field_count);
  bool is_start = direction == 0;
  // After the start field the walk goes forwards.
  const int step_direction = direction == 0 ? 1 : direction;
  int n = field;
  int first_bad = 0;
  for (int tries = 1;; ++tries) {
    if (is_start || n == 0) {
      // Field 0 is valid only with direction 0; with any other there is no place to walk from.
      if (!is_start) {
        MESRTN("FL2NXT");
        FATAL("Invalid FIELD");
      }
      is_start = false;
      n = form.form(FormWord::start_field);
    } else if (const std::string next = form.name(FieldName::next_name, n);
               !is_blank(next) && direction != -1 && first_bad == 0) {
      trace(Module::menus, "using explicit next field");
      // A name that no field bears leaves `n` where it is: the walk ends there if the field takes
      // typing, else the next turn advances.
      n = field_named(form, next, n);
    } else {
      trace(Module::menus, "advancing");
      n = FLDNXT(form, n, step_direction);
    }
    if (is_positionable(form, n)) break;
    trace(Module::menus, "cannot position to field %1%, name %2%", n,
          n >= 1 && n <= fields ? form.name(FieldName::name, n) : " ");
    // The first refusal also switches off the explicit names, so two unusable fields that name
    // each other cannot hold the walk.
    if (first_bad == 0) {
      first_bad = n;
      continue;
    }
    // Every step counts, so that a walk that never comes back to its first refusal still ends.
    if (n == first_bad || tries >= fields) {
      trace(Module::menus, "cannot find valid field");
      n = fallback_field(form);
      break;
    }
  }
  trace(Module::menus, "fl2nxt - next field %1%, name %2%", n, form.name(FieldName::name, n));
  return n;
}

int FLDFUL(FormBlock& form, int field) {
  const int kind = form.at(FieldWord::kind, field);
  const bool returns = has_flag(form, field, field_flag::returns);
  // A set button gets past this line only with the returns flag and so gives 0 below; the scan for
  // required fields is for plain buttons.
  if (kind == field_kind::set_button && !returns) return -1;
  if (kind == field_kind::button || kind == field_kind::set_button) {
    // A cancel or returns flag gives 0 without looking at the required fields.
    if (returns || has_flag(form, field, field_flag::cancel)) return 0;
    for (int n = 1; n <= form.form(FormWord::field_count); ++n) {
      const bool is_required = form.at(FieldWord::kind, n) == field_kind::input &&
                               has_flag(form, n, field_flag::required);
      // The first required input still blank is named: if fields 2 and 5 are required and only 5
      // is blank, the result is 5.
      if (is_required && is_blank(FormBlock::text(form.at(FieldWord::text, n)))) return n;
    }
    return 0;
  }
  // For the other kinds the returns flag alone decides, and required fields are not looked at.
  return returns ? 0 : -1;
}

}  // namespace zor::ksl
