#include "ksl/menus/windows/form_manager.h"

#include <algorithm>
#include <utility>

#include "display/kernel/entry.h"
#include "ksl/menus/field_checks.h"
#include "ksl/menus/windows/field_values.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/menus/windows/scroll_lists.h"
#include "ksl/report/messages.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/variables.h"
#include "ksl/text/quoting.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"
#include "window/entries/drawing_entries.h"
#include "window/form_api/fields.h"

namespace zor::ksl {
namespace {

namespace kind = field_kind;
namespace flag = field_flag;
namespace pd = pulldown_block;

constexpr int workstation_device = 9999;
constexpr int message_width = 128;
constexpr int form_id_base = 7000000;

/// The statuses of the field step.
namespace get_status {
constexpr int handled = 0;
constexpr int query = 1;
constexpr int help_shown = 97;
constexpr int bad_value = 98;
constexpr int nothing_new = 99;
}  // namespace get_status

/// The window layer's widget types of the form's fields.
namespace widget {
constexpr int edit = 1;
constexpr int label = 2;
constexpr int heading = 3;
constexpr int push_button = 4;
constexpr int password = 5;
constexpr int scale = 6;
constexpr int radio_group = 7;
constexpr int picture_button = 8;
constexpr int list = 10;
constexpr int picture = 12;
constexpr int check_box = 13;
constexpr int message_line = 15;
constexpr int symbol_list = 20;
constexpr int symbol_display = 30;
}  // namespace widget

int kind_of(FormBlock& form, int field) { return form.at(FieldWord::kind, field); }
std::int32_t& current_field(FormBlock& form) { return form.form(FormWord::current_field); }

bool draws_on_workstation() { return static_cast<int>(drawing::VALOF(1)) == workstation_device; }

/// The widget type of a field, which may also set the field's value type.
int widget_type(FormBlock& form, int field) {
  std::int32_t& type = form.at(FieldWord::value_type, field);
  switch (kind_of(form, field)) {
    case kind::text: return widget::heading;
    case kind::display:
      if (has_flag(form, field, flag::icon)) {
        type = 1;
        return widget::picture;
      }
      if (has_flag(form, field, flag::symbol) && draws_on_workstation()) {
        type = 2;
        return widget::symbol_display;
      }
      type = 0;
      return widget::label;
    case kind::button:
    case kind::set_button:
      return form.at(FieldWord::icon, field) < 1 ? widget::push_button : widget::picture_button;
    case kind::slider: return widget::scale;
    case kind::choice_row: return widget::radio_group;
    case kind::check_box: return widget::check_box;
    default: break;
  }
  const bool scrolls = has_flag(form, field, flag::scroll);
  if (has_flag(form, field, flag::no_echo)) return widget::password;
  if (type == -8 || type == -88) {
    if (!scrolls) {
      type = -88;
      return widget::edit;
    }
    type = draws_on_workstation() ? -8 : -88;
    return type == -8 ? widget::symbol_list : widget::list;
  }
  if (scrolls) {
    if (has_flag(form, field, flag::type_in)) FATAL("Invalid SCROLL+TYPEIN");
    return widget::list;
  }
  return widget::edit;
}

int make_field(FormBlock& form, int field, int type) {
  window::FieldSpec spec;
  std::string text = field_value(form, field);
  spec.column = form.at(FieldWord::column, field);
  spec.row = form.at(FieldWord::row, field);
  spec.type = type;
  spec.field_id = field;
  spec.limit = form.at(FieldWord::size, field);
  spec.width = form.at(FieldWord::width, field);
  const auto rows = static_cast<float>(form.at(FieldWord::rows, field));
  switch (type) {
    case widget::radio_group: {
      const auto& services = interpreter_services();
      const int first = form.at(FieldWord::first_choice, field);
      const int count = form.at(FieldWord::choice_count, field);
      if (services.clear_choices) services.clear_choices();
      for (int k = 1; k <= count && services.put_choice; ++k) {
        const std::string label = FormBlock::text(form.choice(ChoiceWord::label, first + k - 1));
        services.put_choice(
            std::string_view(label).substr(0, std::min<std::size_t>(80, label.size())), k);
      }
      spec.real1 = static_cast<float>(count);
      spec.real2 = rows;
      spec.real3 = 1;
      spec.flag = 1;
      break;
    }
    case widget::picture_button:
      text = lower(field_text(form, FieldWord::icon, field));
      [[fallthrough]];
    case widget::list:
    case widget::picture:
    case widget::symbol_display:
      if (type == widget::symbol_display) text = " ";
      spec.real1 = 1;
      spec.real2 = rows;
      spec.real3 = 1;
      spec.flag = 1;
      break;
    case widget::symbol_list:
      text = " ";
      spec.limit = form.at(FieldWord::rows, field);
      spec.real1 = spec.real2 = spec.real3 = 1;
      spec.flag = 1;
      break;
    default:
      spec.real1 = static_cast<float>(form.real(FieldReal::low, field));
      spec.real2 = static_cast<float>(form.real(FieldReal::high, field));
      spec.real3 = static_cast<float>(form.real(FieldReal::step, field));
      spec.flag = form.at(FieldWord::value_type, field);
      break;
  }
  spec.text = text;
  return window::CREATEFIELD(FORMID(), spec);
}

/// The menu bar's action text of a header (`value` below 0) or a choice.
std::string menu_bar_action(FormBlock& form, int value) {
  const auto bar = form.menu_bar();
  const auto at = [&](std::size_t field, int k) {
    return bar[field - pd::header_label + static_cast<std::size_t>(k) - 1];
  };
  if (value < 0) return FormBlock::text(at(pd::header_value, -value));
  if (value > 0) return FormBlock::text(at(pd::choice_value, value));
  return {};
}

int form_key() { return FORMID(); }

/// The value of a value list's paired text into its variable, and into the fields bound to the
/// field's second variable.
void take_paired_text(FormBlock& form, int field, int entry) {
  const auto& services = interpreter_services();
  if (!services.set_value_index) return;
  services.set_value_index(entry, form_key(), field);
  const std::string variable = services.value_variable(form_key(), field);
  if (is_blank(variable)) return;
  const std::string paired = services.value_text(form_key(), field);
  services.assign(trim_right(variable), paired);
  const std::string second = form.name(FieldName::second_variable, field);
  for (int i = 1; i <= field_count(form); ++i) {
    if (i != field && !is_blank(second) && form.name(FieldName::variable, i) == second)
      set_field_value(form, i, paired);
  }
}

/// Sets a field from the step of a pick and refreshes the lists that depend on it.
void set_and_refresh(int field, std::string_view text) {
  if (FL2SET(field, text) == 0) FL2SSC(field);
}

std::string window_text(int field) {
  std::string text(1024, ' ');
  int length = 0;
  if (window::GETFIELDVALUE(FORMID(), field, text, length) != 0) return {};
  return text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 1024)));
}

}  // namespace

void FL2MSG(std::string_view text) {
  FormBlock form = working_form_block();
  const std::string_view shown = trim_right(text);
  (void)window::SETFIELDVALUE(FORMID(), field_count(form) + 1, shown,
                              static_cast<int>(shown.size()));
  window::MAKECURRENT();
  form_manager_state().message_shown = !shown.empty();
}

int FM2INI() {
  trace(Module::menus, "fm2ini");
  MenuRegistry& forms = menu_registry(MenuKind::form);
  const WindowedBlock& block = windowed_block();
  const std::string title = windowed_title();
  forms.set_title(title);
  FormBlock form = working_form_block();
  int status = window::CREATEFORM(FORMID(), title, block.placement, block.size,
                                  form.form(FormWord::has_menu), form.form(FormWord::width) + 2);
  if (status != 0) return status;
  const int fields = field_count(form);
  for (int i = 1; i <= fields; ++i) {
    const int type = widget_type(form, i);
    trace(Module::menus, "field %1%, type %2%, name %3%", i, type,
          trim_right(form.name(FieldName::name, i)));
    status = make_field(form, i, type);
    if (status != 0) return status;
  }
  trace(Module::menus, "creating message field %1%", fields + 1);
  window::FieldSpec message;
  message.text = "";
  message.limit = message_width;
  message.width = message_width;
  message.column = 1;
  message.row = form.form(FormWord::lines) + 1;
  message.type = widget::message_line;
  message.field_id = fields + 1;
  status = window::CREATEFIELD(FORMID(), message);
  if (status != 0) return status;
  form.form(FormWord::keeps) = 0;
  current_field(form) = 0;
  window::SHOWFORM();
  window::DISABLEFORMS();
  trace(Module::menus, "fm2ini - done");
  return 0;
}

namespace {

/// Step 5 of a begin: every field but text lines and buttons shows its value, unless an earlier
/// field other than a display or a set button shows its variable.
void show_values(FormBlock& form) {
  form_manager_state().updating_all = true;
  trace(Module::menus, "updating all variables");
  for (int i = 1; i <= field_count(form); ++i) {
    const int k = kind_of(form, i);
    if (k == kind::text || k == kind::button) continue;
    bool is_shadowed = false;
    for (int e = 1; e < i && !is_shadowed; ++e) {
      const int other = kind_of(form, e);
      is_shadowed = is_bound(form, e, i) && other != kind::display && other != kind::set_button;
    }
    if (is_shadowed) continue;
    if (k == kind::set_button) {
      if (form.at(FieldWord::is_set, i) != 0)
        (void)FL2SET(i, field_text(form, FieldWord::initial, i));
    } else if (k == kind::choice_row) {
      (void)FL2SET(i, chosen_value(form, i));
    } else if (!(k == kind::input && has_flag(form, i, flag::scroll))) {
      std::string value = field_value(form, i);
      if (value.empty()) value = " ";
      if (k != kind::display && FLDVLD(form, i, value).status != FieldCheck::ok) value = " ";
      (void)FL2SET(i, value);
    }
  }
  form_manager_state().updating_all = false;
}

/// Step 7: each scroll list built and put at the field's value, or the window's text taken.
void position_scroll_lists(FormBlock& form) {
  for (int i = 1; i <= field_count(form); ++i) {
    if (kind_of(form, i) != kind::input || !has_flag(form, i, flag::scroll)) continue;
    trace(Module::menus, "build and position scroll list %1%", i);
    const ScrollList list = FL2SCR(i, true);
    if (list.status != 0) {
      (void)FL2SET(i, list.text);
    } else {
      const std::string value = STRUNQ(trim(field_value(form, i)));
      if (FL2PSC(0, i, value) != 0) {
        const FieldCheck check = FLDVLD(form, i, window_text(i));
        if (check.status == FieldCheck::ok) (void)FL2SET(i, check.text);
      } else {
        FL2STD(i, value);
      }
    }
    const window::FieldIndex index = window::GETFIELDINDEX(FORMID(), i);
    if (index.status == 0 && !is_blank(form.name(FieldName::second_variable, i)))
      take_paired_text(form, i, index.index);
  }
}

/// Step 9: the field that is current when the form waits again.
void position_current_field(FormBlock& form, int form_id) {
  const WindowedBlock& block = windowed_block();
  const auto r = static_cast<std::size_t>(form_id - form_id_base);
  const bool same_owner = block.current_form_id != 0 && block.current_form_id != form_id &&
                          r < block.owner_attributes.size() &&
                          block.owner_attributes[r] == block.first_owner_attributes[r];
  if (same_owner) return;
  std::int32_t& current = current_field(form);
  const int next = form.form(FormWord::next_field);
  const bool names_next = current > 0 && !is_blank(form.name(FieldName::next_name, current));
  if (current == 0) {
    current = FL2NXT(form, 0, 0);
  } else if (form.form(FormWord::repositions) != 0) {
    if (const int focus = window::GETFOCUSFIELD(FORMID()); focus > 0) current = focus;
    form.form(FormWord::repositions) = 0;
  } else if (next == -1 || names_next) {
    current = FL2NXT(form, current, 1);
  } else if (next > 0) {
    current = next;
  } else if (const int focus = window::GETFOCUSFIELD(FORMID()); focus > 0) {
    current = focus;
  }
}

}  // namespace

MenuReply FM2BEGIN(int form_id, bool new_values) {
  trace(Module::menus, "fm2begin");
  FMLOAD(form_id);
  FORMID() = form_id;
  const auto& services = interpreter_services();
  if (new_values) {
    if (services.set_thread_menu) services.set_thread_menu(form_id);
    FL2KSL();
  }
  FormBlock form = working_form_block();
  FLDINI(form.form(FormWord::keeps) == 0);
  const bool kept = form.form(FormWord::keeps) != 0;
  form.form(FormWord::keeps) = 1;
  show_values(form);
  position_scroll_lists(form);
  if (form.form(FormWord::first_start) != 0) {
    form.form(FormWord::first_start) = 0;
    FMSAVE(form_id);
    if (form.form(FormWord::form_init) != 0) {
      MenuReply reply;
      reply.steps.emplace_back(FormBlock::text(form.form(FormWord::form_init)));
      trace(Module::menus, "returning %1%, QFIRST is true", reply.as_line());
      FLDKSL();
      trace(Module::menus, "fm2begin - give values back to KSL");
      return reply;
    }
  }
  position_current_field(form, form_id);
  trace(Module::menus, "QKEEP was %1%, set next field to %2%", logical_text(kept),
        current_field(form));
  const std::string message(trim_right(form.message_variable()));
  if (new_values && !message.empty()) FL2MSG(KSLGVR(message));
  FL2DRW(1, current_field(form));
  FMSAVE(form_id);
  trace(Module::menus, "fm2begin - done");
  return {};
}

namespace {

/// The pick analysis: -1 when the current field holds typed input not yet entered, -2 escape.
int FL2ANA(FormBlock& form, int& selected, int action) {
  std::int32_t& current = current_field(form);
  trace(Module::menus, "fl2ana - curfld %1%, selfld %2%, action %3%", current, selected, action);
  int status = 0;
  if (current != 0 && selected != current && kind_of(form, current) == kind::input &&
      has_flag(form, current, flag::type_in)) {
    const std::string typed = window_text(current);
    const std::string value = field_value(form, current);
    if ((!typed.empty() && typed != value) || (typed.empty() && !is_blank(value))) status = -1;
  }
  FormManagerState& state = form_manager_state();
  const bool walks = form.form(FormWord::next_field) != 0 ||
                     !is_blank(form.name(FieldName::next_name, std::max(1, selected)));
  switch (action) {
    case 1000:
    case 1001: state.last_field = selected; break;
    case 1002:
    case 4000:
      state.last_field = selected;
      selected = -selected;
      break;
    case 9:
      if (walks) state.last_field = FL2NXT(form, selected, 1);
      break;
    case 92:
      if (walks) state.last_field = FL2NXT(form, selected, -1);
      break;
    case 27:
      state.last_field = current;
      status = -2;
      break;
    default: MESRTN("FL2ANA"); FATAL("Invalid action %1%", action);
  }
  trace(Module::menus, "fl2ana - done, selfld %1%, act %2%, status %3%", selected, action, status);
  return status;
}

/// The input or slider step of a field: the window's text checked and set.
int get_typed(FormBlock& form, int field) {
  trace(Module::menus, "input or slider");
  const auto& services = interpreter_services();
  if (form.at(FieldWord::value_type, field) == -1) {
    const window::FieldIndex index = window::GETFIELDINDEX(FORMID(), field);
    if (index.status == 0 && services.set_value_index) take_paired_text(form, field, index.index);
  }
  std::string text(1024, ' ');
  int length = 0;
  const int read = window::GETFIELDVALUE(FORMID(), field, text, length);
  if (read == -1 || (read == 0 && length == 0)) {
    trace(Module::menus, "empty line input");
    return get_status::handled;
  }
  if (read != 0) {
    trace(Module::menus, "escaped out of field");
    return get_status::nothing_new;
  }
  text.resize(static_cast<std::size_t>(std::clamp(length, 0, 1024)));
  if (text == field_value(form, field)) {
    trace(Module::menus, "field value has not changed");
    return get_status::nothing_new;
  }
  if (form.at(FieldWord::value_type, field) < -2) FL2MSG("Validating input...");
  const FieldCheck check = FLDVLD(form, field, text);
  if (check.list_index > 0 && !is_blank(form.name(FieldName::second_variable, field)))
    take_paired_text(form, field, check.list_index - 1);
  if (check.status < 0) {
    FL2DRW(0, field);
  } else {
    FL2MSG(" ");
  }
  if (check.status > 0) {
    trace(Module::menus, "fill in another field first");
    return -check.status;
  }
  if (check.status == FieldCheck::out_of_range) {
    trace(Module::menus, "failed range check");
    if (form.at(FieldWord::error, field) > 0) {
      FL2HLP(-1, field);
    } else {
      FL2MSG(FL2RNG(form, field));
    }
    return get_status::bad_value;
  }
  if (check.status != FieldCheck::ok) {
    FL2HLP(-1, field);
    return get_status::bad_value;
  }
  trace(Module::menus, "valid value");
  set_and_refresh(field, check.text);
  return get_status::handled;
}

int FL2GET(FormBlock& form, int& field) {
  trace(Module::menus, "fl2get - field %1%", field);
  int status = get_status::handled;
  if (field < 0) {
    trace(Module::menus, "help key");
    field = -field;
    if (has_flag(form, field, flag::query)) {
      status = get_status::query;
    } else if (form.at(FieldWord::value_type, field) < 0) {
      const PopupAnswer answer = FL2POP(field);
      if (answer.status > 0) {
        trace(Module::menus, "fill in another field first");
        status = -answer.status;
      } else if (answer.status < 0) {
        status = get_status::bad_value;
      } else if (is_blank(answer.text)) {
        status = get_status::nothing_new;
      } else {
        trace(Module::menus, "set with input from popup");
        set_and_refresh(field, answer.text);
      }
    } else {
      FL2HLP(0, field);
      status = get_status::help_shown;
    }
  } else {
    switch (kind_of(form, field)) {
      case kind::button: trace(Module::menus, "pushed button, no action"); break;
      case kind::set_button:
        trace(Module::menus, "pushed setbutton");
        set_and_refresh(field, field_text(form, FieldWord::initial, field));
        break;
      case kind::check_box: {
        trace(Module::menus, "pushed checkbox");
        const std::string value = upper(trim_right(field_value(form, field)));
        set_and_refresh(field, value == ".FALSE." ? ".TRUE." : ".FALSE.");
        break;
      }
      case kind::choice_row: {
        trace(Module::menus, "pushed choice");
        std::string ignored;
        int chosen = 0;
        (void)window::GETFIELDVALUE(FORMID(), field, ignored, chosen);
        // No button checked reads nothing new rather than outside the field's choices.
        if (chosen < 1 || chosen > form.at(FieldWord::choice_count, field)) {
          status = get_status::nothing_new;
          break;
        }
        set_and_refresh(
            field, FormBlock::text(form.choice(
                       ChoiceWord::value, form.at(FieldWord::first_choice, field) + chosen - 1)));
        break;
      }
      default: status = get_typed(form, field); break;
    }
  }
  trace(Module::menus, "fl2get - done, status is %1%", status);
  return status;
}

/// What a form that ends on `field` hands back.
ReplyStep ending_reply(FormBlock& form, int field) {
  if (kind_of(form, field) == kind::button) return field_text(form, FieldWord::initial, field);
  const std::string value = kind_of(form, field) == kind::set_button
                                ? field_text(form, FieldWord::initial, field)
                                : field_value(form, field);
  if (has_flag(form, field, flag::returns)) {
    const std::string text = field_text(form, FieldWord::returns, field);
    // A return field without a text of its own runs its value: its author made it a command.
    return form.at(FieldWord::returns, field) > 0 ? text : value;
  }
  return VariableAssignment{std::string(trim_right(form.name(FieldName::variable, field))),
                            std::string(trim_right(value))};
}

bool is_empty_step(const ReplyStep& step) {
  const auto* line = std::get_if<std::string>(&step);
  return line && is_blank(*line);
}

/// What one pick of a form carries beside its field.
struct PickState {
  int action = 0;
  int other = 0;         ///< a field picked after typed input was taken; negative: help on it
  int saved_action = 0;  ///< the action of that pick
  int must_fill = 0;     ///< the field that must be filled first
};

/// Step 3: the pick analysed; -2 for an escape, else 0 with `value` the field to take first.
int analyse_pick(FormBlock& form, int& value, PickState& pick) {
  trace(Module::menus, "fm2mng - analyze the pick");
  int st = FL2ANA(form, value, pick.action);
  // A pick of a CANCEL field drops what was typed and not yet entered: cancelling hands back no
  // value, and taking the typed one first would end the form on that field and give all back.
  if (st == -1 && value > 0 && has_flag(form, value, flag::cancel)) st = 0;
  if (st != -1) return st;
  trace(Module::menus, "fm2mng - other field has input");
  pick.other = value;
  pick.saved_action = pick.action;
  value = current_field(form);
  return 0;
}

/// The current field must wait for field `field` to be filled in, which becomes current.
void ask_first_for(FormBlock& form, PickState& pick, int field) {
  pick.must_fill = field;
  FL2DRW(0, current_field(form));
  FL2MSG("This field must be filled in first");
  current_field(form) = field;
}

/// Steps 5 (but a query) to 7 for the status `got` of the current field: whether the form ends
/// on it; else the field to stay on or go to is current.
bool completes_field(FormBlock& form, PickState& pick, int got) {
  std::int32_t& current = current_field(form);
  int full = 0;
  if (got == get_status::help_shown) {
    trace(Module::menus, "fm2mng - help message given, so stay where we are");
    return false;
  }
  if (got == get_status::bad_value) {
    trace(Module::menus, "fm2mng - bad data entered, so stay where we are");
    if (pick.other != 0) FL2DRW(1, std::exchange(pick.other, 0));
    return false;
  }
  if (got == get_status::nothing_new && !has_flag(form, current, flag::scroll)) {
    trace(Module::menus, "fm2mng - no data entered, so move to another field");
    full = -1;
  } else if (got < 0) {
    trace(Module::menus, "fm2mng - have to fill a different field before filling in this one");
    ask_first_for(form, pick, -got);
    return false;
  } else {
    if (got == get_status::nothing_new)
      trace(Module::menus, "fm2mng - reselected a selected choice");
    if (form.form(FormWord::sets_at_once) == 0 || kind_of(form, current) == kind::button ||
        pick.other != 0) {
      trace(Module::menus,
            "fm2mng - see if all the fields are full, if this field ends the form, etc");
      full = FLDFUL(form, pick.other != 0 ? std::abs(pick.other) : current);
    }
  }
  if (full == 0) return true;
  trace(Module::menus, "fm2mng - not quite done yet");
  if (full != -1) {
    trace(Module::menus, "fm2mng - haven't filled in a field");
    ask_first_for(form, pick, full);
  } else if (pick.other == 0 && pick.action != 1001) {
    const int last = form_manager_state().last_field;
    if (last != current) {
      current = last;
    } else if (form.form(FormWord::next_field) != 0 ||
               !is_blank(form.name(FieldName::next_name, current))) {
      current = FL2NXT(form, current, 1);
    }
  }
  return false;
}

/// Where the field step of a pick leads.
enum class FieldOutcome { asks_query, waits, ends };

/// Steps 5 to 8: the fields of the pick taken in turn, beginning with the current one.
FieldOutcome take_fields(FormBlock& form, PickState& pick, FormStep& step) {
  std::int32_t& current = current_field(form);
  for (;;) {
    int field = current;
    const int got = FL2GET(form, field);
    current = field;
    if (got == get_status::query) {
      trace(Module::menus, "fm2mng - return to caller to get help from a query field");
      step.reply.steps.emplace_back(field_text(form, FieldWord::query, current));
      trace(Module::menus, "fm2mng - user asked for help and this is a query field");
      form.form(FormWord::keeps) = 1;
      FL2DRW(0, current);
      return FieldOutcome::asks_query;
    }
    if (completes_field(form, pick, got)) return FieldOutcome::ends;
    FL2DRW(1, current);
    if (pick.other < 0) {
      current = std::exchange(pick.other, 0);
      continue;
    }
    if (pick.other > 0) {
      // The step ends on the field with the typed input; the pick after it is dropped.
      pick.other = 0;
      if (pick.must_fill != 0) form.form(FormWord::repositions) = 1;
      return FieldOutcome::ends;
    }
    return FieldOutcome::waits;
  }
}

/// Steps 9 to 13: the form ends on the current field, and on the pick after typed input.
void end_on_field(FormBlock& form, PickState& pick, int thread_form, FormStep& step) {
  trace(Module::menus, "fm2mng - all done");
  std::int32_t& current = current_field(form);
  ReplyStep first = ending_reply(form, current);
  if (!is_empty_step(first)) step.reply.steps.push_back(std::move(first));
  form.form(FormWord::keeps) = has_flag(form, current, flag::keep) ? 1 : 0;
  trace(Module::menus, "fm2mng - does the field have KEEP on it? -> %1%",
        logical_text(form.form(FormWord::keeps) != 0));
  if (form.form(FormWord::sets_at_once) != 0) form.form(FormWord::keeps) = 1;
  trace(Module::menus, "fm2mng - QKEEP .OR. QIMMED? -> %1%",
        logical_text(form.form(FormWord::keeps) != 0));
  if (form.form(FormWord::keeps) == 0 && !has_flag(form, current, flag::returns))
    form.form(FormWord::keeps) = 1;
  if (!has_flag(form, current, flag::cancel)) {
    trace(Module::menus, "fm2mng - give values back to KSL");
    if (thread_form != 0) FLDKSL();
  }
  FL2DRW(0, current);
  if (pick.other == 0) return;
  current = pick.other;
  if (kind_of(form, current) == kind::input) form.form(FormWord::repositions) = 1;
  if (pick.saved_action != 1000 && pick.saved_action != 1001) return;
  int field = current;
  if (FL2GET(form, field) != get_status::handled) return;
  if (thread_form != 0) FLDKSL();
  ReplyStep second = ending_reply(form, current);
  if (is_empty_step(second)) return;
  trace(Module::menus, "fm2mng - returning data from 2 fields");
  step.reply.steps.push_back(std::move(second));
}

}  // namespace

FormStep FM2MNG(int thread_form, int value, int action) {
  trace(Module::menus, "fm2mng");
  const auto& services = interpreter_services();
  if (thread_form != 0 && services.set_thread_menu) services.set_thread_menu(thread_form);
  if (form_manager_state().message_shown) FL2MSG(" ");
  FormBlock form = working_form_block();
  FormStep step;
  step.value = value;
  if (action == 0) {
    const std::string text = menu_bar_action(form, value);
    if (!text.empty()) step.reply.steps.emplace_back(text);
    return step;
  }
  PickState pick{.action = action};
  FieldOutcome outcome = FieldOutcome::waits;
  if (analyse_pick(form, value, pick) == -2) {
    FL2DRW(1, current_field(form));
  } else {
    trace(Module::menus, "fm2mng - selected field");
    current_field(form) = value;
    outcome = take_fields(form, pick, step);
  }
  if (outcome == FieldOutcome::asks_query) {
    // The query runs as the form's answer, with the values entered so far in their variables.
    if (!has_flag(form, current_field(form), flag::cancel)) {
      trace(Module::menus, "fm2mng - give values back to KSL");
      if (thread_form != 0) FLDKSL();
    }
    return step;
  }
  if (outcome == FieldOutcome::waits) {
    step.wants_more = true;
    trace(Module::menus, "fm2mng - done, status is 1");
    return step;
  }
  end_on_field(form, pick, thread_form, step);
  trace(Module::menus, "fm2mng - done, status is 0");
  return step;
}

void FM2END() {
  window::CLOSEFORM(FORMID());
  FormBlock form = working_form_block();
  for (int i = 1; i <= field_count(form); ++i) {
    const std::int32_t line = form.at(FieldWord::list_source, i);
    if (line > 0) {
      strset(static_cast<StringHandle>(line), " ");
      form.at(FieldWord::list_date, i) = 0;
    }
  }
  FMSAVE(FORMID());
}

}  // namespace zor::ksl
