// What the form manager asks of a field: whether a text is an acceptable value, which field is
// current next, and whether a picked field ends the form.
//
//   FormBlock form(menu_registry(MenuKind::form).image());
//   const FieldCheck check = FLDVLD(form, field, typed);
//   if (check.status == FieldCheck::ok) store(check.text);
//   if (check.status == FieldCheck::out_of_range) show(FL2RNG(form, field));
#pragma once

#include <string>
#include <string_view>

#include "ksl/menus/form_block.h"

namespace zor::ksl {

/// The value types of an INPUT or SLIDER field (`FieldWord::value_type`); those below 0 take
/// their value from a choice source.
enum class ValueType : int {
  choice_list = -1,
  item = -2,
  unique = -3,
  integer = 1,
  real = 2,
  date = 3,
  character = 4,
  logical = 5,
  xy = 6,
};

struct FieldCheck {
  enum Status : int {
    ok = 0,
    refused = -1,
    bad_source = -2,
    out_of_range = -3,
  };
  /// One of the above, or the number of the field whose empty variable the source needs first.
  int status = ok;
  /// The accepted text, rewritten where the type asks (logical and date values).
  std::string text;
  /// The number of the entry of a choice list that accepted the text; 0 for none.
  int list_index = 0;
};

/// Checks `text` as the value of `field`.
[[nodiscard]] FieldCheck FLDVLD(FormBlock& form, int field, std::string_view text);

/// The test of a value against a choice source (`FieldWord::value_type` below 0) and its line,
/// references substituted, as the GET function of that source tests what is typed: `ok` with the
/// number of the list entry that took it (0 when the source keeps no list), `refused`, or
/// `bad_source` for a line that does not parse or a source that nothing tests. The interpreter
/// installs it at start-up; without it every such value is `bad_source`.
using SourceCheck = FieldCheck (*)(int source, std::string_view line, std::string_view text,
                                   int form_key, int field);
void install_source_check(SourceCheck check);

/// The field's limits, "Value must be between %1% and %2%", as the message line shows them.
[[nodiscard]] std::string FL2RNG(FormBlock& form, int field);

/// The field that becomes current after `field` in `direction` (1 or -1), or the start field for
/// direction 0: an INPUT field that takes typing. The walk ends after as many steps as the form
/// has fields, at the start field, the first such field, or field 1.
[[nodiscard]] int FL2NXT(FormBlock& form, int field, int direction);

/// Whether picking `field` ends the form: 0 it does, -1 it does not, or the number of a required
/// input that is still empty.
[[nodiscard]] int FLDFUL(FormBlock& form, int field);

}  // namespace zor::ksl
