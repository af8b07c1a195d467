/*
 * Compiles the text of one usage form into parameters by recursive descent over its words, without
 * backtracking: words are consumed from the front and the last one is remembered for messages. A
 * step that finds something else throws, and compile_form turns that into two messages and an
 * empty result. Stated defaults go through decode_value, which also decodes typed command lines,
 * so both kinds of value have the same type and limits. A compiler serves one text, because the
 * finished form is moved out of it.
 */
#include <algorithm>
#include <array>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"
#include "zorlib/commands/usage_form.h"
#include "zorlib/commands/vocabulary.h"

namespace zor::commands {
namespace {

// The place of a word, counted from 1, is cast to ArgumentType, so both lists must keep the same
// order: DOUBLE is third and gives double_real, which is 3.
constexpr std::array<std::string_view, 14> type_words = {
    "INTEGER", "REAL", "DOUBLE", "STRING", "KEYWORD", "EOL",   "COVERAGE",
    "TIN",     "BOX",  "ANGLE",  "XY",     "VALUE",   "QUERY", "POLYGON"};

constexpr std::size_t quoted_word_width = 20;

struct SyntaxError {
  const char* message;
  std::string_view word;
};

// The alternative chosen for a type must be the one decode_value yields for it, since a default
// stands in the result where a typed value would.
ArgumentValue zero_of(ArgumentType type) {
  switch (type) {
    case ArgumentType::integer:
    case ArgumentType::keyword: return std::int32_t{0};
    case ArgumentType::real:
    case ArgumentType::angle: return 0.0F;
    case ArgumentType::double_real:
    case ArgumentType::value: return 0.0;
    case ArgumentType::box: return BOXEMP();
    case ArgumentType::xy: return Point{};
    case ArgumentType::polygon: return std::vector<Point>{};
    default: return std::string{};
  }
}

/// A recursive-descent parser of usage texts, which throws `SyntaxError`.
class Compiler {
 public:
  explicit Compiler(Words words) : words_(words) {}

  UsageForm compile() {
    if (accept("(")) form_.key = code_in_parentheses();
    while (!words_.empty()) {
      if (accept("]")) return close_group();
      // A group opens only ahead of an argument, which is read at once; "[ ]" therefore fails, and
      // the group of a finished form is never empty.
      if (accept("[")) open_group();
      form_.parameters.push_back(parameter());
    }
    if (form_.repeat_from) fail("expecting \"]\" delimiter");
    return std::move(form_);
  }

  [[nodiscard]] std::size_t argument_number() const { return form_.parameters.size() + 1; }

 private:
  [[noreturn]] void fail(const char* message) const { throw SyntaxError{message, last_}; }

  std::string_view next() {
    if (words_.empty()) fail("unexpected end of line");
    last_ = words_.front();
    words_ = words_.subspan(1);
    return last_;
  }

  [[nodiscard]] bool at(std::string_view word) const {
    return !words_.empty() && words_[0] == word;
  }
  [[nodiscard]] bool at_argument_end() const { return at(">") || at("}"); }
  bool accept(std::string_view word) { return at(word) && next() == word; }

  void expect(std::string_view word, const char* message) {
    if (next() != word) fail(message);
  }

  void open_group() {
    if (form_.repeat_from) fail("only one repeat sequence allowed");
    form_.repeat_from = form_.parameters.size();
  }

  UsageForm close_group() {
    if (!form_.repeat_from) fail("no matching \"[\" delimiter");
    if (!words_.empty()) fail("expecting \"]\" as last delimiter");
    return std::move(form_);
  }

  std::int32_t code_in_parentheses() {
    const std::string_view word = next();
    if (word.find('.') != std::string_view::npos) fail("invalid non-integer keyword code number");
    const auto code = DECINT(word);
    if (!code) fail("unable to decode keyword code number");
    expect(")", "expecting \")\" delimiter");
    return *code;
  }

  Parameter parameter() {
    const std::string_view opening = next();
    if (opening.size() > 1) fail("expecting \">\" or \"}\" as first delimiter");
    if (opening != "<" && opening != "{") fail("missing delimiter at beginning of argument");
    const int type = FNDLST(next(), type_words);
    if (type <= 0) fail("invalid argument type");

    Parameter result{.required = opening == "<", .type = static_cast<ArgumentType>(type)};
    if (result.type == ArgumentType::keyword) {
      read_choices(result);
    } else {
      result.label = CHRUNQ(next());
      // A parenthesis is tried only for an optional argument; after a required one it stays in
      // place and fails as a wrong closing delimiter.
      result.default_value =
          !result.required && accept("(") ? stated_default(result) : zero_of(result.type);
    }
    expect(result.required ? ">" : "}", "expecting \">\" or \"}\" as last delimiter");
    return result;
  }

  void read_choices(Parameter& keyword) {
    keyword.label = "** KEYWORD **";
    if (accept("\\")) {
      keyword.label = CHRUNQ(next());
      expect("\\", "expecting \"\\\" delimiter");
    }
    if (at_argument_end()) fail("no keywords in keyword list");
    while (true) {
      std::string word(next().substr(0, keyword_width));
      expect("(", "expecting \"(\" delimiter");
      keyword.choices.push_back({std::move(word), code_in_parentheses()});
      if (at_argument_end()) break;
      expect("|", "expecting \"|\" as keyword separator");
    }
    // The default is the code of the first choice, not its place: with LINE ( 5 ) | POINT ( 2 ) it
    // is 5.
    keyword.default_value = keyword.choices.front().code;
  }

  ArgumentValue stated_default(const Parameter& parameter) {
    if (parameter.type == ArgumentType::polygon) fail("polygons may not have default values");
    Words stated(words_.begin(), std::ranges::find(words_, ")"));
    const std::size_t count = stated.size();
    // One step more than there are words, to consume the closing parenthesis too. Where that is
    // absent, the list holds everything left and the extra step fails at the end of the text.
    for (std::size_t i = 0; i <= count; ++i)
      next();
    if (count > 0) {
      auto value = decode_value(parameter, stated);
      // Words left over refuse the default: for XY, ( 1 2 ) is used up and accepted, while ( 1 2 3
      // ) leaves a word.
      if (value && stated.empty()) return *std::move(value);
    }
    fail("invalid argument default, or incompatible with argument type");
  }

  Words words_;
  std::string_view last_;
  UsageForm form_;
};

}  // namespace

std::optional<UsageForm> compile_form(std::string_view text) {
  const auto words = CHRTKN_NOCOMMA(text);
  if (!words) {
    NONFTL("unexpected end of line");
    return std::nullopt;
  }
  // Declared outside the try block so that the handler can still ask which argument was being
  // read.
  Compiler compiler(*words);
  try {
    return compiler.compile();
  } catch (const SyntaxError& error) {
    NONFTL("%1%", error.message);
    NONFTL("argument: %1%   string: %2%", compiler.argument_number(),
           error.word.substr(0, quoted_word_width));
    return std::nullopt;
  }
}

}  // namespace zor::commands
