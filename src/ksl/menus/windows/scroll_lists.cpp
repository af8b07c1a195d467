/*
 * Fills the scroll lists and popups of form fields from their source lines and rebuilds a list
 * only when its source changed. FL2SCR leads: FL2QCH compares the substituted line and its date
 * with those stored in the form block, FL2GSL or FL2GSY builds, and the result goes to the window
 * field. FL2SSC repeats this for lists that depend on one variable, while FL2POP runs a chooser
 * and FL2HLP words a field's help or error. They work on the form in the working block, which
 * FORMID() must name, and share the interpreter's single choice list.
 */
#include "ksl/menus/windows/scroll_lists.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "ksl/menus/field_checks.h"
#include "ksl/menus/field_substitution.h"
#include "ksl/menus/windows/field_values.h"
#include "ksl/menus/windows/form_manager.h"
#include "ksl/menus/windows/interpreter_services.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"
#include "window/form_api/fields.h"
#include "window/form_api/ready_windows.h"

namespace zor::ksl {
namespace {

namespace flag = field_flag;

// One row per choice source. `source` is the field's value type, `keyword` is what the `choose`
// service receives, and an empty `retrieving` means no progress text is shown.
struct SourceTexts {
  int source;
  std::string_view keyword;
  std::string_view retrieving;
  std::string_view invalid;
};

/// The choice sources, their keywords, the text shown while a popup gathers its entries, and the
/// error text of an input that takes its value from them.
constexpr auto sources = std::to_array<SourceTexts>({
    {-1, "CHOICE", "", "Invalid choice"},
    {-2, "ITEM", "Retrieving item names...", "Invalid item name"},
    {-3, "UNIQUE", "Retrieving item values...", "Invalid item value"},
    {-4, "COVERAGE", "Retrieving coverages...", "Invalid coverage name"},
    {-5, "TIN", "Retrieving tins...", "Invalid tin name"},
    {-6, "FILE", "Retrieving files...", "Invalid file name"},
    {-7, "LIBRARY", "Retrieving library data...", "Invalid library object"},
    {-8, "SYMBOL", "Retrieving symbols...", "Invalid symbol number"},
    {-9, "GRID", "Retrieving grids...", "Invalid grid"},
    {-10, "STACK", "Retrieving grids...", "Invalid grid stack"},
    {-11, "IMAGE", "Retrieving images...", "Invalid image"},
    {-12, "DATABASE", "Retrieving Quillary database data...", "Invalid database object"},
    {-13, "DEFLAYERS", "Retrieving defined layers...", "Invalid defined layer"},
    {-14, "DATALAYER", "Retrieving data layers...", "Invalid data layer"},
    {-15, "LAYERCOLS", "Retrieving layer columns...", "Invalid layer column"},
});

// Type -88 is looked up as -8, so it shares the SYMBOL row. A type without a row gives null, which
// callers must test.
const SourceTexts* source_of(int value_type) {
  if (value_type == -88) value_type = -8;
  const auto* found = std::ranges::find(sources, value_type, &SourceTexts::source);
  return found == sources.end() ? nullptr : found;
}

// Indexed by value type less 1: type 1 is "Integer field" and type 6 "XY field".
constexpr auto typed_texts = std::to_array<std::string_view>(
    {"Integer field", "Real number field", "Date field", "Character string field",
     "YES, NO, OKAY or QUIT", "XY field"});

/// The value types of a field that shows symbols: a list of them, or one drawn.
constexpr int symbol_list = -8;
// The same number stands for a real number in typed_texts; FL2HLP reads that table for input
// fields alone.
constexpr int symbol_display = 2;

int value_type_of(FormBlock& form, int field) { return form.at(FieldWord::value_type, field); }

std::string source_line(FormBlock& form, int field) {
  return field_text(form, FieldWord::source, field);
}

// Rewrites the string already held when the handle is live, so repeated rebuilds do not allocate a
// new one each time. Otherwise it allocates one and stores the handle through the reference,
// straight into the form block.
void set_handle(std::int32_t& handle, std::string_view text) {
  if (handle > 0 && is_allocated(static_cast<StringHandle>(handle))) {
    strset(static_cast<StringHandle>(handle), text);
  } else {
    handle = static_cast<std::int32_t>(strnew(text));
  }
}

int choice_count() {
  const auto& services = interpreter_services();
  return services.choices ? static_cast<int>(services.choices().size()) : 0;
}

// Returned as a copy, so the text outlives a later clearing of the choice list.
std::string first_choice() {
  const auto& services = interpreter_services();
  if (!services.choices || services.choices().empty()) return {};
  return services.choices().front();
}

/// The last of the messages held while a list was built: the one that says why it failed.
std::string_view last_message() {
  // Held text of two lines, "A" and "B", gives "B"; text without a line break is returned whole.
  const std::string_view held = trim_right(MESLST());
  const std::size_t end = held.rfind('\n');
  return end == std::string_view::npos ? held : held.substr(end + 1);
}

}  // namespace

// Tells whether a field's list must be rebuilt. The cheap comparison of lines comes first, and the
// source's date is read only when the lines agree and a date was stored.
bool FL2QCH(int field) {
  FormBlock form = working_form_block();
  trace(Module::menus, "fl2qch - field %1%, var %2%", field,
        trim_right(form.name(FieldName::variable, field)));
  const std::string source = source_line(form, field);
  const std::int32_t date = form.at(FieldWord::list_date, field);
  const std::string cached = field_text(form, FieldWord::list_source, field);
  trace(Module::menus, "old date %1%, line %2%", date, trim_right(cached));
  bool update = true;
  if (is_blank(source)) {
    // With no source line there is nothing to compare, so the list is rebuilt for as long as no
    // date is stored.
    update = date == 0;
  } else {
    const SubstitutedSource line = FLDSUB(field, source);
    // A line that cannot be substituted counts as changed, which lets the build run and report the
    // reason.
    if (line.status != 0) return true;
    update = trim_right(line.text) != trim_right(cached);
    // A stored date of 0 means the list has no date to check, so an equal line is enough to keep
    // it.
    if (!update && date != 0) {
      const auto& services = interpreter_services();
      const auto now = services.source_date
                           ? services.source_date(value_type_of(form, field), line.text)
                           : std::nullopt;
      // When the date cannot be read, the present list is kept instead of being replaced by a
      // failed build.
      if (!now) return false;
      trace(Module::menus, "new date %1%, line %2%", *now, trim_right(line.text));
      // Any difference counts, not just a newer date: with 100 stored, both 99 and 101 cause a
      // rebuild.
      update = *now != date;
    }
  }
  trace(Module::menus, "fl2qch - update? %1%", logical_text(update));
  return update;
}

// Builds the choice list of a field and records what it was built from. Returns 0 when built, even
// if cut short, and -1 otherwise. The choice list is not emptied here; FL2SCR does that first.
int FL2GSL(int field) {
  trace(Module::menus, "fl2gsl - field %1%", field);
  // Messages are held while the list is built; show_blank_list later picks the last one as the
  // reason.
  const ScopedMessageMode held(MessageMode::held);
  FormBlock form = working_form_block();
  int status = -1;
  SourceList built;
  const SubstitutedSource line = FLDSUB(field, source_line(form, field));
  // A positive status is the number of the field whose variable has no value yet, which is how the
  // message can name that variable.
  if (line.status > 0) {
    NONFTL("Variable %1% must be defined first",
           trim_right(form.name(FieldName::variable, line.status)));
  } else if (line.status == 0) {
    const int source = value_type_of(form, field);
    if (!source_of(source)) {
      MESRTN("FL2GSL");
      FATAL("Bad FLDTY2");
    }
    const auto& services = interpreter_services();
    // Without a builder, -2 falls in neither branch below: the result is -1 and no message is
    // added.
    built = services.build_list ? services.build_list(source, line.text, FORMID(), field)
                                : SourceList{.status = -2};
    if (built.status == -1) {
      NONFTL("Field %1% is incorrectly defined", trim_right(form.name(FieldName::name, field)));
    } else if (built.status == 0 || built.status == -11) {
      status = 0;
    }
  }
  // A reference into the form block, so set_handle updates the stored word itself.
  std::int32_t& cached = form.at(FieldWord::list_source, field);
  if (status == 0) {
    set_handle(cached, line.text);
    form.at(FieldWord::list_date, field) = built.date;
  } else {
    // Wiping the stored line and date makes the next FL2QCH see a change, so a failed build is
    // tried again.
    set_handle(cached, " ");
    form.at(FieldWord::list_date, field) = 0;
  }
  trace(Module::menus, "stored date %1%", form.at(FieldWord::list_date, field));
  trace(Module::menus, "fl2gsl - status is %1%", status);
  return status;
}

// The counterpart of FL2GSL for symbols: it returns what to show and leaves the choice list alone.
// On failure the stored line and date stay as they were.
std::optional<SymbolSource> FL2GSY(int field) {
  trace(Module::menus, "fl2gsy - field %1%", field);
  const ScopedMessageMode held(MessageMode::held);
  FormBlock form = working_form_block();
  std::optional<SymbolSource> symbols;
  const SubstitutedSource line = FLDSUB(field, source_line(form, field));
  if (line.status > 0) {
    NONFTL("Variable %1% must be defined first",
           trim_right(form.name(FieldName::variable, line.status)));
  } else if (line.status < 0) {
    NONFTL("Invalid symbol specification");
  } else {
    const int source = value_type_of(form, field);
    // Both the list type and the drawn type are accepted, though FL2SCR calls this for lists
    // alone.
    if (source != symbol_list && source != symbol_display) {
      MESRTN("FL2GSY");
      FATAL("Bad FLDTY2");
    }
    const auto& services = interpreter_services();
    if (services.symbol_source) symbols = services.symbol_source(line.text);
    if (!symbols) {
      NONFTL("Field %1% is incorrectly defined", trim_right(form.name(FieldName::name, field)));
    } else {
      set_handle(form.at(FieldWord::list_source, field), line.text);
      // Date 0 makes FL2QCH compare symbol lines by text alone, without asking for a source date.
      form.at(FieldWord::list_date, field) = 0;
      trace(Module::menus, "stored date 0");
      trace(Module::menus, "complex string %1%", trim_right(line.text));
    }
  }
  trace(Module::menus, "fl2gsy - status is %1%", symbols ? 0 : -1);
  return symbols;
}

namespace {

/// A list that needs no rebuilding: the text its field shows.
ScrollList unchanged_list(int field) {
  // The field's text is read into a fixed buffer of 1024 characters, and the clamp keeps the
  // reported length inside it.
  std::string text(1024, ' ');
  int length = 0;
  (void)window::GETFIELDVALUE(FORMID(), field, text, length);
  trace(Module::menus, "fl2scr - no need to update");
  return {text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 1024))), 0};
}

/// A list that could not be built shows one blank entry, never an entry of a list released before.
void show_blank_list(int field, bool shows_message) {
  // The blank has to be in the choice list when SETFIELDCHOICES is told there is one entry. The
  // list is emptied again at the end so the blank does not stay behind as a choice.
  const auto& services = interpreter_services();
  trace(Module::menus, "error updating");
  if (shows_message) FL2MSG(last_message());
  if (services.clear_choices) services.clear_choices();
  if (services.put_choice) services.put_choice(" ", 1);
  (void)window::SETFIELDCHOICES(FORMID(), field, 1);
  if (services.set_value_index) services.set_value_index(0, FORMID(), field);
  if (services.clear_choices) services.clear_choices();
}

/// The symbols of a symbol list into its field; whether the field took them.
bool show_symbols(int field, const SymbolSource& symbols) {
  trace(Module::menus, "updating symbols");
  constexpr int symbol_list_widget = 20;
  // Zero means the field took the symbols; any other result makes FL2SCR report a failed list.
  return window::SETFIELDSYMBOLS(FORMID(), field, symbol_list_widget, symbols.range, symbols.kind,
                                 symbols.option) == 0;
}

/// The choice list into its field: its first entry, and how many there are.
std::pair<std::string, int> show_choices(int field, bool shows_message) {
  const auto& services = interpreter_services();
  trace(Module::menus, "updating list");
  const int count = choice_count();
  std::string first = first_choice();
  (void)window::SETFIELDCHOICES(FORMID(), field, count);
  // Entries are set counting from 0 but read back through value_index counting from 1, so this
  // selects the first one.
  if (services.set_value_index) services.set_value_index(0, FORMID(), field);
  if (shows_message) FL2MSG(" ");
  return {std::move(first), count};
}

}  // namespace

// Returns the text to show with status 0, or a blank with -1. A list that did not change gives its
// field's present text, while a rebuilt one gives its first entry.
ScrollList FL2SCR(int field, bool shows_message) {
  trace(Module::menus, "fl2scr - field %1%", field);
  FormBlock form = working_form_block();
  const auto& services = interpreter_services();
  const bool received = services.environment_received && services.environment_received();
  // A received environment forces the rebuild without asking FL2QCH. The flag is only read here,
  // not cleared.
  if (!received && !FL2QCH(field)) return unchanged_list(field);
  if (shows_message) {
    FL2MSG("Updating scrolling list " + std::string(trim_right(form.name(FieldName::name, field))) +
           "...");
  }
  std::optional<SymbolSource> symbols;
  bool is_built = false;
  // The test is for -8 alone, so a field of type -88 goes through FL2GSL.
  if (value_type_of(form, field) == symbol_list) {
    symbols = FL2GSY(field);
    is_built = symbols.has_value();
  } else {
    // Emptied before the build, so entries of another field's list cannot mix with the new ones.
    if (services.clear_choices) services.clear_choices();
    is_built = FL2GSL(field) == 0;
  }
  ScrollList list;
  int count = 0;
  if (!is_built) {
    show_blank_list(field, shows_message);
  } else if (symbols) {
    count = show_symbols(field, *symbols) ? 1 : 0;
  } else {
    std::tie(list.text, count) = show_choices(field, shows_message);
  }
  // Covers three cases: the build failed, the field refused the symbols, or the build succeeded
  // with no entries.
  if (count == 0) list = {" ", -1};
  trace(Module::menus, "fl2scr - done, status is %1%", list.status);
  return list;
}

// Called for a field whose variable other lists may depend on: each scroll list whose source line
// refers to that variable is refreshed. A field without a variable affects nothing.
void FL2SSC(int field) {
  trace(Module::menus, "fl2ssc - field %1%", field);
  FormBlock form = working_form_block();
  const std::string variable(trim_right(form.name(FieldName::variable, field)));
  if (variable.empty()) return;
  // The percent signs keep a variable COV from matching %COVER%. The source line is put in upper
  // case but the name is not, so the name must be stored in upper case to match.
  const std::string reference = "%" + variable + "%";
  const auto& services = interpreter_services();
  for (int r = 1; r <= field_count(form); ++r) {
    if (form.at(FieldWord::kind, r) != field_kind::input || !has_flag(form, r, flag::scroll) ||
        !has_flag(form, r, flag::substituted) ||
        upper(source_line(form, r)).find(reference) == std::string::npos) {
      continue;
    }
    const ScrollList list = FL2SCR(r, true);
    if (list.status != 0) {
      (void)FL2SET(r, " ");
      continue;
    }
    const int entry = services.value_index ? services.value_index(FORMID(), r) : 0;
    // If neither the entry nor the value can be found in the list, the field takes the text FL2SCR
    // returned, in its checked form when the check accepts it.
    if (FL2PSC(entry, r, field_value(form, r)) != 0) {
      const FieldCheck check = FLDVLD(form, r, list.text);
      (void)FL2SET(r, check.status == FieldCheck::ok ? check.text : list.text);
    }
  }
  trace(Module::menus, "fl2ssc - done");
}

// Runs the chooser behind a field and hands back its text without storing it in the field. The
// answer gets status 0 only when the chooser reports a choice.
PopupAnswer FL2POP(int field) {
  trace(Module::menus, "fl2pop - field %1%", field);
  const ScopedMessageMode held(MessageMode::held);
  FormBlock form = working_form_block();
  PopupAnswer answer;
  const SubstitutedSource line = FLDSUB(field, source_line(form, field));
  // Only a negative status stops here. A positive one, an undefined variable, still reaches the
  // chooser, unlike in FL2GSL.
  if (line.status < 0) {
    FL2MSG(last_message());
  } else {
    const int source = value_type_of(form, field);
    const SourceTexts* texts = source_of(source);
    if (!texts) {
      MESRTN("FL2POP");
      FATAL("Bad FLDTY2");
    }
    window::FOCUSFIELD(FORMID(), field, 1);
    // The chooser is placed with its top left at the field's bottom left corner.
    const window::FieldPosition corner = window::GETFIELDPOS(FORMID(), field);
    const auto& services = interpreter_services();
    if (!texts->retrieving.empty()) FL2MSG(texts->retrieving);
    // The symbol chooser is a form of its own, shown through the form block.
    const int form_id = FORMID();
    // Tested on the table row and not on the field's type, so -88 is covered as well.
    const bool chooses_symbol = texts->source == symbol_list;
    if (chooses_symbol) FMSAVE(form_id);
    const FieldChoice chosen =
        services.choose ? services.choose(texts->keyword, line.text, corner.left, corner.bottom)
                        : FieldChoice{.outcome = FieldChoice::Outcome::failed};
    if (chooses_symbol) {
      FORMID() = form_id;
      FMLOAD(form_id);
    }
    // Clears the retrieving text before the outcome is handled, so that an error message written
    // below stays visible.
    FL2MSG(" ");
    switch (chosen.outcome) {
      case FieldChoice::Outcome::chosen: answer = {chosen.text, 0}; break;
      case FieldChoice::Outcome::refused: FL2MSG(last_message()); break;
      case FieldChoice::Outcome::failed: FL2MSG("Error activating popup"); break;
    }
  }
  trace(Module::menus, "fl2pop - done, status is %1%", answer.status);
  return answer;
}

// Mode 0 shows the field's help text; any other mode shows its error text, or the help text when
// no error text is stored. If that is blank, a wording is derived from the field's kind and type.
void FL2HLP(int mode, int field) {
  FormBlock form = working_form_block();
  const bool has_error = mode != 0 && form.at(FieldWord::error, field) > 0;
  const std::string text = field_text(form, has_error ? FieldWord::error : FieldWord::help, field);
  if (!is_blank(text)) {
    FL2MSG(std::string_view(text).substr(0, std::min<std::size_t>(128, text.size())));
    return;
  }
  // Kinds other than input get a fixed word and stop here, so the value type below is read for
  // inputs only.
  switch (form.at(FieldWord::kind, field)) {
    case field_kind::slider: FL2MSG("Slider"); return;
    case field_kind::choice_row: FL2MSG("Choice"); return;
    case field_kind::check_box: FL2MSG("Check box"); return;
    case field_kind::input: break;
    default: FL2MSG("Button"); return;
  }
  const int type = value_type_of(form, field);
  if (type >= 1 && type <= static_cast<int>(typed_texts.size())) {
    FL2MSG(typed_texts[static_cast<std::size_t>(type - 1)]);
  } else if (type == -88) {
    // Tested before source_of, which would treat -88 as -8 and have the source line parsed.
    FL2MSG("Invalid symbol number");
  } else if (const SourceTexts* texts = source_of(type)) {
    const SubstitutedSource line = FLDSUB(field, source_line(form, field));
    const auto& services = interpreter_services();
    // The kind word comes from the parse alone: the choice list is left as it is.
    if (line.status == 0 && services.source_kind) {
      const std::string word = services.source_kind(type, line.text);
      if (!word.empty()) {
        // A kind word of "grid" would give "Invalid grid". When the line cannot be substituted or
        // names no kind, the table's general text is used.
        FL2MSG("Invalid " + word);
        return;
      }
    }
    FL2MSG(texts->invalid);
  }
}

}  // namespace zor::ksl
