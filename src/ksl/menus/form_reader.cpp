/*
 * Reads a form file into the form's working block in one pass. A line without '%' is text, one
 * that starts with '%' is an option or the definition of a field, and the others are display lines
 * that mix text and references. A reference only reserves a named slot, and its definition must
 * come on a later line; start and next fields are kept by name until the end of the file, when the
 * fields are all known. FMREAD zeroes the block, runs the reader and, on failure, releases the
 * texts gathered. FMRBLD works on the same registry image.
 */
#include "ksl/menus/form_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ksl/menus/form_fields.h"
#include "ksl/menus/menu_bar.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/search_path.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/translation.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t line_width = 1024;
constexpr int most_fields = static_cast<int>(form_block::most_fields);
// Longer names are cut to this length both where they are referenced and where they are defined,
// so they still match.
constexpr std::size_t name_width = 32;
constexpr std::size_t most_tokens = 100;
// Limits the width given to a text field; the text itself is stored whole.
constexpr std::size_t widest_text = 128;
// Stands in the start or next field while its name waits to be found among the fields; FMREND
// reports one that is left.
constexpr std::int32_t named_later = -2;
constexpr std::int32_t unset = -99;
constexpr std::int32_t advance = -1;
constexpr std::int32_t most_listed_size = 121;

struct FormMessage {
  int code;
  std::string_view text;
};

// form_message searches this table by bisection, so a new entry has to go in at its place by
// number. The assertion below catches a wrong order but not a code entered twice.
constexpr auto messages = std::to_array<FormMessage>({
    {9001, "Field %1% has been defined before being referenced (line %2%)"},
    {9002, "Missing field type (line %1%)"},
    {9003, "Extra characters on DISPLAY field (line %1%)"},
    {9004, "Extra characters on INPUT field (line %1%)"},
    {9005, "Invalid field width (line %1%)"},
    {9006, "End of line encountered (line %1%)"},
    {9007, "Invalid input field type (line %1%)"},
    {9008, "SCROLL is not valid for this input field type (line %1%)"},
    {9009, "Attempt to redefine a field (line %1%)"},
    {9010, "Invalid size (line %1%)"},
    {9011, "Invalid field type %1% (line %2%)"},
    {9012, "Empty menu file"},
    {9013, "Field %1% has not been defined"},
    {9014, "Invalid field reference (line %1%)"},
    {9015, "Limit of %1% fields exceeded (line %2%)"},
    {9016, "Limit of %1% fields exceeded. Too many TYPEIN YES and SCROLL YES options"},
    {9017, "Limit of %1% fields exceeded because SLIDERS take up 2 fields"},
    {9018, "Invalid FORMOPT option %1% (line %2%)"},
    {9019, "Invalid NEXTFIELD option %1% (line %2%)"},
    {9020, "Invalid STARTFIELD field label %1% (line %2%)"},
    {9021, "NEXTFIELD %%1% has not been defined"},
    {9022, "STARTFIELD %%1% has not been defined"},
    {9023, "Field %1% referenced a second time (line %2%)"},
    {9024, "TYPEIN value must be YES or NO (line %1%)"},
    {9025, "SCROLL value must be YES or NO (line %1%)"},
    {9026, "Invalid number of ROWS: %1% (line %2%)"},
    {9027, "NEXT field %1% referenced by field %2% does not exist"},
    {9028, "Invalid NEXT field name (line %1%)"},
    {9029, "%1% fields cannot have range values (line %2%)"},
    {9030, "Invalid range value %1% (line %2%)"},
    {9031, "Invalid range value %1% (line %2%)"},
    {9032, "Invalid step value %1% (line %2%)"},
    {9033, "Extra characters on SLIDER field (line %1%)"},
    {9034, "Conflicting range checks exist for variable %1%"},
    {9035, "Slider field %1% width is too small (line %2%)"},
    {9036, "CHOICE field does not have final value (line %1%)"},
    {9037, "Limit of %1% choices exceeded (line %2%)"},
    {9038, "Slider field %1% width is too small"},
    {9039, "Icon file %1% not found (line %2%)"},
    {9040, "There is more than one CHOICE field that sets variable %1%"},
    {9041, "Two or more choices in field %1% set the same value"},
    {9042, "More than %1% tokens on line (line %2%)"},
    {9043, "Optional display field argument should be VALUE, ICON, or SYMBOL (line %1%)"},
    {9044, "Field %1% is based upon the variable (%2%) which it sets"},
    {9045, "SETVARIABLES not followed by RETURN or IMMEDIATE (line %1%)"},
    {9046, "Missing SYMBOL type (line %1%)"},
    {9047, "Invalid CHECKBOX option %1% (line %2%)"},
    {9048, "Invalid CHECKBOX initial value %1% (line %2%)"},
    {9050, "Invalid keyword after symbol type (line %1%)"},
    {9051, "FORMOPT MENU: menu does not exist (line %1%)"},
    {9052, "FORMOPT MENU: Invalid pulldown menu (line %1%)"},
    {9053, "No &BEGIN_MENU statement"},
    {9054, "At least one &BEGIN_BLOCK statement required"},
    {9055, "No quoted string (line %1%)"},
    {9056, "No reference found (line %1%)"},
    {9057, "Error reading menu file (line %1%)"},
});

static_assert(std::ranges::is_sorted(messages, {}, &FormMessage::code));

// Line reached by the last FMREAD. It outlives the reader because the build reports errors by line
// after the file is closed.
int last_form_line = 0;

std::span<std::int32_t> block() { return menu_registry(MenuKind::form).image(); }

std::int32_t new_text(std::string_view text) { return static_cast<std::int32_t>(strnew(text)); }

/// Splits a line as the tokenizer does, commas kept, with the columns of the tokens.
std::optional<std::vector<FormToken>> tokens_of(std::string_view line, int& code, int number) {
  // A token's column is its distance from the start of `line`, plus 1. The tokens are views into
  // the line and are good only as long as it is.
  const auto words = CHRTKN_NOCOMMA(line);
  if (!words) {
    code = FMRERR(9002, number);
    return std::nullopt;
  }
  if (words->size() > most_tokens) {
    code = FMRERR(9042, most_tokens, number);
    return std::nullopt;
  }
  std::vector<FormToken> tokens;
  for (const std::string_view word : *words)
    tokens.push_back({word, static_cast<std::size_t>(word.data() - line.data()) + 1});
  return tokens;
}

// Holds what lasts over the records of one file: the line number and the start and next names
// still to be resolved. Fields are numbered in the order in which the display lines show them.
class FormReader {
 public:
  FormReader(MenuFileId file, FormBlock& form) : file_(file), form_(form) {}

  int read() {
    for (std::string record;;) {
      switch (MNREAD(file_, line_, record, line_width)) {
        case MenuRead::record: break;
        case MenuRead::failed: return FMRERR(9002, line_);
        case MenuRead::end:
          // Names can only be checked once all lines are in, hence the call of FMREND at this
          // point.
          if (fields() == 0) return FMRERR(9012);
          form_.form(FormWord::width) = 0;
          return FMREND();
      }
      // A record takes a screen row here, even a blank one; read_line takes the row back for a
      // line that begins with '%'.
      ++form_.form(FormWord::lines);
      if (is_blank(record)) continue;
      const int code = read_line(record);
      if (code != 0) return code;
    }
  }

 private:
  int& fields() { return form_.form(FormWord::field_count); }

  int reserve_field() {
    if (fields() + 1 > most_fields) return FMRERR(9015, most_fields, line_);
    ++fields();
    return 0;
  }

  int read_line(const std::string& record) {
    if (record.find('%') == npos) {
      // The slot is reserved first because FMRBCK writes its first piece into the current last
      // field.
      if (const int code = reserve_field(); code != 0) return code;
      return FMRBCK(record, 1);
    }
    int code = 0;
    auto tokens = tokens_of(record, code, line_);
    if (!tokens) return code;
    if (tokens->empty()) return 0;
    // Only a '%' in column 1 makes an option or definition; after leading blanks it is a reference
    // on a display line.
    if (record.front() != '%') return FMRLIN(record, *tokens);
    if (tokens->size() == 1) return FMRERR(9002, line_);
    --form_.form(FormWord::lines);
    const std::string word = upper(tokens->front().text.substr(1));
    if (word == "FORMOPT") return FMROPT(*tokens);
    if (word == "FORMINIT") return FMRINI(record, *tokens);
    return define_field(record, std::move(*tokens));
  }

  /// Text fields from `text`, which starts in column `start`; the caller reserved one slot.
  int FMRBCK(std::string_view text, std::size_t start) {
    if (text.empty()) FATAL("Zero length string (FMRBCK)");
    if (is_blank(text)) FATAL("Blank string (FMRBCK)");
    bool is_recorded = false;
    for (std::size_t at = 0, segment = 0; at != npos; ++segment) {
      const auto begin = text.find_first_not_of(' ', at);
      if (begin == npos) break;
      // A piece that came out empty leaves its slot free, so the next piece takes that one instead
      // of a new one.
      if (segment > 0 && is_recorded) {
        if (fields() >= most_fields - 1) return FMRERR(9015, most_fields, line_);
        ++fields();
      }
      // The piece is substituted before it is measured, so the field's width comes from the
      // resulting text and not from what the file holds.
      const auto caret = text.find('^', begin);
      const std::string piece =
          I18NSUB(TextOwner::macros, text.substr(begin, caret == npos ? npos : caret - begin));
      is_recorded = !piece.empty();
      if (is_recorded) {
        const int n = fields();
        form_.at(FieldWord::kind, n) = field_kind::text;
        form_.at(FieldWord::row, n) = form_.form(FormWord::lines);
        // A piece behind a caret is put one column further left, as the caret is not shown:
        // "AB^CD" from column 1 gives AB at 1 and CD at 3.
        form_.at(FieldWord::column, n) =
            static_cast<std::int32_t>(start + begin) - (segment == 0 ? 0 : 1);
        form_.at(FieldWord::width, n) =
            static_cast<std::int32_t>(std::min(piece.size(), widest_text));
        form_.at(FieldWord::flags, n) = 0;
        form_.at(FieldWord::text, n) = new_text(piece);
      }
      at = caret == npos ? npos : caret + 1;
    }
    // A slot that no piece filled, after a caret that cut off only blanks or another caret, is
    // given back rather than left as a field that was never defined.
    if (!is_recorded) --fields();
    return 0;
  }

  /// The tokens of a display line, cut again before each '%' that does not begin one.
  int cut_at_references(const std::vector<FormToken>& tokens, std::vector<FormToken>& cut) {
    // From column 5, "A%X%Y" becomes A at 5, %X at 6 and %Y at 8. The search starts behind the
    // first character, so a leading '%' makes no empty piece.
    for (const FormToken& token : tokens) {
      std::size_t from = 0;
      for (auto at = token.text.find('%', 1); at != npos; at = token.text.find('%', at + 1)) {
        cut.push_back({token.text.substr(from, at - from), token.column + from});
        from = at;
      }
      cut.push_back({token.text.substr(from), token.column + from});
      if (cut.size() > most_tokens) return FMRERR(9042, most_tokens, line_);
    }
    return 0;
  }

  /// The field that a '%' token of a display line references.
  int add_referenced_field(const FormToken& token) {
    const std::string name = upper(token.text.substr(1, name_width));
    if (name.empty()) return FMRERR(9014, line_);
    // A name may be referenced once in a form, since its one slot has one place on the screen.
    for (int n = 1; n <= fields(); ++n)
      if (form_.name(FieldName::name, n) == name) return FMRERR(9023, name, line_);
    if (const int code = reserve_field(); code != 0) return code;
    const int n = fields();
    form_.set_name(FieldName::name, n, name);
    form_.at(FieldWord::row, n) = form_.form(FormWord::lines);
    form_.at(FieldWord::column, n) = static_cast<std::int32_t>(token.column);
    // define_field takes this kind as still open. The width keeps its unset mark, by which
    // check_field finds a reference without a definition.
    form_.at(FieldWord::kind, n) = field_kind::referenced;
    return 0;
  }

  /// A display line: its text and the fields it references.
  int FMRLIN(std::string_view record, const std::vector<FormToken>& tokens) {
    std::vector<FormToken> cut;
    if (const int code = cut_at_references(tokens, cut); code != 0) return code;
    // Columns of the text run being gathered, from 1; a first of 0 means that no run is open.
    std::size_t run_first = 0;
    std::size_t run_last = 0;
    // Turns the open run into text, cut from the record itself so that the blanks between its
    // words are kept. It must run before a reference is added, or the fields would be numbered out
    // of screen order. A blank run is dropped here because FMRBCK is FATAL on one.
    const auto flush_run = [&]() -> int {
      if (run_first == 0) return 0;
      const std::size_t start = std::exchange(run_first, 0);
      const std::string_view run = record.substr(start - 1, run_last - start + 1);
      if (is_blank(run)) return 0;
      if (const int code = reserve_field(); code != 0) return code;
      return FMRBCK(run, start);
    };
    // For "Name: %N  Age %A" this adds text at column 1, N at 7, text at 11 and A at 15, in that
    // order.
    for (const FormToken& token : cut) {
      if (!token.text.starts_with('%')) {
        if (run_first == 0) run_first = token.column;
        run_last = token.column + token.text.size() - 1;
        continue;
      }
      if (const int code = flush_run(); code != 0) return code;
      if (const int code = add_referenced_field(token); code != 0) return code;
    }
    return flush_run();
  }

  int FMROPT(const std::vector<FormToken>& tokens) {
    if (tokens.size() < 2) return FMRERR(9006, line_);
    // Keywords and arguments come in pairs; options before a bad pair have already taken effect.
    for (std::size_t t = 1; t < tokens.size(); t += 2) {
      const std::string_view word = tokens[t].text;
      const int option =
          FNDLST(word, {"STARTFIELD", "NEXTFIELD", "MESSAGEVARIABLE", "SETVARIABLES", "MENU"});
      if (option < 1) return FMRERR(9018, word, line_);
      if (t + 1 >= tokens.size()) return FMRERR(9006, line_);
      const std::string_view argument = tokens[t + 1].text;
      if (const int code = form_option(option, argument); code != 0) return code;
    }
    return 0;
  }

  int form_option(int option, std::string_view argument) {
    switch (option) {
      case 1:
        if (!argument.starts_with('%')) return FMRERR(9020, argument, line_);
        start_name_ = upper(argument.substr(1, name_width));
        form_.form(FormWord::start_field) = named_later;
        return 0;
      case 2:
        // SAME is stored as 0 and ADVANCE as -1, so neither can be taken for a field number.
        switch (FNDLST(argument, {"SAME", "ADVANCE"})) {
          case 1: form_.form(FormWord::next_field) = 0; return 0;
          case 2: form_.form(FormWord::next_field) = advance; return 0;
          default: break;
        }
        if (!argument.starts_with('%')) return FMRERR(9019, argument, line_);
        next_name_ = upper(argument.substr(1, name_width));
        form_.form(FormWord::next_field) = named_later;
        return 0;
      case 3: form_.set_message_variable(upper(argument)); return 0;
      case 4:
        switch (FNDLST(argument, {"RETURN", "IMMEDIATE"})) {
          case 1: form_.form(FormWord::sets_at_once) = 0; return 0;
          case 2: form_.form(FormWord::sets_at_once) = 1; return 0;
          default: return FMRERR(9045, line_);
        }
      // FMROPT has refused numbers below 1, so this is MENU, the fifth word of its list.
      default: return read_form_menu(argument);
    }
  }

  /// The block menu of `FORMOPT MENU`, read in full.
  int read_form_menu(std::string_view name) {
    MenuBar bar(form_.menu_bar());
    // A second MENU option replaces the first, whose texts are let go here.
    bar.release_texts();
    form_.form(FormWord::has_menu) = 1;
    const std::string path = SRCFND(name, SearchKind::menu);
    if (path.empty()) return FMRERR(9051, line_);
    const auto file = MNOPEN(path);
    if (!file) return FMRERR(9051, line_);
    const int type = MNVLID(*file, path, MenuType::any);
    if (type < 0) return FMRERR(9052, line_);
    if (type != static_cast<int>(MenuType::new_pulldown)) {
      MNCLOS(*file);
      return FMRERR(9052, line_);
    }
    // The menu's lines are counted apart from the form's, so messages give the line of the form
    // that named the menu.
    int menu_line = 1;
    const BlockCode code = pdblk_parse(*file, menu_line, bar);
    MNCLOS(*file);
    bar.close_cut();
    namespace pd = pulldown_block;
    form_.form(FormWord::menu_headers) = form_.menu_bar()[pd::header_count - pd::header_label];
    form_.form(FormWord::menu_choices) = form_.menu_bar()[pd::choice_count - pd::header_label];
    switch (code) {
      case BlockCode::ok:
      // Reaching a limit does not fail the form.
      case BlockCode::limit: return 0;
      case BlockCode::unreadable: return FMRERR(9057, line_);
      case BlockCode::no_begin_menu: return FMRERR(9053);
      case BlockCode::no_block: return FMRERR(9054);
      case BlockCode::no_quoted: return FMRERR(9055, line_);
      case BlockCode::no_reference: return FMRERR(9056, line_);
    }
    return 0;
  }

  int FMRINI(std::string_view record, const std::vector<FormToken>& tokens) {
    const FormToken& last = tokens.back();
    // read_line has made sure of a second token. The text runs from there to the end of the last
    // one, blanks between included: "%FORMINIT DO X" gives "DO X".
    const std::size_t from = tokens[1].column - 1;
    form_.form(FormWord::form_init) =
        new_text(record.substr(from, last.column - 1 + last.text.size() - from));
    return 0;
  }

  int define_field(std::string_view record, std::vector<FormToken> tokens) {
    const std::string name = upper(tokens.front().text.substr(1, name_width));
    int field = 0;
    for (int n = 1; n <= fields() && field == 0; ++n)
      if (form_.name(FieldName::name, n) == name) field = n;
    // A field must be referenced on an earlier display line, which gave it its row and column.
    if (field == 0) return FMRERR(9001, name, line_);
    const int kind = FNDLST(tokens[1].text, {"DISPLAY", "INPUT", "BUTTON", "SETBUTTON", "SLIDER",
                                             "CHOICE", "CHECKBOX"});
    // A check box can do with 3 tokens; the others, and an unknown type, need 4, so a short line
    // of unknown type gives 9006 and not 9011.
    const std::size_t least = kind == 7 ? 3 : 4;
    if (tokens.size() < least) return FMRERR(9006, line_);
    const std::int32_t now = form_.at(FieldWord::kind, field);
    if (now != field_kind::referenced && now != field_kind::free_slot) {
      return FMRERR(9009, line_);
    }
    FieldLine line{form_, std::move(tokens), record, line_, field};
    switch (kind) {
      case 1: return FMRDSP(line);
      case 2: return FMRINP(line);
      case 3: return FMRBUT(line);
      case 4: return FMRSBT(line);
      case 5: return FMRSLD(line);
      case 6: return FMRCHO(line);
      case 7: return FMRCHK(line);
      default: return FMRERR(9011, line.tokens[1].text, line_);
    }
  }

  int FMREND() {
    // Start and next names become numbers in this loop; one still pending after it names no field
    // that takes input.
    for (int n = 1; n <= fields(); ++n) {
      if (const int code = check_field(n); code != 0) return code;
    }
    if (form_.form(FormWord::next_field) == named_later) return FMRERR(9021, next_name_);
    if (form_.form(FormWord::start_field) == named_later) return FMRERR(9022, start_name_);
    if (form_.form(FormWord::next_field) == unset) form_.form(FormWord::next_field) = advance;
    form_.form(FormWord::repositions) = 0;
    if (form_.form(FormWord::start_field) == unset) {
      // The first field that takes input, or 1 if there is none.
      form_.form(FormWord::start_field) = FLDNXT(form_, 0, 1);
    }
    form_.form(FormWord::first_start) = 1;
    return 0;
  }

  int check_field(int n) {
    const std::int32_t kind = form_.at(FieldWord::kind, n);
    // FMRBLD runs its passes only when this is set, so a form of text alone keeps its fields as
    // read.
    if (kind != field_kind::text) form_.form(FormWord::has_fields) = 1;
    const std::string name = form_.name(FieldName::name, n);
    const bool takes_input = kind != field_kind::display && kind != field_kind::text;
    for (const auto& [mode, wanted] : {std::pair{FormWord::start_field, &start_name_},
                                       std::pair{FormWord::next_field, &next_name_}}) {
      // A display field of the wanted name does not count: the mark stays and the form ends in
      // 9021 or 9022.
      if (form_.form(mode) == named_later && takes_input && name == *wanted) form_.form(mode) = n;
    }
    if (form_.at(FieldWord::width, n) == unset) return FMRERR(9013, name);
    const std::string next = form_.name(FieldName::next_name, n);
    if (!next.empty() && !has_field_named(next)) return FMRERR(9027, next, name);
    const bool is_listed = kind == field_kind::input && form_.at(FieldWord::value_type, n) < 0;
    if (is_listed) {
      form_.at(FieldWord::size, n) = std::min(form_.at(FieldWord::size, n), most_listed_size);
    }
    // FLDQFL is FATAL on a word that was never set up, so that is tested first.
    if (form_.at(FieldWord::flags, n) != flags_unset &&
        FLDQFL(field_flag::range, form_.at(FieldWord::flags, n))) {
      if (const int code = share_range(n); code != 0) return code;
    }
    if (kind == field_kind::choice_row) {
      if (const int code = check_choice_row(n); code != 0) return code;
    }
    if (is_listed) {
      const std::string source = upper(FormBlock::text(form_.at(FieldWord::source, n)));
      const std::string variable = form_.name(FieldName::variable, n);
      // The source may not use the variable that the field sets: with X, "%X%" is refused and
      // "%XY%" is not.
      if (source.find("%" + variable + "%") != npos) return FMRERR(9044, name, variable);
    }
    return 0;
  }

  bool has_field_named(std::string_view name) {
    for (int n = 1; n <= fields(); ++n)
      if (form_.name(FieldName::name, n) == name) return true;
    return false;
  }

  // Gives one range to the input fields and sliders on the same variable. A field of range 1 to 10
  // passes it to one without a range, while one of 1 to 5 gives 9034. The step is neither compared
  // nor copied.
  int share_range(int n) {
    const std::string variable = form_.name(FieldName::variable, n);
    for (int other = 1; other <= fields(); ++other) {
      const std::int32_t kind = form_.at(FieldWord::kind, other);
      if (other == n || (kind != field_kind::input && kind != field_kind::slider) ||
          form_.name(FieldName::variable, other) != variable) {
        continue;
      }
      std::int32_t& flags = form_.at(FieldWord::flags, other);
      if (FLDQFL(field_flag::range, flags)) {
        if (form_.real(FieldReal::low, other) != form_.real(FieldReal::low, n) ||
            form_.real(FieldReal::high, other) != form_.real(FieldReal::high, n)) {
          return FMRERR(9034, variable);
        }
        continue;
      }
      FLDFLG(field_flag::range, true, flags);
      form_.set_real(FieldReal::low, other, form_.real(FieldReal::low, n));
      form_.set_real(FieldReal::high, other, form_.real(FieldReal::high, n));
    }
    return 0;
  }

  int check_choice_row(int n) {
    const std::string variable = form_.name(FieldName::variable, n);
    // Earlier rows made this comparison when it was their turn, so only later ones are left.
    for (int later = n + 1; later <= fields(); ++later) {
      if (form_.at(FieldWord::kind, later) == field_kind::choice_row &&
          form_.name(FieldName::variable, later) == variable) {
        return FMRERR(9040, variable);
      }
    }
    const int first = form_.at(FieldWord::first_choice, n);
    const int count = form_.at(FieldWord::choice_count, n);
    for (int a = first; a < first + count; ++a) {
      for (int b = a + 1; b < first + count; ++b) {
        // Padding both to the same width keeps trailing blanks from mattering, so "A" and "A "
        // count as equal.
        if (padded(FormBlock::text(form_.choice(ChoiceWord::value, a)), line_width) ==
            padded(FormBlock::text(form_.choice(ChoiceWord::value, b)), line_width)) {
          return FMRERR(9041, form_.name(FieldName::name, n));
        }
      }
    }
    return 0;
  }

  static constexpr auto npos = std::string_view::npos;

  MenuFileId file_;
  FormBlock& form_;
  int line_ = 1;

 public:
  [[nodiscard]] int line() const { return line_; }

 private:
  std::string start_name_;
  std::string next_name_;
};

/// Releases every text of the working block, each once.
void release_form_texts(FormBlock& form) {
  // Words are zeroed as they are gathered and duplicates dropped, so that a handle held by two
  // words is released once. The loop covers the whole block and not just the counted fields, as
  // choice entries can outnumber them.
  std::vector<std::int32_t> texts;
  for (int n = 1; n <= most_fields; ++n) {
    for (int word = static_cast<int>(FieldWord::text);
         word <= static_cast<int>(FieldWord::list_source); ++word) {
      texts.push_back(std::exchange(form.at(static_cast<FieldWord>(word), n), 0));
    }
    texts.push_back(std::exchange(form.choice(ChoiceWord::label, n), 0));
    texts.push_back(std::exchange(form.choice(ChoiceWord::value, n), 0));
  }
  texts.push_back(std::exchange(form.form(FormWord::form_init), 0));
  std::ranges::sort(texts);
  const auto [first, last] = std::ranges::unique(texts);
  texts.erase(first, last);
  for (const std::int32_t value : texts) {
    const auto handle = static_cast<StringHandle>(value);
    if (value > 0 && is_allocated(handle)) strrel(handle);
  }
  MenuBar(form.menu_bar()).release_texts();
}

}  // namespace

std::string_view FieldLine::rest_from(std::size_t first) const {
  if (first >= tokens.size()) return {};
  const FormToken& last = tokens.back();
  const std::size_t from = tokens[first].column - 1;
  return line.substr(from, last.column - 1 + last.text.size() - from);
}

int form_file_lines() { return last_form_line; }

std::string_view form_message(int code) {
  // lower_bound gives the first code not below the one asked for, so equality has to be tested:
  // 9049, which the table lacks, finds 9050 and gives an empty text.
  const auto found = std::ranges::lower_bound(messages, code, {}, &FormMessage::code);
  return found != messages.end() && found->code == code ? found->text : std::string_view();
}

int FMREAD(MenuFileId file) {
  MenuRegistry& forms = menu_registry(MenuKind::form);
  // Handles in the block are zeroed here without being released, so texts that it still owns have
  // to go through release_form_block first.
  std::ranges::fill(forms.image(), 0);
  forms.forget_current();
  FormBlock form(block());
  FLDCLR(form, FormPart::whole_form, 1, most_fields);
  form.form(FormWord::has_menu) = 0;
  FormReader reader(file, form);
  const int code = reader.read();
  // Set before the result is looked at, so the line is known after a failure too.
  last_form_line = reader.line();
  MNCLOS(file);
  if (code == 0) return 0;
  release_form_texts(form);
  // A failure comes back as -1, whatever code the reader gave.
  return -1;
}

// Gives up the texts of a form held in the block. The words are zeroed on the way, so a second
// call finds no field text to release.
void release_form_block() {
  FormBlock form(block());
  release_form_texts(form);
}

void FMFREE(int record) { menu_registry(MenuKind::form).free_record(record); }

}  // namespace zor::ksl
