#include <algorithm>
#include <charconv>
#include <optional>

#include "ksl/menus/form_fields.h"
#include "ksl/menus/form_reader.h"
#include "ksl/state/search_path.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t name_width = 32;
constexpr int most_choices = static_cast<int>(form_block::most_fields);
constexpr int scrolled_rows = 5;
constexpr std::size_t slider_margin = 9;

constexpr std::array value_types{"INTEGER", "REAL", "DATE", "CHARACTER", "LOGICAL", "XY"};
constexpr std::array choice_sources{"CHOICE", "ITEM",     "UNIQUE",    "COVERAGE",  "TIN",
                                    "FILE",   "LIBRARY",  "SYMBOL",    "GRID",      "STACK",
                                    "IMAGE",  "DATABASE", "DEFLAYERS", "DATALAYER", "LAYERCOLS"};
constexpr int integer_type = 1;
constexpr int real_type = 2;

std::int32_t new_text(std::string_view text) { return static_cast<std::int32_t>(strnew(text)); }

/// The options of field definitions; each kind takes those of its own list.
enum class Option {
  required,
  initial,
  query,
  help,
  returns,
  keep,
  next,
  size,
  star,
  hash,
  range,
  type_in,
  scroll,
  error,
  no_echo,
  rows,
  cancel,
  icon,
  step,
  single,
  pairs,
};

struct OptionName {
  std::string_view word;
  Option option;
};

using enum Option;
constexpr auto input_options = std::to_array<OptionName>({
    {"REQUIRED", required},
    {"INITIAL", initial},
    {"QUERY", query},
    {"HELP", help},
    {"RETURN", returns},
    {"KEEP", keep},
    {"NEXT", next},
    {"SIZE", size},
    {"*", star},
    {"#", hash},
    {"RANGE", range},
    {"TYPEIN", type_in},
    {"SCROLL", scroll},
    {"ERROR", error},
    {"NOECHO", no_echo},
    {"ROWS", rows},
});
// INITIAL is listed for buttons but is no option of theirs: it is taken as the label.
constexpr auto button_options = std::to_array<OptionName>({
    {"KEEP", keep},
    {"CANCEL", cancel},
    {"RETURN", returns},
    {"HELP", help},
    {"NEXT", next},
    {"ICON", icon},
    {"INITIAL", initial},
    {"QUERY", query},
    {"ROWS", rows},
});
constexpr auto set_button_options = std::to_array<OptionName>({
    {"HELP", help},
    {"NEXT", next},
    {"ICON", icon},
    {"QUERY", query},
    {"ROWS", rows},
});
constexpr auto slider_options = std::to_array<OptionName>({
    {"HELP", help},
    {"KEEP", keep},
    {"NEXT", next},
    {"QUERY", query},
    {"INITIAL", initial},
    {"RETURN", returns},
    {"STEP", step},
    {"TYPEIN", type_in},
});
constexpr auto choice_options = std::to_array<OptionName>({
    {"KEEP", keep},
    {"RETURN", returns},
    {"HELP", help},
    {"NEXT", next},
    {"INITIAL", initial},
    {"QUERY", query},
    {"SINGLE", single},
    {"PAIRS", pairs},
});
constexpr auto check_box_options = std::to_array<OptionName>({
    {"KEEP", keep},
    {"RETURN", returns},
    {"HELP", help},
    {"NEXT", next},
    {"INITIAL", initial},
    {"QUERY", query},
    {"CANCEL", cancel},
});

template <std::size_t N>
std::optional<Option> find_option(std::string_view word, const std::array<OptionName, N>& list) {
  const int entry = FNDLST(word, list, &OptionName::word);
  if (entry < 1) return std::nullopt;
  return list[static_cast<std::size_t>(entry) - 1].option;
}

/// Reads a definition line token by token, into its field.
class Definition {
 public:
  explicit Definition(FieldLine& line) : line_(line), form_(line.form), n_(line.field) {
    flags() = 0;
  }

  std::int32_t& at(FieldWord word) { return form_.at(word, n_); }
  std::int32_t& flags() { return at(FieldWord::flags); }
  void set(int flag, bool on = true) { FLDFLG(flag, on, flags()); }
  [[nodiscard]] bool has(int flag) { return FLDQFL(flag, flags()); }

  [[nodiscard]] std::size_t count() const { return line_.tokens.size(); }
  [[nodiscard]] std::string_view token(std::size_t t) const { return line_.tokens[t].text; }
  [[nodiscard]] int number() const { return line_.line_number; }
  [[nodiscard]] std::string_view rest_from(std::size_t t) const { return line_.rest_from(t); }

  void set_variable(std::size_t t) { form_.set_name(FieldName::variable, n_, upper(token(t))); }
  void set_name(FieldName which, std::string_view name) { form_.set_name(which, n_, name); }
  void set_real(FieldReal which, double value) { form_.set_real(which, n_, value); }
  [[nodiscard]] double real(FieldReal which) const { return form_.real(which, n_); }
  FormBlock& form() { return form_; }

  /// The argument after option token `t`: its index, or nothing when the line ends (9006).
  std::optional<std::size_t> argument(std::size_t& t) {
    if (t + 1 >= count()) {
      code_ = FMRERR(9006, number());
      return std::nullopt;
    }
    return ++t;
  }

  /// A text option's argument, unquoted, into a handle; with its flag when it has one.
  bool take_text(std::size_t& t, FieldWord word, int flag = 0) {
    const auto a = argument(t);
    if (!a) return false;
    at(word) = new_text(CHRUNQ(token(*a)));
    if (flag != 0) set(flag);
    return true;
  }

  bool take_next(std::size_t& t) {
    const auto a = argument(t);
    if (!a) return false;
    if (!token(*a).starts_with('%')) return fail(9028, number());
    set_name(FieldName::next_name, upper(token(*a).substr(1, name_width)));
    return true;
  }

  bool take_rows(std::size_t& t, int& rows) {
    const auto a = argument(t);
    if (!a) return false;
    const auto value = DECINT(token(*a));
    if (!value || *value < 1) return fail(9026, token(*a), number());
    rows = *value;
    return true;
  }

  bool take_icon(std::size_t& t) {
    const auto a = argument(t);
    if (!a) return false;
    const std::string path = SRCFND(token(*a), SearchKind::icon);
    if (path.empty()) return fail(9039, token(*a), number());
    at(FieldWord::icon) = new_text(path);
    return true;
  }

  /// A yes-or-no argument, which sets or clears `flag`; `code` when it is neither.
  bool take_yes_no(std::size_t& t, int flag, int code) {
    const auto a = argument(t);
    if (!a) return false;
    const int answer = FNDLST(token(*a), {"NO", "YES"});
    if (answer < 1) return fail(code, number());
    set(flag, answer == 2);
    return true;
  }

  bool take_width(std::size_t t) {
    const auto width = DECINT(token(t));
    if (!width) return fail(9005, number());
    at(FieldWord::width) = *width;
    return true;
  }

  /// Reads the low and high limits of tokens `low` and `high` as `type` says, in order.
  bool take_limits(std::size_t low, std::size_t high, int type) {
    const auto read = [&](std::size_t t) -> std::optional<double> {
      if (type == integer_type) {
        const auto value = DECINT(token(t));
        return value ? std::optional<double>(*value) : std::nullopt;
      }
      return DECSTR(token(t));
    };
    const auto a = read(low);
    if (!a) return fail(9030, token(low), number());
    const auto b = read(high);
    if (!b) return fail(9031, token(high), number());
    set(field_flag::range);
    set_real(FieldReal::low, std::min(*a, *b));
    set_real(FieldReal::high, std::max(*a, *b));
    return true;
  }

  /// Reads an option that means the same to every kind, with its argument.
  bool take(Option option, std::size_t& t) {
    switch (option) {
      case required: set(field_flag::required); return true;
      case initial: return take_text(t, FieldWord::initial, field_flag::initial);
      case query: return take_text(t, FieldWord::query, field_flag::query);
      case help: return take_text(t, FieldWord::help, field_flag::help);
      case returns: return take_text(t, FieldWord::returns, field_flag::returns);
      case keep: set(field_flag::keep); return true;
      case next: return take_next(t);
      case star: set(field_flag::star); return true;
      case hash: set(field_flag::hash); return true;
      case type_in: return take_yes_no(t, field_flag::type_in, 9024);
      case scroll: return take_yes_no(t, field_flag::scroll, 9025);
      case error: return take_text(t, FieldWord::error);
      case no_echo: set(field_flag::no_echo); return true;
      case cancel: set(field_flag::cancel); return true;
      case icon: return take_icon(t);
      case rows: {
        int count = 0;
        if (!take_rows(t, count)) return false;
        at(FieldWord::rows) = count;
        return true;
      }
      default: return true;
    }
  }

  template <class... Values>
  bool fail(int code, const Values&... values) {
    code_ = FMRERR(code, values...);
    return false;
  }

  [[nodiscard]] int code() const { return code_; }

  /// A label token: its text and width, the quotes of a quoted one not counted.
  [[nodiscard]] std::pair<std::string, std::size_t> label(std::size_t t) const {
    const std::string_view word = token(t);
    if (!word.starts_with('\'')) return {std::string(word), word.size()};
    const std::size_t width = word.size() >= 2 ? word.size() - 2 : 0;
    std::string text = CHRUNQ(word);
    if (text.size() > width) text.resize(width);
    return {text, width};
  }

 private:
  FieldLine& line_;
  FormBlock& form_;
  int n_;
  int code_ = 0;
};

int options_end(Definition& field) { return field.fail(9006, field.number()), field.code(); }

}  // namespace

int FMRDSP(FieldLine& line) {
  Definition field(line);
  field.at(FieldWord::kind) = field_kind::display;
  field.at(FieldWord::text) = new_text("");
  field.set_variable(2);
  if (!field.take_width(3)) return field.code();
  if (field.count() == 4) return 0;
  const int option = FNDLST(field.token(4), {"VALUE", "ICON", "SYMBOL"});
  if (option < 1) return FMRERR(9043, field.number());
  if (option < 3) {
    if (field.count() != 5) return FMRERR(9003, field.number());
    if (option == 2) {
      field.set(field_flag::icon);
      field.at(FieldWord::icon) = new_text("");
    }
    return 0;
  }
  if (field.count() == 5) return FMRERR(9046, field.number());
  if (field.count() != 6 && field.count() != 8) return FMRERR(9003, field.number());
  field.at(FieldWord::source) = new_text(field.token(5));
  field.set(field_flag::symbol);
  field.at(FieldWord::value_type) = real_type;
  field.at(FieldWord::list_source) = new_text(" ");
  field.at(FieldWord::list_date) = 0;
  if (field.count() == 8) {
    if (FNDLST(field.token(6), {"ROWS"}) != 1) return FMRERR(9050, field.number());
    const auto rows = DECINT(field.token(7));
    if (!rows || *rows < 1) return FMRERR(9026, field.token(7), field.number());
    field.at(FieldWord::rows) = *rows;
  }
  return 0;
}

namespace {

/// Starts a field of `kind` with empty text, whose value goes to the variable at token 2.
void start_valued_field(Definition& field, int kind) {
  field.at(FieldWord::kind) = kind;
  field.set_variable(2);
  field.at(FieldWord::text) = new_text("");
}

/// The tokens of an input line that bound its range.
struct RangeTokens {
  std::size_t low = 0;
  std::size_t high = 0;
};

/// The options of an input line from token `t` on, which is left at the first token that is
/// none.
int take_input_options(Definition& field, std::size_t& t, RangeTokens& range_tokens) {
  for (; t < field.count(); ++t) {
    const auto option = find_option(field.token(t), input_options);
    if (!option) break;
    if (*option == size) {
      const auto a = field.argument(t);
      if (!a) return field.code();
      const auto value = DECINT(field.token(*a));
      if (!value) return FMRERR(9010, field.number());
      field.at(FieldWord::size) = *value;
    } else if (*option == range) {
      if (!field.argument(t) || !field.argument(t)) return field.code();
      range_tokens = {t - 1, t};
      field.set(field_flag::range);
    } else if (!field.take(*option, t)) {
      return field.code();
    }
  }
  return 0;
}

/// The value type of an input line at token `t`: positive for a type of value, negative for a
/// source of choices.
int take_input_type(Definition& field, std::size_t t, int& type) {
  std::string_view type_word = field.token(t);
  if (type_word.starts_with('*') || type_word.starts_with('#')) {
    field.set(type_word.front() == '*' ? field_flag::star : field_flag::hash);
    type_word.remove_prefix(1);
  }
  if (type_word.empty()) return FMRERR(9007, field.number());
  type = FNDLST(type_word, value_types);
  if (type < 1) {
    const int source = FNDLST(type_word, choice_sources);
    if (source < 1) return FMRERR(9007, field.number());
    type = -source;
  }
  field.at(FieldWord::value_type) = type;
  return 0;
}

/// The limits of an input line with a range, which only numbers may have.
int take_input_range(Definition& field, RangeTokens range_tokens, int type) {
  if (type != integer_type && type != real_type) {
    const std::string_view keyword = type > 0 ? value_types[static_cast<std::size_t>(type) - 1]
                                              : choice_sources[static_cast<std::size_t>(-type) - 1];
    return FMRERR(9029, keyword, field.number());
  }
  if (!field.take_limits(range_tokens.low, range_tokens.high, type)) return field.code();
  return 0;
}

}  // namespace

int FMRINP(FieldLine& line) {
  Definition field(line);
  start_valued_field(field, field_kind::input);
  field.at(FieldWord::rows) = 0;
  for (std::size_t t = 0; t + 1 < field.count(); ++t) {
    if (field.token(t) == "-VAR" || field.token(t) == "-var") {
      field.set_name(FieldName::second_variable, upper(field.token(t + 1)));
    }
  }
  if (!field.take_width(3)) return field.code();
  RangeTokens range_tokens;
  std::size_t t = 4;
  if (const int code = take_input_options(field, t, range_tokens); code != 0) return code;
  if (t >= field.count()) return options_end(field);

  int type = 0;
  if (const int code = take_input_type(field, t, type); code != 0) return code;
  if (type > 0 && field.has(field_flag::scroll)) return FMRERR(9008, field.number());
  if (type > 0 && t + 1 < field.count()) return FMRERR(9004, field.number());
  if (type < 0 && t + 1 < field.count()) {
    field.at(FieldWord::source) = new_text(field.rest_from(t + 1));
  }
  if (field.has(field_flag::range)) {
    if (const int code = take_input_range(field, range_tokens, type); code != 0) return code;
  }
  if (field.has(field_flag::scroll)) {
    if (FormBlock::text(field.at(FieldWord::source)).find('%') != std::string::npos) {
      field.set(field_flag::substituted);
    }
    field.at(FieldWord::list_source) = new_text(" ");
    field.at(FieldWord::list_date) = 0;
  }
  if (!field.has(field_flag::type_in) && !field.has(field_flag::scroll)) {
    field.set(field_flag::type_in);
  }
  const std::int32_t given_rows = field.at(FieldWord::rows);
  field.at(FieldWord::rows) =
      field.has(field_flag::scroll) ? (given_rows > 0 ? given_rows : scrolled_rows) : 1;
  return 0;
}

namespace {

/// The label of a button or set-button at token `t`, into the field's text and width.
void take_label(Definition& field, std::size_t t) {
  const auto [text, width] = field.label(t);
  field.at(FieldWord::text) = new_text(std::string_view(text).substr(0, width));
  field.at(FieldWord::width) = static_cast<std::int32_t>(width);
}

}  // namespace

int FMRBUT(FieldLine& line) {
  Definition field(line);
  if (field.count() <= 3) return FMRERR(9006, field.number());
  field.at(FieldWord::kind) = field_kind::button;
  std::size_t t = 2;
  for (; t < field.count(); ++t) {
    const auto option = find_option(field.token(t), button_options);
    if (!option || *option == initial) break;
    // A button hands back its action, so its RETURN is a mark that takes no text.
    if (*option == returns) {
      field.set(field_flag::returns);
    } else if (!field.take(*option, t)) {
      return field.code();
    }
  }
  if (t + 1 >= field.count()) return options_end(field);
  take_label(field, t);
  field.at(FieldWord::initial) = new_text(field.rest_from(t + 1));
  return 0;
}

int FMRSBT(FieldLine& line) {
  Definition field(line);
  if (field.count() <= 3) return FMRERR(9006, field.number());
  field.at(FieldWord::kind) = field_kind::set_button;
  std::size_t t = 2;
  for (; t < field.count(); ++t) {
    const auto option = find_option(field.token(t), set_button_options);
    if (!option) break;
    if (!field.take(*option, t)) return field.code();
  }
  if (t + 2 >= field.count()) return options_end(field);
  take_label(field, t);
  field.set_variable(t + 1);
  field.at(FieldWord::initial) = new_text(field.rest_from(t + 2));
  return 0;
}

namespace {

/// The step of a slider: that at `step_token`, read as the slider's type, else 1.
int take_slider_step(Definition& field, std::optional<std::size_t> step_token, int type) {
  if (!step_token) {
    field.set_real(FieldReal::step, 1.0);
    return 0;
  }
  field.set(field_flag::step);
  const std::string_view word = field.token(*step_token);
  const auto value = type == integer_type
                         ? (DECINT(word) ? std::optional<double>(*DECINT(word)) : std::nullopt)
                         : DECSTR(word);
  if (!value) return FMRERR(9032, word, field.number());
  field.set_real(FieldReal::step, *value);
  return 0;
}

}  // namespace

int FMRSLD(FieldLine& line) {
  Definition field(line);
  start_valued_field(field, field_kind::slider);
  field.set(field_flag::type_in);
  if (!field.take_width(3)) return field.code();
  std::optional<std::size_t> step_token;
  std::size_t t = 4;
  for (; t < field.count(); ++t) {
    const auto option = find_option(field.token(t), slider_options);
    if (!option) break;
    if (*option == step) {
      step_token = field.argument(t);
      if (!step_token) return field.code();
    } else if (!field.take(*option, t)) {
      return field.code();
    }
  }
  if (t >= field.count()) return options_end(field);
  const int type = FNDLST(field.token(t), {"INTEGER", "REAL"});
  if (type < 1) return FMRERR(9007, field.number());
  field.at(FieldWord::value_type) = type;
  if (t + 3 < field.count()) return FMRERR(9033, field.number());
  if (t + 3 > field.count()) return options_end(field);
  if (!field.take_limits(t + 1, t + 2, type)) return field.code();

  field.at(FieldWord::choice_count) = 0;
  if (const int code = take_slider_step(field, step_token, type); code != 0) return code;
  if (type == real_type) {
    const std::string text = CHRDBL(field.real(FieldReal::step));
    const auto point = text.find('.');
    field.at(FieldWord::choice_count) =
        point == std::string::npos ? 0 : static_cast<std::int32_t>(text.size() - point - 1);
  }
  if (!field.has(field_flag::initial)) {
    const int decimals = type == integer_type ? 0 : message_decimals();
    strset(static_cast<StringHandle>(field.at(FieldWord::text)),
           CHRNUM(field.real(FieldReal::low), decimals));
  }
  const std::size_t least = field.token(t + 1).size() + field.token(t + 2).size() + slider_margin;
  if (static_cast<std::size_t>(std::max(field.at(FieldWord::width), 0)) < least) {
    return FMRERR(9035, line.form.name(FieldName::name, line.field), field.number());
  }
  return 0;
}

int FMRCHO(FieldLine& line) {
  Definition field(line);
  field.at(FieldWord::kind) = field_kind::choice_row;
  field.set_variable(2);
  bool is_pairs = true;
  std::size_t t = 3;
  for (; t < field.count(); ++t) {
    const auto option = find_option(field.token(t), choice_options);
    if (!option) break;
    if (*option == single || *option == pairs) {
      is_pairs = *option == pairs;
    } else if (!field.take(*option, t)) {
      return field.code();
    }
  }
  const std::size_t remaining = field.count() - std::min(t, field.count());
  if (is_pairs && remaining == 1) return options_end(field);
  if (is_pairs && remaining % 2 != 0) return FMRERR(9036, field.number());
  const int choices = static_cast<int>(is_pairs ? remaining / 2 : remaining);
  FormBlock& form = field.form();
  std::int32_t& entries = form.form(FormWord::choice_count);
  if (entries + choices > most_choices) return FMRERR(9037, most_choices, field.number());
  field.at(FieldWord::first_choice) = entries + 1;
  field.at(FieldWord::choice_count) = choices;
  field.at(FieldWord::width) = -1;
  field.at(FieldWord::text) = new_text("");
  for (int k = 0; k < choices; ++k, t += is_pairs ? 2 : 1) {
    const int entry = ++entries;
    const auto [label, width] = field.label(t);
    form.choice(ChoiceWord::label, entry) = new_text(label);
    form.choice(ChoiceWord::length, entry) = static_cast<std::int32_t>(width);
    const std::string value = is_pairs ? CHRUNQ(field.token(t + 1)) : label;
    form.choice(ChoiceWord::value, entry) = new_text(trim_right(value));
    form.choice(ChoiceWord::state, entry) = 0;
    field.at(FieldWord::width) += static_cast<std::int32_t>(width) + 1;
  }
  return 0;
}

int FMRCHK(FieldLine& line) {
  Definition field(line);
  field.at(FieldWord::kind) = field_kind::check_box;
  field.at(FieldWord::width) = 3;
  field.at(FieldWord::text) = new_text("");
  field.set_variable(2);
  for (std::size_t t = 3; t < field.count(); ++t) {
    const auto option = find_option(field.token(t), check_box_options);
    if (!option || *option == cancel) return FMRERR(9047, field.token(t), field.number());
    if (*option != initial) {
      if (!field.take(*option, t)) return field.code();
      continue;
    }
    const auto a = field.argument(t);
    if (!a) return field.code();
    const std::string value = upper(CHRUNQ(field.token(*a)));
    if (value != ".TRUE." && value != ".FALSE.") {
      return FMRERR(9048, field.token(*a), field.number());
    }
    field.set(field_flag::initial);
    field.at(FieldWord::initial) = new_text(value);
  }
  return 0;
}

}  // namespace zor::ksl
