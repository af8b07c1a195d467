/*
 * Moves field values between the form block, the form's window and the interpreter's variables.
 * FL2KSL loads variables into the fields and FLDKSL assigns them back, while FL2SET spreads one
 * new value over all fields bound to the same variable. The form block holds the values: setters
 * store there first, and FL2DRW reads the stored value again to draw it. FLDINI and FL2KSL only
 * store, so drawing is left to their callers.
 */
#include "ksl/menus/windows/field_values.h"

#include <cmath>

#include "ksl/menus/field_checks.h"
#include "ksl/menus/form_fields.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/report/messages.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "window/form_api/fields.h"

namespace zor::ksl {
namespace {

namespace kind = field_kind;
namespace flag = field_flag;

constexpr std::string_view true_word = ".TRUE.";
constexpr std::string_view false_word = ".FALSE.";

int kind_of(FormBlock& form, int field) { return form.at(FieldWord::kind, field); }

/// A check box holds only the two logical words; anything else is false.
std::string check_box_value(std::string_view text) {
  // Case and trailing blanks do not matter, but the whole word must match: ".true. " gives .TRUE.,
  // while "T" or "1" gives .FALSE..
  const std::string word = upper(trim_right(text));
  return word == true_word ? std::string(true_word) : std::string(false_word);
}

bool takes_value(int field_kind) {
  return field_kind == kind::input || field_kind == kind::slider ||
         field_kind == kind::choice_row || field_kind == kind::check_box;
}

int value_index(int field) {
  const auto& services = interpreter_services();
  // Without the service the index is 0, which FL2PSC and FL2DRW take as "no list entry" and so
  // show the text instead.
  return services.value_index ? services.value_index(FORMID(), field) : 0;
}

/// A display shows the value, an icon display the icon file the value names.
void show_in_display(FormBlock& form, int field, std::string_view value) {
  if (form.at(FieldWord::value_type, field) != 1) {
    set_field_value(form, field, value);
    return;
  }
  // For an icon display the text word stays as it was; only the icon word changes. The old string
  // is released before its handle is overwritten, as nothing else here would still know it.
  std::int32_t& icon = form.at(FieldWord::icon, field);
  if (icon > 0) strrel(static_cast<StringHandle>(icon));
  icon = static_cast<std::int32_t>(strnew(trim(value)));
}

}  // namespace

FormBlock working_form_block() { return FormBlock(menu_registry(MenuKind::form).image()); }

FormManagerState& form_manager_state() {
  static FormManagerState state;
  return state;
}

std::string field_text(FormBlock& form, FieldWord which, int field) {
  return FormBlock::text(form.at(which, field));
}

std::string field_value(FormBlock& form, int field) {
  return field_text(form, FieldWord::text, field);
}

void set_field_value(FormBlock& form, int field, std::string_view value) {
  std::int32_t& handle = form.at(FieldWord::text, field);
  // A live string is rewritten in place and the field keeps its handle. A handle that is zero,
  // negative or no longer allocated is replaced by a new string.
  if (handle > 0 && is_allocated(static_cast<StringHandle>(handle))) {
    strset(static_cast<StringHandle>(handle), value);
  } else {
    handle = static_cast<std::int32_t>(strnew(value));
  }
}

bool has_flag(FormBlock& form, int field, int which) {
  const std::int32_t flags = form.at(FieldWord::flags, field);
  // The unset marker is tested first so that its bits are not read as flags.
  return flags != flags_unset && FLDQFL(which, flags);
}

int field_count(FormBlock& form) { return form.form(FormWord::field_count); }

bool is_bound(FormBlock& form, int a, int b) {
  // A field without a variable is bound to no other field, but holds its own value all the same.
  return a == b || form.share_name(FieldName::variable, a, b);
}

std::string traced_value(FormBlock& form, int field, std::string_view value) {
  // Fields below 1 are passed through before has_flag would index the block with them. For a
  // hidden field "abc  " becomes "***", as trailing blanks are not counted.
  if (field < 1 || !has_flag(form, field, flag::no_echo)) return std::string(value);
  return std::string(trim_right(value).size(), '*');
}

std::string chosen_value(FormBlock& form, int field) {
  std::string value = field_value(form, field);
  if (is_blank(value) && form.at(FieldWord::initial, field) > 0)
    value = field_text(form, FieldWord::initial, field);
  // Choices of all fields share one numbering, and a row owns count of them from first on. With
  // first 11 and count 3, a value equal to the second choice's gives 12. A blank value skips the
  // search and leaves 11.
  const int first = form.at(FieldWord::first_choice, field);
  const int count = form.at(FieldWord::choice_count, field);
  int chosen = first;
  for (int k = 0; k < count && !is_blank(value); ++k) {
    if (FormBlock::text(form.choice(ChoiceWord::value, first + k)) == value) {
      chosen = first + k;
      break;
    }
  }
  return FormBlock::text(form.choice(ChoiceWord::value, chosen));
}

std::string FLDSNP(int field, double number) {
  FormBlock form = working_form_block();
  const double low = form.real(FieldReal::low, field);
  const double high = form.real(FieldReal::high, field);
  const double step = form.real(FieldReal::step, field);
  double value = number;
  // With limits 0 and 10 and step 4, 7 becomes 0 + 4 * round(1.75) = 8, and 11 becomes 12, which
  // is then cut to 10. The limits themselves are not snapped, so 10 can be reached although it is
  // no multiple of 4.
  if (number != low && number != high) value = low + step * std::round((number - low) / step);
  // A quotient that is not a number (a step of 0) compares with nothing: the maximum.
  if (value < low) {
    value = low;
  } else if (std::isnan(value) || value > high) {
    value = high;
  }
  return std::string(trim_right(CHRNUM(value, form.at(FieldWord::choice_count, field))));
}

std::string FL2DVL(int field, std::string_view text) {
  FormBlock form = working_form_block();
  std::string shown(text);
  switch (form.at(FieldWord::value_type, field)) {
    case -4:
    case -5:
    case -6:
    case -9:
    case -10:
    case -11: {
      // A dataset is shown by its name alone, in lower case.
      const std::string_view name = trim(text);
      // "/data/Sub/NAMES" is shown as "names", and a name without a slash is only put in lower
      // case. Value types not listed above keep their text unchanged, blanks included.
      const std::size_t slash = name.find_last_of('/');
      shown = lower(slash == std::string_view::npos ? name : name.substr(slash + 1));
      break;
    }
    default: break;
  }
  trace(Module::menus, "fl2dvl - changing \"%1%\" to \"%2%\"", traced_value(form, field, text),
        traced_value(form, field, shown));
  return shown;
}

int FL2PSC(int entry, int field, std::string_view text) {
  FormBlock form = working_form_block();
  trace(Module::menus, "fl2psc - field %1%", field);
  trace(Module::menus, "setting value to %1%", traced_value(form, field, text));
  // Stays 0 when a list entry is selected, and also when the text is held back below; only
  // SETFIELDVALUE can change it.
  int status = 0;
  if (entry > 0) {
    (void)window::SETFIELDITEM(entry);
  } else {
    const std::string shown = FL2DVL(field, text);
    // While both words are nonzero the window is not given the text, and the call still counts as
    // a success.
    const bool awaits_first_begin =
        form.form(FormWord::form_init) != 0 && form.form(FormWord::first_start) != 0;
    if (!awaits_first_begin) {
      const std::string_view trimmed = trim_right(shown);
      status = window::SETFIELDVALUE(FORMID(), field, trimmed, static_cast<int>(trimmed.size()));
    }
  }
  trace(Module::menus, "fl2psc - status is %1%", status);
  return status;
}

void FL2DRW(int mode, int field) {
  trace(Module::menus, "fl2drw - field %1%", field);
  if (field < 1) return;
  FormBlock form = working_form_block();
  const std::string value = field_value(form, field);
  const int id = FORMID();
  switch (kind_of(form, field)) {
    case kind::choice_row: {
      // The window is told the position within the row, from 1, not the choice's number in the
      // block. A value that matches no choice sends nothing, so the window keeps what it shows.
      const int first = form.at(FieldWord::first_choice, field);
      const int count = form.at(FieldWord::choice_count, field);
      for (int k = 1; k <= count; ++k) {
        if (FormBlock::text(form.choice(ChoiceWord::value, first + k - 1)) == value) {
          (void)window::SETFIELDVALUE(id, field, value, k);
          break;
        }
      }
      break;
    }
    case kind::check_box:
      (void)window::SETFIELDVALUE(id, field, value, value == true_word ? 1 : 0);
      break;
    case kind::display:
      // An icon display sends its icon file name; any other display falls through and is drawn as
      // plain text.
      if (form.at(FieldWord::value_type, field) == 1) {
        const std::string icon = field_text(form, FieldWord::icon, field);
        (void)window::SETFIELDVALUE(id, field, icon, static_cast<int>(icon.size()));
        break;
      }
      [[fallthrough]];
    default: {
      const std::string_view shown = trim_right(value);
      // A scrolling input selects the entry the interpreter names for it, and falls back to its
      // text when there is none.
      if (kind_of(form, field) == kind::input && has_flag(form, field, flag::scroll) &&
          value_index(field) > 0) {
        (void)window::SETFIELDITEM(value_index(field));
      } else {
        (void)window::SETFIELDVALUE(id, field, shown, static_cast<int>(shown.size()));
      }
    }
  }
  // Modes 1 and 2 change places for the window, 0 and anything above 2 become 0, and negative
  // modes pass unchanged.
  const int focus = mode == 1 ? 2 : mode == 2 ? 1 : mode >= 0 ? 0 : mode;
  window::FOCUSFIELD(id, field, focus);
}

namespace {

/// Field `i`, bound to the variable of `current`, takes `value`; false when it refuses it: on the
/// first pass a bound input, slider or choice must accept it, and a scroll list must hold it.
bool take_bound_value(FormBlock& form, int i, int current, std::string& value, bool first) {
  const int k = kind_of(form, i);
  if (k == kind::set_button) {
    // Every bound set button is cleared here, the current one too. FL2SET marks the current field
    // set after the pass, so of several buttons on one variable only the chosen one ends up set.
    form.at(FieldWord::is_set, i) = 0;
    return true;
  }
  if (k == kind::display) {
    show_in_display(form, i, value);
  } else if (k == kind::input || k == kind::slider || k == kind::choice_row) {
    // The check comes before the value is stored, so a field that refuses here still holds its old
    // value, which FL2SET then spreads. The current field is not checked, nor is any field on the
    // second pass.
    if (first && i != current && FLDVLD(form, i, value).status != FieldCheck::ok) return false;
    // The value is a reference, so the snapped text also goes to the bound fields that follow in
    // this pass. Text that is no number reads as 0 and is then snapped like any other.
    if (has_flag(form, i, flag::slider_box) && has_flag(form, i, flag::step))
      value = FLDSNP(i, std::strtod(std::string(trim(value)).c_str(), nullptr));
    set_field_value(form, i, value);
    // The entry is looked up after the value is stored. While a begin copies all values, this step
    // is left out.
    if (has_flag(form, i, flag::scroll) && !form_manager_state().updating_all &&
        FL2PSC(value_index(i), i, value) != 0)
      return false;
  } else if (k == kind::check_box) {
    set_field_value(form, i, check_box_value(value));
  }
  // Drawing comes last because FL2DRW fetches the value from the form block, not from this call.
  FL2DRW(0, i);
  return true;
}

/// An input bound to the second variable of `current` shows what that variable now holds.
void show_second_variable(FormBlock& form, int i, int current, const std::string& second) {
  // The blank test matters: without it, a field that has no second variable would match inputs
  // that have no variable at all.
  if (i == current || kind_of(form, i) != kind::input || form.at(FieldWord::value_type, i) == 1 ||
      is_blank(second) || form.name(FieldName::variable, i) != second)
    return;
  const std::string shown = KSLGVR(trim_right(second));
  (void)FL2PSC(0, i, shown);
  set_field_value(form, i, shown);
}

/// One pass of `FL2SET` over the fields: 0, or the field that refused the value.
int set_bound_fields(FormBlock& form, int current, std::string& value, bool first) {
  const std::string second = form.name(FieldName::second_variable, current);
  for (int i = 1; i <= field_count(form); ++i) {
    // The pass stops at the first refusal, when earlier bound fields already hold the new value;
    // the second pass is what overwrites them. Field numbers start at 1, which leaves 0 free for
    // success.
    if (is_bound(form, i, current) && !take_bound_value(form, i, current, value, first)) return i;
    show_second_variable(form, i, current, second);
  }
  return 0;
}

}  // namespace

int FL2SET(int field, std::string_view text) {
  FormBlock form = working_form_block();
  trace(Module::menus, "fl2set - field %1%", field);
  // A button holds no value, so it succeeds without touching any other field.
  if (kind_of(form, field) == kind::button) return 0;
  int current = field;
  std::string value(text);
  // A value refused by a bound field is set once more, as that field's own value.
  for (const bool first : {true, false}) {
    // Done on each pass, because the second one may run for a different current field.
    if (kind_of(form, current) == kind::check_box) value = check_box_value(value);
    trace(Module::menus, "set value %1%", traced_value(form, current, value));
    const int refused_by = set_bound_fields(form, current, value, first);
    if (refused_by == 0) {
      form.at(FieldWord::is_set, current) = 1;
      trace(Module::menus, "fl2set - status is %1%", 0);
      return 0;
    }
    trace(Module::menus, "error setting field, resetting");
    if (!first) break;
    // A slider's refusal is not announced to the user.
    if (kind_of(form, refused_by) != kind::slider) FL2MSG("Can't set new choice");
    current = refused_by;
    value = field_value(form, refused_by);
  }
  return -1;
}

void FL2STD(int field, std::string_view text) {
  FormBlock form = working_form_block();
  const std::string value =
      kind_of(form, field) == kind::check_box ? check_box_value(text) : std::string(text);
  trace(Module::menus, "set value %1%", traced_value(form, field, value));
  const int fields = field_count(form);
  // The list field's own text is not written here; the value reaches only the bound displays, each
  // stored before it is drawn.
  for (int i = 1; i <= fields; ++i) {
    if (kind_of(form, i) != kind::display || !is_bound(form, i, field)) continue;
    trace(Module::menus, "updating display %1%", i);
    show_in_display(form, i, value);
    FL2DRW(0, i);
  }
  form.at(FieldWord::is_set, field) = 1;
  trace(Module::menus, "fl2set - status is %1%", 0);
}

namespace {

/// Steps 1 and 2 of `FLDINI` for field `i`: whether it took its initial value.
bool take_initial_value(FormBlock& form, int i, bool first) {
  const int k = kind_of(form, i);
  bool changed = false;
  if (first) {
    if (has_flag(form, i, flag::initial) && takes_value(k)) {
      set_field_value(form, i, field_text(form, FieldWord::initial, i));
      // This looks at the set mark left from before, so it has to run ahead of the assignment
      // below that rewrites the mark.
      changed = true;
    } else if (k == kind::choice_row && form.at(FieldWord::is_set, i) == 0) {
      set_field_value(
          form, i,
          FormBlock::text(form.choice(ChoiceWord::value, form.at(FieldWord::first_choice, i))));
      changed = true;
    }
    // A set button starts set when it has the initial flag. Any other field starts unset when it
    // is required, even if it has just taken an initial value, and so a later call with first
    // false gives it that value again.
    form.at(FieldWord::is_set, i) = k == kind::set_button
                                        ? (has_flag(form, i, flag::initial) ? 1 : 0)
                                        : (has_flag(form, i, flag::required) ? 0 : 1);
  } else if (has_flag(form, i, flag::initial) && form.at(FieldWord::is_set, i) == 0 &&
             takes_value(k)) {
    set_field_value(form, i, field_text(form, FieldWord::initial, i));
    changed = true;
  }
  return changed;
}

/// Step 4: a new value checked (a refused one becomes a blank) and copied to the inputs,
/// displays, sliders and choices bound to it.
void settle_initial_value(FormBlock& form, int i) {
  const std::string value = field_value(form, i);
  if (!is_blank(value)) {
    const FieldCheck check = FLDVLD(form, i, value);
    if (check.status != FieldCheck::ok) {
      // The blank is stored as the field's value, so it is also what the bound fields below
      // receive.
      set_field_value(form, i, " ");
    } else if (check.text != value) {
      set_field_value(form, i, check.text);
    }
  }
  // Read back because the check may have blanked or rewritten the value. Bound check boxes and set
  // buttons are passed over.
  const std::string settled = field_value(form, i);
  for (int j = 1; j <= field_count(form); ++j) {
    const int other = kind_of(form, j);
    if (j != i && is_bound(form, i, j) &&
        (other == kind::input || other == kind::display || other == kind::slider ||
         other == kind::choice_row)) {
      set_field_value(form, j, settled);
    }
  }
}

}  // namespace

void FLDINI(bool first) {
  FormBlock form = working_form_block();
  // The order of the fields decides: if fields 2 and 5 are bound and both have initial values,
  // field 5 comes later and its value replaces the one in field 2.
  for (int i = 1; i <= field_count(form); ++i) {
    const int k = kind_of(form, i);
    if (take_initial_value(form, i, first)) {
      settle_initial_value(form, i);
    } else if (k == kind::slider || (k == kind::input && has_flag(form, i, flag::slider_box))) {
      // A slider's value that does not fit becomes its minimum.
      if (FLDVLD(form, i, field_value(form, i)).status != FieldCheck::ok)
        set_field_value(form, i, FLDSNP(i, form.real(FieldReal::low, i)));
    }
  }
}

namespace {

/// Whether an earlier field other than a set button is bound to the variable of field `p`; the
/// earlier set buttons bound to it are unset on the way.
bool is_shadowed_clearing_buttons(FormBlock& form, int p) {
  bool is_shadowed = false;
  for (int e = 1; e < p; ++e) {
    if (!is_bound(form, e, p)) continue;
    if (kind_of(form, e) == kind::set_button) {
      form.at(FieldWord::is_set, e) = 0;
    } else {
      // The loop goes on after this, since set buttons between here and p still have to be unset.
      is_shadowed = true;
    }
  }
  return is_shadowed;
}

/// Field `p` and the later fields bound to its variable take the variable's text.
void take_variable(FormBlock& form, int p) {
  const std::string variable(trim_right(form.name(FieldName::variable, p)));
  std::string text = KSLGVR(variable);
  form.at(FieldWord::is_set, p) = 1;
  // The field counts as set even when nothing changed. Equal text ends the call before the later
  // bound fields are visited.
  if (text == field_value(form, p)) {
    trace(Module::menus, "--- field %1%, var %2%, value %3%", p, variable,
          traced_value(form, p, text));
    return;
  }
  // The comparison above used the variable's raw text. From here on the logical word is used, for
  // this field and for those bound to it.
  if (kind_of(form, p) == kind::check_box) text = check_box_value(text);
  for (int r = p; r <= field_count(form); ++r) {
    if (kind_of(form, r) == kind::set_button || (r != p && !is_bound(form, r, p))) continue;
    set_field_value(form, r, text);
    if (kind_of(form, r) == kind::choice_row) form.at(FieldWord::is_set, r) = 1;
    trace(Module::menus, "set field %1%, var %2% to %3%", r, variable, traced_value(form, r, text));
  }
}

}  // namespace

void FL2KSL() {
  FormBlock form = working_form_block();
  trace(Module::menus, "fl2ksl");
  // Each variable is fetched by the first field bound to it that is no set button. With fields 2
  // and 5 on one variable, field 2 fills both, and field 5 is then skipped as shadowed.
  for (int p = 1; p <= field_count(form); ++p) {
    const int k = kind_of(form, p);
    if (!takes_value(k) && k != kind::display) continue;
    if (!is_shadowed_clearing_buttons(form, p)) take_variable(form, p);
  }
  trace(Module::menus, "fl2ksl - done");
}

void FLDKSL() {
  FormBlock form = working_form_block();
  const auto& assign = interpreter_services().assign;
  if (!assign) return;
  const int fields = field_count(form);
  // When several fields share a variable, the last one assigned wins.
  for (int i = 1; i <= fields; ++i) {
    const std::string variable(trim_right(form.name(FieldName::variable, i)));
    switch (kind_of(form, i)) {
      case kind::input:
      case kind::slider:
      case kind::choice_row: assign(variable, trim_right(field_value(form, i))); break;
      case kind::check_box: assign(variable, check_box_value(field_value(form, i))); break;
      case kind::set_button:
        // An unset button assigns nothing, so it cannot overwrite what the set button of its group
        // assigned.
        if (form.at(FieldWord::is_set, i) != 0)
          assign(variable, field_text(form, FieldWord::initial, i));
        break;
      default: break;
    }
  }
  // Cleared after the fields, so a field bound to the same variable does not leave its value
  // there.
  const std::string message(trim_right(form.message_variable()));
  if (!message.empty()) assign(message, " ");
}

}  // namespace zor::ksl
