// The forms that ask a question of their own: query, response and symbol choice, each built in
// the form block and stored like a form read from a file; the runner of such a modal form; and
// the refresh of a shown form from the variables.
#include <algorithm>
#include <array>

#include "ksl/menus/field_checks.h"
#include "ksl/menus/form_fields.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/form_records.h"
#include "ksl/menus/windows/field_values.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/menus/windows/scroll_lists.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/report/messages.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/window_services.h"
#include "support/text.h"
#include "window/form_api/fields.h"
#include "window/forms/forms.h"

namespace zor::ksl {
namespace {

namespace kind = field_kind;
namespace flag = field_flag;

// Ids of stored forms are this base plus a form number. FMFREE takes the number alone, so form
// 7000003 is freed as 3.
constexpr int form_id_base = 7000000;
constexpr int widest_form = 78;
constexpr int narrowest_form = 32;
// A default text equal to this, trailing blanks aside, asks for no input: FMRSP leaves out the
// input line and windowed_response runs the form as a pause.
constexpr std::string_view no_input = "*NOINPUT*";

// Indexed by the PromptMode value less 1, so the order must follow the enum's values, counted from
// 1.
constexpr auto prompt_titles = std::to_array<std::string_view>({"Response", "Query", "Pause"});

std::int32_t new_text(std::string_view text) { return static_cast<std::int32_t>(strnew(text)); }

/// An empty form block with `fields` fields whose options are cleared.
FormBlock empty_form(int fields) {
  // The form is built in the registry's own image, overwriting whatever form was there. That is
  // why SMGQRY and windowed_response call SMGSAV before building and SMGLOD at the end.
  MenuRegistry& forms = menu_registry(MenuKind::form);
  auto image = forms.image();
  std::fill(image.begin() + menu_block_start, image.end(), 0);
  forms.forget_current();
  FormBlock form(image);
  // The flags of the first `fields` fields are zeroed after FLDCLR, so nothing that call leaves in
  // them survives.
  FLDCLR(form, FormPart::whole_form, 1, static_cast<int>(form_block::most_fields));
  for (int i = 1; i <= fields; ++i)
    form.at(FieldWord::flags, i) = 0;
  return form;
}

struct FieldPlace {
  int kind;
  int row;
  int column;
  int width;
};

// The block holds handles, not text: label and value go to the string pool. An empty value
// allocates nothing and leaves the initial word as it was cleared.
void add_field(FormBlock& form, int field, FieldPlace place, std::string_view label,
               std::string_view value = {}) {
  form.at(FieldWord::kind, field) = place.kind;
  form.at(FieldWord::row, field) = place.row;
  form.at(FieldWord::column, field) = place.column;
  form.at(FieldWord::width, field) = place.width;
  form.at(FieldWord::text, field) = new_text(label);
  if (!value.empty()) form.at(FieldWord::initial, field) = new_text(value);
}

// `start` must number a field already added, since start_on_button and saved_id_list_answer read
// that field's words through start_field.
void finish(FormBlock& form, int fields, int lines, int width, int start) {
  form.form(FormWord::field_count) = fields;
  form.form(FormWord::lines) = lines;
  form.form(FormWord::width) = width;
  form.form(FormWord::start_field) = start;
  form.form(FormWord::next_field) = start;
  form.form(FormWord::has_fields) = 1;
}

int store_form(std::string_view name) { return FMSTOR(" ", name); }

constexpr int accepted_action = 1000;
constexpr int clicked_action = 1001;
constexpr int escape_action = 27;
// The number of the input line in a form FMRSP builds; SM2FRM compares event values with it.
constexpr int response_line = 2;

/// A prompt form whose start field is a button starts with that button current, and focused when
/// the form is enabled, so that Space answers with it.
void start_on_button(FormBlock& form, int form_id) {
  // A response starts on its input line and is left alone, while a query or a pause starts on a
  // button. FMSAVE then carries the changed current field into the stored form.
  const int start = form.form(FormWord::start_field);
  if (start < 1 || form.at(FieldWord::kind, start) != kind::button) return;
  form.form(FormWord::current_field) = start;
  (void)window::formwin_set_focus_field(form_id, start);
  FMSAVE(form_id);
}

// The answer of a form that is closed, escaped or cannot start. A query gives the value of its
// start button, so one that starts on NO yields ".FALSE."; the other modes give a single blank.
std::string saved_id_list_answer(PromptMode mode, FormBlock& form) {
  if (mode != PromptMode::query) return " ";
  return field_text(form, FieldWord::initial, form.form(FormWord::start_field));
}

}  // namespace

// Field 1 is the prompt, 2 is YES, 3 is NO, and 4 is a button for the default when that is some
// other answer. The form is built and stored but not shown; the result is its id.
int FMQRY(std::string_view prompt, std::string_view default_answer) {
  constexpr int yes_width = 3;
  constexpr int no_width = 2;
  constexpr int gap = 2;
  FormBlock form = empty_form(4);
  const int prompt_width =
      std::max(narrowest_form, std::min(widest_form, static_cast<int>(prompt.size())));
  std::string own(default_answer);
  // The comparison ignores case and trailing blanks, so ".true.  " counts as ".TRUE.".
  const std::string word =
      upper(trim_right(default_answer.substr(0, std::min<std::size_t>(32, default_answer.size()))));
  // Start stays 4 only while `own` holds text, which is also the condition for adding field 4, so
  // the start field exists. An empty default starts on NO.
  int start = 4;
  if (own.empty() || word == ".FALSE.") {
    start = 3;
    own.clear();
  } else if (word == ".TRUE.") {
    start = 2;
    own.clear();
  }
  int own_width = static_cast<int>(own.size());
  int buttons = gap + no_width + yes_width;
  if (own_width > 0) {
    // The row is the own answer plus 9: YES 3, NO 2 and two gaps of 2. An answer of 80 characters
    // would need 89, which is over 77, so it is cut to 69 and the row becomes 78.
    buttons = 2 * gap + own_width + no_width + yes_width;
    if (buttons > widest_form - 1) {
      own_width = widest_form - 9;
      own.resize(static_cast<std::size_t>(own_width));
      buttons = widest_form;
    }
  }
  const int width = std::max(prompt_width, buttons);
  // Centres the row. With a width of 40 and no own answer, (40 - 7) / 2 puts YES at column 16 and
  // NO at 21; a row as wide as the form starts at column 1.
  const int c = buttons == width ? 1 : std::max(1, (width - buttons) / 2);
  add_field(form, 1, {kind::text, 1, 1, static_cast<int>(prompt.size())}, prompt);
  add_field(form, 2, {kind::button, 2, c, yes_width}, "YES", ".TRUE.");
  add_field(form, 3, {kind::button, 2, c + 5, no_width}, "NO", ".FALSE.");
  const int fields = own_width > 0 ? 4 : 3;
  if (own_width > 0) add_field(form, 4, {kind::button, 2, c + 9, own_width}, own, own);
  finish(form, fields, 2, width, start);
  return store_form("query");
}

// Field 2 is the start field either way: the input line when input is taken, with OK as field 3,
// or the OK button itself for a pause.
int FMRSP(std::string_view prompt, int prompt_width, std::string_view default_text,
          int default_width, bool echoes) {
  FormBlock form = empty_form(3);
  const bool takes_input = trim_right(default_text) != no_input;
  // Prompt 20 and default 50 give 50, and 20 and 10 are raised to 32. Without input the cap of 78
  // is not applied to the form's width.
  int width =
      takes_input ? std::min(widest_form, std::max(prompt_width, default_width)) : prompt_width;
  width = std::max(narrowest_form, width);
  // The max with 0 keeps a negative width from turning into a huge unsigned length.
  const std::string_view shown =
      prompt.substr(0, std::min(prompt.size(), std::size_t(std::max(0, prompt_width))));
  add_field(form, 1, {kind::text, 1, 1, std::min(prompt_width, widest_form)}, shown);
  int fields = 2;
  if (takes_input) {
    const std::string_view value =
        is_blank(default_text)
            ? std::string_view()
            : default_text.substr(
                  0, std::min(default_text.size(), std::size_t(std::max(0, default_width))));
    add_field(form, 2, {kind::input, 2, 1, width}, value);
    form.at(FieldWord::value_type, 2) = static_cast<int>(ValueType::character);
    form.at(FieldWord::size, 2) = 128;
    FLDFLG(flag::type_in, true, form.at(FieldWord::flags, 2));
    if (!echoes) FLDFLG(flag::no_echo, true, form.at(FieldWord::flags, 2));
    fields = 3;
  }
  // Each field has a row of its own, so `fields` serves as the button's number and its row.
  add_field(form, fields, {kind::button, fields, width / 2, 2}, "OK");
  finish(form, fields, fields, width, 2);
  return store_form("response");
}

// Lays out an optional prompt, a five-row symbol list and up to two buttons. A blank prompt takes
// no field and no row, so the list is then field 1 instead of 2.
int FMSYM(int symbol_kind, std::string_view range, int number_option, int flags,
          std::string_view prompt) {
  constexpr auto kind_words =
      std::to_array<std::string_view>({"-LINE", "-MARKER", "-SHADE", "-TEXT", "-COLOR"});
  constexpr auto number_words = std::to_array<std::string_view>({"-NUMBER", "-NONUMBER"});
  const bool none = flags % 2 != 0;
  // Bit 0 of `flags` asks for the none button and bit 1 for the other button: 3 gives both, 2
  // gives "other" alone.
  const bool other = (flags - flags % 2) % 4 != 0;
  FormBlock form = empty_form(static_cast<int>(form_block::most_fields));
  form.form(FormWord::current_field) = 0;
  const std::string_view text = trim_right(prompt);
  const int width = std::max(narrowest_form, static_cast<int>(text.size()));
  int none_column = 0;
  int other_column = 0;
  // At width 32 both buttons stand at columns 8 and 18; alone, "none" stands at 14 and "other" at
  // 13.
  if (none && other) {
    none_column = width / 3 - 2;
    other_column = 2 * width / 3 - 3;
  } else if (none) {
    none_column = width / 2 - 2;
  } else if (other) {
    other_column = width / 2 - 3;
  }
  int field = 0;
  int lines = 0;
  if (!text.empty()) {
    add_field(form, ++field,
              {kind::text, 1, 1, std::min(widest_form, static_cast<int>(text.size()))}, text);
    lines = 1;
  }
  const int list = ++field;
  add_field(form, list, {kind::input, list, 1, width}, " ");
  // The value type of the SYMBOL source, which makes FL2SCR fill this list through FL2GSY.
  form.at(FieldWord::value_type, list) = -8;
  form.at(FieldWord::size, list) = width;
  form.at(FieldWord::rows, list) = 5;
  for (const int f : {flag::returns, flag::scroll, flag::symbol})
    FLDFLG(f, true, form.at(FieldWord::flags, list));
  // Kinds and options out of range fall to the nearest end: kind 0 reads as -LINE and 9 as -COLOR.
  const std::size_t k = static_cast<std::size_t>(std::clamp(symbol_kind, 1, 5)) - 1;
  const std::size_t n = static_cast<std::size_t>(std::clamp(number_option, 1, 2)) - 1;
  const std::string_view span = is_blank(range) ? std::string_view("1-999") : trim(range);
  // Kind 1, a blank range and option 2 give "-LINE -RANGE 1-999 -NONUMBER".
  form.at(FieldWord::source, list) =
      new_text(std::string(kind_words[k]) + " -RANGE " + std::string(span) + " " +
               std::string(number_words[n]));
  // A blank stored line differs from the source line above, so FL2QCH reports a change and the
  // list is built the first time it is refreshed.
  form.at(FieldWord::list_source, list) = new_text(" ");
  form.at(FieldWord::list_date, list) = 0;
  lines += 5;
  if (none || other) ++lines;
  if (none) add_field(form, ++field, {kind::button, lines, none_column, 4}, "none", "NONE");
  if (other) add_field(form, ++field, {kind::button, lines, other_column, 5}, "other", "OTHER");
  finish(form, field, lines, width, text.empty() ? 1 : 2);
  return store_form("symbol");
}

// Saves the menu behind the prompt before the form block is reused; SMGLOD brings it back. Nothing
// happens when the source shows no menu or the id is of no known kind.
void SMGSAV() {
  const auto& services = interpreter_services();
  if (!services.source_menu) return;
  if (const auto menu = services.source_menu(); menu && kind_of_menu(menu->menu_id))
    save_menu(menu->menu_id);
}

void SMGLOD() {
  const auto& services = interpreter_services();
  if (!services.source_menu) return;
  if (const auto menu = services.source_menu(); menu && kind_of_menu(menu->menu_id))
    load_menu(menu->menu_id);
}

// Runs a stored prompt form until it is answered or closed. The caller must have loaded the form
// with FMLOAD, because the working block is taken as it stands, and it frees the form afterwards.
std::string SM2FRM(PromptMode mode, int form_id) {
  CMCLOS();
  FORMID() = form_id;
  const auto title = prompt_titles[static_cast<std::size_t>(mode) - 1];
  SM2MNA({{5, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, std::string(title)});
  FormBlock form = working_form_block();
  if (FM2INI() != 0) return saved_id_list_answer(mode, form);
  form.form(FormWord::current_field) = 0;
  windowed_block().current_form_id = 0;
  (void)FM2BEGIN(form_id, false);
  // Only the prompt is enabled again after this, so it has to be answered before another form can
  // be used.
  window::DISABLEFORMS();
  start_on_button(form, form_id);
  (void)window::ENABLEFORMS(std::array{form_id});
  // What was printed is out before the user is waited for.
  MESFSH();
  std::string answer;
  for (;;) {
    // A close handled while the form was being filled in posts its event before any wait, and
    // the wait starts afresh: a form whose window is gone answers as closed.
    if (window::formwin_find(form_id) == nullptr) {
      answer = saved_id_list_answer(mode, form);
      break;
    }
    window::FormEvent event = window::WAITFORM();
    // Events of other forms are dropped here, not kept for later.
    if (event.form != form_id) continue;
    if (event.value == -99 || event.code == escape_action) {
      answer = saved_id_list_answer(mode, form);
      break;
    }
    // Return in the response's line answers with what it holds, as its OK button does.
    if (mode == PromptMode::response && event.code == accepted_action &&
        event.value == response_line) {
      // The OK button is the last field, so the event is rewritten as a click on field 3 and takes
      // the same path through FM2MNG.
      event.value = field_count(form);
      event.code = clicked_action;
    }
    FormStep step = FM2MNG(0, event.value, event.code);
    if (step.wants_more) continue;
    // A response answers with what its line holds; a query or pause answers with the reply of the
    // button pressed.
    answer = mode == PromptMode::response ? field_value(form, 2) : step.reply.as_line();
    break;
  }
  (void)window::ENABLEFORMS(windowed_block().listed());
  window::DISABLEFORMS();
  FORMID() = form_id;
  FM2END();
  return answer;
}

// The order matters: the shown menu is saved before FMQRY overwrites the block, and reloaded after
// the prompt is freed.
std::string SMGQRY(std::string_view prompt, std::string_view default_answer) {
  SMGSAV();
  const int id = FMQRY(prompt, default_answer);
  FMLOAD(id);
  std::string answer = SM2FRM(PromptMode::query, id);
  FMFREE(id - form_id_base);
  SMGLOD();
  return answer;
}

std::string windowed_response(std::string_view prompt, int prompt_width,
                              std::string_view default_text, int default_width, bool echoes) {
  SMGSAV();
  const int id = FMRSP(prompt, prompt_width, default_text, default_width, echoes);
  FMLOAD(id);
  // This must agree with the test in FMRSP: in response mode SM2FRM reads field 2 as the input
  // line, and for a pause that field is a button.
  const PromptMode mode =
      trim_right(default_text) == no_input ? PromptMode::pause : PromptMode::response;
  std::string answer = SM2FRM(mode, id);
  FMFREE(id - form_id_base);
  SMGLOD();
  return answer;
}

namespace {

/// Step 3 of a refresh: every field shows its value, but for a field whose variable an earlier
/// field other than a display already shows.
void refresh_values(FormBlock& form) {
  FormManagerState& state = form_manager_state();
  // Stays raised for the whole loop, so an early return added here would have to lower it too.
  state.updating_all = true;
  trace(Module::menus, "updating all variables");
  for (int i = 1; i <= field_count(form); ++i) {
    const int k = form.at(FieldWord::kind, i);
    if (k == kind::text || k == kind::button) continue;
    // If fields 2 and 5 are inputs on one variable, 5 is skipped; if field 2 is a display, both
    // are set.
    bool is_shadowed = false;
    for (int e = 1; e < i && !is_shadowed; ++e)
      is_shadowed = is_bound(form, e, i) && form.at(FieldWord::kind, e) != kind::display;
    if (is_shadowed) continue;
    // A set button that is not set writes nothing, so it cannot replace the value of the one that
    // is.
    if (k == kind::set_button) {
      if (form.at(FieldWord::is_set, i) != 0)
        (void)FL2SET(i, field_text(form, FieldWord::initial, i));
    } else if (k == kind::choice_row) {
      (void)FL2SET(i, chosen_value(form, i));
    } else {
      (void)FL2SET(i, field_value(form, i));
    }
  }
  state.updating_all = false;
}

/// Step 4: each scroll list built again and put at its entry, or at the value its field shows.
void refresh_scroll_lists(FormBlock& form) {
  const auto& services = interpreter_services();
  for (int i = 1; i <= field_count(form); ++i) {
    if (form.at(FieldWord::kind, i) != kind::input || !has_flag(form, i, flag::scroll)) continue;
    trace(Module::menus, "build and position scroll list %1%", i);
    const ScrollList list = FL2SCR(i, true);
    // The list could not be built, so the field takes the replacement text and no entry is looked
    // up.
    if (list.status != 0) {
      (void)FL2SET(i, list.text);
      continue;
    }
    const int entry = services.value_index ? services.value_index(FORMID(), i) : 0;
    // When neither the entry nor the value can be positioned, the text in the window is checked
    // and kept only if it is valid for the field.
    if (FL2PSC(entry, i, field_value(form, i)) != 0) {
      std::string text(1024, ' ');
      int length = 0;
      (void)window::GETFIELDVALUE(FORMID(), i, text, length);
      text.resize(static_cast<std::size_t>(std::clamp(length, 0, 1024)));
      const FieldCheck check = FLDVLD(form, i, text);
      if (check.status == FieldCheck::ok) (void)FL2SET(i, check.text);
    }
  }
}

}  // namespace

// Brings a shown form up to date with the variables. Any id that is not a form in use is ignored.
void SM2SYN(int id) {
  trace(Module::menus, "fm2syn");
  if (kind_of_menu(id) != MenuKind::form || FMUSED(InUse::ask, id) != 1) return;
  FMLOAD(id);
  FORMID() = id;
  const auto& services = interpreter_services();
  if (services.set_thread_menu) services.set_thread_menu(id);
  FL2KSL();
  FLDINI(false);
  FormBlock form = working_form_block();
  // Values go before lists, because a list is positioned by the value of its field.
  refresh_values(form);
  refresh_scroll_lists(form);
  // The form names a variable, and the message shown is that variable's value.
  const std::string message(trim_right(form.message_variable()));
  if (!message.empty()) FL2MSG(KSLGVR(message));
  // Saved before SYNCFORM, so the stored form already holds the refreshed values when the window
  // is synchronised.
  FMSAVE(id);
  window::SYNCFORM(id);
  trace(Module::menus, "fm2syn - done");
}

}  // namespace zor::ksl
