// The values of a form's fields and their travel: setting a value on a field and on every field
// bound to the same variable, the initial values, the exchange with the variables, and drawing a
// value in the form's window. All work on the form loaded in the form block, shown as `FORMID`.
//
//   if (FL2SET(field, typed) == 0) FL2DRW(1, field);
#pragma once

#include <string>
#include <string_view>

#include "ksl/menus/form_block.h"

namespace zor::ksl {

/// The loaded form.
[[nodiscard]] FormBlock working_form_block();

/// The form manager's state beside the form's own words.
struct FormManagerState {
  int last_field = 0;          ///< the field the last pick named or moved to
  bool message_shown = false;  ///< the message line holds a text
  bool updating_all = false;   ///< a begin is copying every value into the fields
};
[[nodiscard]] FormManagerState& form_manager_state();

/// A field's value text (blank without one), and setting it.
[[nodiscard]] std::string field_value(FormBlock& form, int field);
void set_field_value(FormBlock& form, int field, std::string_view value);
[[nodiscard]] std::string field_text(FormBlock& form, FieldWord which, int field);
[[nodiscard]] bool has_flag(FormBlock& form, int field, int which);
[[nodiscard]] int field_count(FormBlock& form);
/// Whether two fields are bound to one variable; a field always is to itself.
[[nodiscard]] bool is_bound(FormBlock& form, int a, int b);
/// A value as traces show it: asterisks for a field that hides what is typed.
[[nodiscard]] std::string traced_value(FormBlock& form, int field, std::string_view value);

/// The choice a choice row shows: the one whose value is the row's value (or its initial value
/// while it has none), else the first.
[[nodiscard]] std::string chosen_value(FormBlock& form, int field);

/// Sets the value of `field` and of the fields bound to its variable; 0, or -1 when a bound field
/// refused it (all then hold the refusing field's value again).
[[nodiscard]] int FL2SET(int field, std::string_view text);
/// Marks a list field set and shows its value in the display fields bound to it.
void FL2STD(int field, std::string_view text);
/// Shows a value in a field: list entry `entry` when above 0, else the text; 0 or the window's
/// status.
[[nodiscard]] int FL2PSC(int entry, int field, std::string_view text);
/// The form in which a field shows a value.
[[nodiscard]] std::string FL2DVL(int field, std::string_view text);
/// The initial values of every field: all of them when `first`, otherwise only those not set.
void FLDINI(bool first);
/// The values of the bound variables into the fields, and all values back to the variables.
void FL2KSL();
void FLDKSL();
/// Draws the value of `field`; mode 1 also gives it the keyboard focus.
void FL2DRW(int mode, int field);
/// A slider number clamped to its limits and snapped to its step, as text.
[[nodiscard]] std::string FLDSNP(int field, double number);

}  // namespace zor::ksl
