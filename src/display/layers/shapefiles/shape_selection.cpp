#include "display/layers/shapefiles/shape_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/layers/shapefiles/reference_entries.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/expressions/expression_stack.h"
#include "support/text.h"

namespace zor::layers {
namespace {

using Element = StackElement;

constexpr std::size_t most_tokens = 79;
constexpr std::size_t token_width = 320;
constexpr std::size_t name_width = 128;
constexpr std::size_t list_element_width = 80;
constexpr std::size_t most_list_elements = 20;
constexpr std::int32_t text_column = 5;

enum ElementKind : std::int32_t {
  close_paren = -2,
  open_paren = -1,
  end_mark = 0,
  arithmetic = 1,
  relational = 2,
  logical = 3,
  number_constant = 4,
  string_constant = 5,
  item = 6,
  list_constant = 7,
  logical_constant = 8,
  result = 9,
};

enum ValueKind : std::int32_t {
  no_value = 0,
  numeric = 1,
  truth = 2,
  character = 3,
  numeric_list = 4,
  character_list = 5,
};

// Operator codes that the evaluation treats apart.
constexpr std::int32_t op_ln = 6, op_wd = 7, op_in = 9, op_not = 4;

struct StringSlot {
  std::string text;
  std::size_t length = 0;
  std::int32_t references = 0;
};
struct NumberSlot {
  double value = 0;
  std::int32_t references = 0;
};
struct ItemSlot {
  std::int32_t name = 0;  ///< string slot
  std::int32_t type = 0;
  std::int32_t references = 0;
};
struct ListBound {
  std::int32_t low = 0;  ///< pool slot; 0 ends the list
  std::int32_t high = -1;
};
struct ListSlot {
  std::array<ListBound, most_list_elements> bounds{};
  std::size_t count = 0;
  bool character = false;
  bool inUse = false;
};

/// The pools of the process, slots numbered from 1.
struct Pools {
  std::array<StringSlot, 100> strings{};
  std::array<NumberSlot, 1000> numbers{};
  std::array<ItemSlot, 100> items{};
  std::array<ListSlot, 100> lists{};
  bool parsing = false;
  bool messages = false;
};

Pools& pools() {
  static Pools shared;
  return shared;
}

template <typename... Values>
void parse_message(std::string_view form, const Values&... values) {
  if (pools().messages) NONFTL(form, values...);
}

StringSlot& string_slot(std::int32_t n) {
  return pools().strings.at(static_cast<std::size_t>(n - 1));
}
NumberSlot& number_slot(std::int32_t n) {
  return pools().numbers.at(static_cast<std::size_t>(n - 1));
}
ItemSlot& item_slot(std::int32_t n) { return pools().items.at(static_cast<std::size_t>(n - 1)); }
ListSlot& list_slot(std::int32_t n) { return pools().lists.at(static_cast<std::size_t>(n - 1)); }

/// The slot of `value` in the numeric pool, its count raised.
std::optional<std::int32_t> keep_number(double value) {
  auto& slots = pools().numbers;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto& slot = slots.at(i);
    if (slot.references == 0 || slot.value == value) {
      if (slot.references == 0) slot.value = value;
      ++slot.references;
      return static_cast<std::int32_t>(i + 1);
    }
  }
  parse_message("** TOO MANY NUMERICAL CONSTANTS **");
  return std::nullopt;
}

enum class NumberOutcome { kept, not_a_number, full };

NumberOutcome SHPNUM(std::string_view text, std::int32_t& slot) {
  auto value = DECSTR(text);
  if (!value) value = TRNDTE(text);
  if (!value) {
    if (!pools().parsing) parse_message("** %1% is a bad date or numerical constant **", text);
    return NumberOutcome::not_a_number;
  }
  const auto kept = keep_number(*value);
  if (!kept) return NumberOutcome::full;
  slot = *kept;
  return NumberOutcome::kept;
}

/// The slot of a text of `length` in the string pool, its count raised.
std::optional<std::int32_t> keep_string(std::string text, std::size_t length) {
  text.resize(std::min(text.size(), token_width));
  length = std::min(length, token_width);
  const auto padded = trim_right(text);
  auto& slots = pools().strings;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto& slot = slots.at(i);
    const bool same = slot.length == length && trim_right(slot.text) == padded;
    if (slot.references == 0 || same) {
      if (slot.references == 0) slot = {std::move(text), length, 0};
      ++slot.references;
      return static_cast<std::int32_t>(i + 1);
    }
  }
  parse_message("** TOO MANY STRING CONSTANTS **");
  return std::nullopt;
}

std::optional<std::int32_t> SHPSTR(std::string_view text) {
  return keep_string(std::string(text), LENCHR(text));
}

std::optional<std::int32_t> SHPQST(std::string_view token) {
  std::string text = CHRUNQ(token);
  const std::size_t length = text.size();
  return keep_string(std::move(text), length);
}

void release_string(std::int32_t n) {
  auto& slot = string_slot(n);
  slot.references = std::max(slot.references - 1, 0);
}
void release_number(std::int32_t n) {
  auto& slot = number_slot(n);
  slot.references = std::max(slot.references - 1, 0);
}

void release_bounds(const ListSlot& list) {
  const auto release = list.character ? release_string : release_number;
  for (std::size_t i = 0; i < list.count; ++i) {
    release(list.bounds.at(i).low);
    if (list.bounds.at(i).high != -1) release(list.bounds.at(i).high);
  }
}

/// SHPREL: returns every reference that the elements up to the end mark hold.
void SHPREL(std::span<const Element> elements) {
  for (const auto& e : elements) {
    if (e.kind == end_mark) return;
    if (e.kind == number_constant) release_number(e.value);
    if (e.kind == string_constant) release_string(e.value);
    if (e.kind == item) {
      auto& slot = item_slot(e.value);
      slot.references = std::max(slot.references - 1, 0);
      release_string(slot.name);
    }
    if (e.kind == list_constant) {
      auto& list = list_slot(e.value < 0 ? -e.value : e.value);
      list.inUse = false;
      release_bounds(list);
      list.count = 0;
    }
  }
}

/// An element of a list token from `at`: its text, ended by a blank, comma or "}" outside quotes.
std::optional<std::string> list_element(std::string_view token, std::size_t& at) {
  AQUOTE quotes;
  std::string text;
  while (at < token.size()) {
    const char c = token[at];
    const bool open = quotes.is_open();
    if (!open && (c == ' ' || c == ',' || c == '}')) break;
    static_cast<void>(quotes.feed(c));
    text.push_back(c);
    ++at;
  }
  if (text.size() > list_element_width) return std::nullopt;
  return text;
}

/// The position of "->" outside quotes, or none.
std::optional<std::size_t> range_mark(std::string_view text) {
  AQUOTE quotes;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (!quotes.is_open() && text[i] == '-' && text[i + 1] == '>') return i;
    static_cast<void>(quotes.feed(text[i]));
  }
  return std::nullopt;
}

std::optional<std::int32_t> list_bound(std::string_view text, bool character) {
  if (character) return SHPQST(text);
  std::int32_t slot = 0;
  if (SHPNUM(text, slot) != NumberOutcome::kept) return std::nullopt;
  return slot;
}

/// Reads the bounds of a list token into `list`: 0, -2 unclosed, -3 too many, -4 a bad bound.
std::int32_t read_bounds(std::string_view token, ListSlot& list) {
  std::size_t at = 1;
  while (true) {
    while (at < token.size() && (token[at] == ' ' || token[at] == ','))
      ++at;
    if (at >= token.size()) {
      parse_message("** Unclosed List **");
      return -2;
    }
    if (token[at] == '}') return 0;
    if (list.count == most_list_elements) {
      parse_message("** More than 20 Elements in a List **");
      return -3;
    }
    const auto text = list_element(token, at);
    if (!text) {
      parse_message("** List element too long **");
      return -4;
    }
    ListBound bound;
    const auto mark = range_mark(*text);
    const auto low =
        list_bound(std::string_view(*text).substr(0, mark.value_or(text->size())), list.character);
    if (!low) return -4;
    bound.low = *low;
    list.bounds.at(list.count++) = bound;
    if (mark) {
      const auto high = list_bound(std::string_view(*text).substr(*mark + 2), list.character);
      if (!high) return -4;
      list.bounds.at(list.count - 1).high = *high;
    }
  }
}

/// SHPLST: a list token as a list slot, negated for a character list.
std::optional<std::int32_t> SHPLST(std::string_view token) {
  auto& lists = pools().lists;
  const auto free =
      std::find_if(lists.begin(), lists.end(), [](const auto& l) { return !l.inUse; });
  if (free == lists.end()) {
    parse_message("** TOO MANY LISTS **");
    return std::nullopt;
  }
  ListSlot& list = *free;
  list.count = 0;
  list.character = token.size() > 1 && (token[1] == '\'' || token[1] == '"');
  if (read_bounds(token, list) != 0) {
    release_bounds(list);
    list.count = 0;
    return std::nullopt;
  }
  if (list.count < most_list_elements) list.bounds.at(list.count) = {};
  list.inUse = true;
  const auto n = static_cast<std::int32_t>(free - lists.begin() + 1);
  return list.character ? -n : n;
}

/// SHPITM: an item slot for a column of `type`.
std::optional<std::int32_t> SHPITM(std::string_view token, std::int32_t type) {
  auto& items = pools().items;
  const auto free =
      std::find_if(items.begin(), items.end(), [](const auto& i) { return i.references == 0; });
  if (free == items.end()) {
    parse_message("** TOO MANY ITEMS **");
    return std::nullopt;
  }
  const auto name = SHPSTR(token);
  if (!name) return std::nullopt;
  *free = {*name, type, 1};
  return static_cast<std::int32_t>(free - items.begin() + 1);
}

struct Symbol {
  std::string_view text;
  std::int32_t kind;
  std::int32_t code;
};

/// The operators, in the order they are searched; those of relational symbols match as typed.
constexpr std::array<Symbol, 29> symbols = {{
    {"+", 1, 1},   {"-", 1, 2},  {"/", 1, 3},   {"*", 1, 4},   {"**", 1, 5},  {"LN", 1, 6},
    {"WD", 1, 7},  {"EQ", 2, 1}, {"NE", 2, 2},  {"GE", 2, 3},  {"LE", 2, 4},  {"GT", 2, 5},
    {"LT", 2, 6},  {"CN", 2, 7}, {"NC", 2, 8},  {"IN", 2, 9},  {"LK", 2, 10}, {"=", 2, 1},
    {"<>", 2, 2},  {"^=", 2, 2}, {">=", 2, 3},  {"<=", 2, 4},  {">", 2, 5},   {"<", 2, 6},
    {"AND", 3, 1}, {"OR", 3, 2}, {"XOR", 3, 3}, {"NOT", 3, 4}, {"&", 3, 1},
}};
constexpr std::array<Symbol, 3> more_logical = {{{"|", 3, 2}, {"||", 3, 3}, {"^", 3, 4}}};

std::optional<Element> operator_element(std::string_view token, std::string_view upper) {
  for (const auto& s : symbols) {
    const bool as_typed = s.kind == relational && (s.text.front() < 'A' || s.text.front() > 'Z');
    if ((as_typed ? token : upper) == s.text) return Element{s.kind, s.code};
  }
  for (const auto& s : more_logical) {
    if (upper == s.text) return Element{s.kind, s.code};
  }
  return std::nullopt;
}

bool looks_numeric(std::string_view token) {
  return std::string_view("0123456789-.+").find(token.front()) != std::string_view::npos &&
         token.find(',') == std::string_view::npos && token != ".";
}

/// The element of a token that names a column, or a string constant after the not-found message.
std::optional<Element> item_element(std::int32_t cursor, std::string_view token,
                                    const std::string& upper) {
  const std::int32_t type = SHAPELAYER_COLTYPE_F(cursor, upper);
  if (type > 0) {
    const auto slot = SHPITM(token, type);
    if (!slot) return std::nullopt;
    return Element{item, *slot};
  }
  parse_message("** ITEM \"%1%\" NOT FOUND **", upper);
  const auto slot = SHPSTR(token);
  if (!slot) return std::nullopt;
  return Element{string_constant, *slot};
}

/// SHPELM: the element of a token.
std::optional<Element> SHPELM(std::int32_t cursor, std::string_view token) {
  const std::string upper = CHRFCS(token.substr(0, name_width));
  const std::string whole = CHRFCS(token);
  if (const auto op = operator_element(token, whole)) return op;
  if (token == "(") return Element{open_paren, 0};
  if (token == ")") return Element{close_paren, 0};
  if (upper == ".FALSE.") return Element{logical_constant, 0};
  if (upper == ".TRUE.") return Element{logical_constant, 1};
  if (looks_numeric(token)) {
    std::int32_t slot = 0;
    const auto outcome = SHPNUM(token, slot);
    if (outcome == NumberOutcome::kept) return Element{number_constant, slot};
    if (outcome == NumberOutcome::full) return std::nullopt;
  } else if (token.front() == '\'' || token.front() == '"') {
    const auto slot = SHPQST(token);
    if (!slot) return std::nullopt;
    return Element{string_constant, *slot};
  } else if (token.front() == '{') {
    const auto slot = SHPLST(token);
    if (!slot) return std::nullopt;
    return Element{list_constant, *slot};
  }
  return item_element(cursor, token, upper);
}

/// SHPTOK: the next token from `at`; empty at the end; none on failure.
std::optional<std::string> SHPTOK(std::string_view expression, std::size_t& at) {
  while (at < expression.size() && expression[at] == ' ')
    ++at;
  std::string token;
  if (at >= expression.size()) return token;
  bool brace = expression[at] == '{';
  AQUOTE quotes;
  while (true) {
    if (token.size() == token_width) {
      parse_message("** Token too long **");
      return std::nullopt;
    }
    if (at >= expression.size()) break;
    const char c = expression[at];
    if (c == '}') brace = false;
    static_cast<void>(quotes.feed(c));
    if (c == ' ' && !quotes.is_open() && !brace) break;
    token.push_back(c);
    ++at;
  }
  if (brace || quotes.is_open()) {
    parse_message("** Unmatched quote in token **");
    return std::nullopt;
  }
  return token;
}

using ElementList = std::vector<Element>;

/// SHPPFX: `infix`, ended by an end mark, in postfix order without parentheses.
std::optional<ElementList> SHPPFX(const ElementList& infix) {
  ElementList postfix;
  TRNSIN();
  static_cast<void>(TRNPSH({}));
  std::size_t current = 0;
  const auto syntax_error = [] {
    parse_message("** SYNTAX ERROR **");
    return std::nullopt;
  };
  while (true) {
    const Element top = TRNTOP();
    const Element next = current < infix.size() ? infix[current] : Element{};
    if (top.kind == end_mark && next.kind == end_mark) break;
    std::int32_t relation = TRNREL(top, next);
    if (relation == 99) return syntax_error();
    if (relation != 1) {
      if (next.kind == end_mark || !TRNPSH(next)) return syntax_error();
      ++current;
      continue;
    }
    do {
      const Element popped = TRNPOP();
      if (popped.kind >= arithmetic) postfix.push_back(popped);
      relation = TRNREL(TRNTOP(), popped);
      if (relation == 99) return syntax_error();
    } while (relation != -1);
  }
  postfix.push_back({});
  return postfix;
}

std::int32_t operand_count(Element op) {
  const bool one = (op.kind == arithmetic && (op.value == op_ln || op.value == op_wd)) ||
                   (op.kind == logical && op.value == op_not);
  return one ? 1 : 2;
}

ValueKind operand_kind(Element e) {
  switch (e.kind) {
    case number_constant: return numeric;
    case string_constant: return character;
    case item: return item_slot(e.value).type == text_column ? character : numeric;
    case list_constant: return e.value < 0 ? character_list : numeric_list;
    case logical_constant: return truth;
    case result: return static_cast<ValueKind>(e.value);
    default: return no_value;
  }
}

constexpr std::string_view wrong_type = "** ERROR - Wrong Item Type. Cannot perform operation. **";

/// Whether an operator other than IN takes operands of these kinds.
bool accepted(Element op, ValueKind left, ValueKind right) {
  if (op.kind == arithmetic) {
    if (op.value == op_wd) return right == character;
    if (op.value == op_ln) return right == numeric;
    return left == numeric && right == numeric;
  }
  if (op.kind == logical) return right == truth && (op.value == op_not || left == truth);
  const bool plain = left != no_value && left == right;
  if (op.value <= 2) return plain;
  if (op.value <= 6) return plain && left != truth;
  return left == character && right == character;
}

/// The kind of an IN test: logical, or none after the refusal's message.
ValueKind in_kind(ValueKind left, ValueKind right) {
  if ((left == numeric && right == numeric_list) || (left == character && right == character_list))
    return truth;
  const bool reversed =
      (right == numeric && left == numeric_list) || (right == character && left == character_list);
  parse_message(reversed ? "** Bad IN Syntax **" : wrong_type);
  return no_value;
}

/// The kind of an operator's result from its operands' kinds: no_value when refused, with the
/// refusal's message.
ValueKind result_kind(Element op, ValueKind left, ValueKind right) {
  if (op.kind == relational && op.value == op_in) return in_kind(left, right);
  if (!accepted(op, left, right)) {
    parse_message(wrong_type);
    return no_value;
  }
  return op.kind == arithmetic ? numeric : truth;
}

/// SHPTYP: the value kind of a postfix list; no_value when it is refused.
ValueKind SHPTYP(const ElementList& postfix) {
  TRNSIN();
  static_cast<void>(TRNPSH({}));
  ValueKind last = no_value;
  for (const auto& e : postfix) {
    if (e.kind == end_mark) break;
    if (e.kind >= number_constant) {
      if (!TRNPSH(e)) return no_value;
      last = e.kind == list_constant ? numeric_list : operand_kind(e);
      continue;
    }
    const ValueKind right = operand_kind(TRNPOP());
    const ValueKind left = operand_count(e) == 2 ? operand_kind(TRNPOP()) : no_value;
    last = result_kind(e, left, right);
    if (last == no_value) return no_value;
    static_cast<void>(TRNPSH({result, last}));
  }
  return last;
}

/// SHPPAR: the elements of `expression` in postfix order with its value kind, or none.
std::optional<std::pair<ElementList, ValueKind>> SHPPAR(std::int32_t cursor,
                                                        std::string_view expression) {
  expression = expression.substr(0, LENCHR(expression));
  if (expression.size() > 1 && expression[0] == '^' && expression[1] != ' ') return std::nullopt;
  ElementList infix;
  std::size_t at = 0;
  const auto fail = [&infix]() -> std::optional<std::pair<ElementList, ValueKind>> {
    infix.push_back({});
    SHPREL(infix);
    return std::nullopt;
  };
  while (true) {
    const auto token = SHPTOK(expression, at);
    if (!token) {
      parse_message("** Unable to evaluate expression **");
      return fail();
    }
    if (token->empty()) break;
    if (infix.size() == most_tokens) {
      parse_message("** Too many elements in expression **");
      return fail();
    }
    const auto element = SHPELM(cursor, *token);
    if (!element) return fail();
    infix.push_back(*element);
  }
  infix.push_back({});
  auto postfix = SHPPFX(infix);
  if (!postfix) return fail();
  const ValueKind kind = SHPTYP(*postfix);
  if (kind == no_value || kind == numeric_list || kind == character_list) {
    if (kind != no_value || postfix->size() == 1) parse_message("** NOT AN EXPRESSION **");
    return fail();
  }
  return std::pair{std::move(*postfix), kind};
}

/// The value of an operand on the character path.
struct TextValue {
  std::string text;
  std::size_t length = 0;
  std::int32_t list = 0;
};

/// One record's evaluation over a driver cursor; `failed` once a value cannot be had.
class Evaluation {
 public:
  explicit Evaluation(std::int32_t cursor) : cursor_(cursor) {}

  /// DABEVL: the value of `postfix` for the current record, or none.
  std::optional<double> run(const ElementList& postfix) {
    TRNSIN();
    static_cast<void>(TRNPSH({}));
    results_.clear();
    for (const auto& e : postfix) {
      if (e.kind == end_mark) break;
      if (e.kind >= number_constant) {
        static_cast<void>(TRNPSH(e));
        continue;
      }
      const auto value = apply(e);
      if (!value) return std::nullopt;
      results_.push_back(*value);
      static_cast<void>(TRNPSH({result, static_cast<std::int32_t>(results_.size() - 1)}));
    }
    return number(TRNPOP());
  }

 private:
  bool character_path() {
    const Element top = TRNTOP();
    return top.kind == string_constant || (top.kind == list_constant && top.value < 0) ||
           (top.kind == item && item_slot(top.value).type == text_column);
  }

  std::optional<FixedValue> fetch(Element e) {
    FixedValue value;
    const auto& name = string_slot(item_slot(e.value).name);
    const auto status =
        SHAPELAYER_GETVALUE_F(cursor_, name.text.substr(0, name.length), token_width, value);
    if (status == 0) return value;
    if (status == -2 || status == -3) return std::nullopt;
    MESRTN("DABEVL");
    FATAL("Illegal item type.");
  }

  std::optional<double> number(Element e) {
    switch (e.kind) {
      case number_constant: return number_slot(e.value).value;
      case item: {
        const auto value = fetch(e);
        if (!value) return std::nullopt;
        return value->number;
      }
      case result: return results_.at(static_cast<std::size_t>(e.value));
      default: return static_cast<double>(e.value);
    }
  }

  std::optional<TextValue> text(Element e) {
    if (e.kind == list_constant) return TextValue{{}, 0, e.value};
    if (e.kind == item) {
      const auto value = fetch(e);
      if (!value) return std::nullopt;
      return TextValue{value->text, static_cast<std::size_t>(value->length), 0};
    }
    if (e.kind == string_constant) {
      const auto& slot = string_slot(e.value);
      return TextValue{slot.text, slot.length, 0};
    }
    return TextValue{};
  }

  std::optional<double> apply(Element op) {
    const bool one = operand_count(op) == 1;
    if (character_path()) {
      const auto right = text(TRNPOP());
      const auto left = one ? std::optional<TextValue>{TextValue{}} : text(TRNPOP());
      if (!right || !left) return std::nullopt;
      if (op.kind == relational && op.value == op_in) return SHPINL(right->list, nullptr, &*left);
      return TRNSTR(op, std::string_view(right->text).substr(0, right->length),
                    std::string_view(left->text).substr(0, left->length));
    }
    const Element r = TRNPOP();
    const auto right = number(r);
    const auto left = one ? std::optional<double>{0.0} : number(TRNPOP());
    if (!right || !left) return std::nullopt;
    if (op.kind == arithmetic) return SHPARI(op.value, *left, *right);
    if (op.kind == logical) return TRNLOG(op.value, *right, *left);
    if (op.value == op_in) return SHPINL(r.value, &*left, nullptr);
    return TRNRLO(op.value, *right, *left);
  }

  /// SHPARI: an arithmetic operation, or none after its refusal's message.
  static std::optional<double> SHPARI(std::int32_t code, double left, double right) {
    switch (code) {
      case 1: return left + right;
      case 2: return left - right;
      case 3:
        if (right == 0) return refused("** ATTEMPTED DIVIDE BY ZERO **");
        return left / right;
      case 4: return left * right;
      case 5:
        if (left < 0 && right != std::trunc(right))
          return refused(
              "** ATTEMPTED EXPONENTIATION OF A NEGATIVE NUMBER TO A FRACTIONAL POWER **");
        return CPOW(left, right);
      default:
        if (right <= 0) return refused("** ATTEMPTED LOG OF A NON-POSITIVE NUMBER **");
        return std::log(right);
    }
  }

  static std::optional<double> refused(std::string_view text) {
    parse_message("%1%", text);
    return std::nullopt;
  }

  /// SHPINL: whether a number or a text lies in list `n`: 1.0 or 0.0.
  static double SHPINL(std::int32_t n, const double* number, const TextValue* text) {
    const auto& list = list_slot(n < 0 ? -n : n);
    for (std::size_t i = 0; i < list.count; ++i) {
      const auto& bound = list.bounds.at(i);
      if (number != nullptr ? in_bound(bound, *number) : in_bound(bound, *text)) return 1.0;
    }
    return 0.0;
  }

  static bool in_bound(const ListBound& bound, double value) {
    const double low = number_slot(bound.low).value;
    if (bound.high == -1) return low == value;
    return low <= value && number_slot(bound.high).value >= value;
  }

  /// Compares blank-padded texts.
  static int collate(std::string_view a, std::string_view b) {
    const std::size_t width = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < width; ++i) {
      const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
      const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }

  static bool in_bound(const ListBound& bound, const TextValue& value) {
    const std::string_view v = std::string_view(value.text).substr(0, value.length);
    const auto& low = string_slot(bound.low);
    const std::string_view l = std::string_view(low.text).substr(0, low.length);
    if (bound.high == -1) return collate(l, v) == 0;
    const auto& high = string_slot(bound.high);
    return collate(l, v) <= 0 &&
           collate(std::string_view(high.text).substr(0, high.length), v) >= 0;
  }

  std::int32_t cursor_;
  std::vector<double> results_;
};

/// DABSEL: whether the current record is selected.
bool DABSEL(Evaluation& evaluation, const ElementList& postfix, std::int32_t driver,
            std::int32_t cursor) {
  const auto value = evaluation.run(postfix);
  if (!value) return false;
  const double whole = std::trunc(*value);
  if (whole != 0 && whole != 1) {
    MESRTN("DABSEL");
    FATAL("EXPRESSION NOT OF TYPE LOGICAL");
  }
  if (whole == 0) return false;
  return cursor < 0 || SHAPELAYER_SEARCHTEST_F(driver, cursor) == 1;
}

/// Closes a driver cursor and returns a parse's references however the selection ends.
class SelectionScope {
 public:
  explicit SelectionScope(std::int32_t driver) : driver_(driver) {}
  SelectionScope(const SelectionScope&) = delete;
  SelectionScope& operator=(const SelectionScope&) = delete;
  ~SelectionScope() {
    SHPREL(postfix_);
    pools().parsing = false;
    static_cast<void>(SHAPELAYER_CLOSE_F(driver_));
  }
  /// Keeps the elements of a parse until the selection ends.
  const ElementList& hold(ElementList postfix) {
    postfix_ = std::move(postfix);
    return postfix_;
  }

 private:
  std::int32_t driver_;
  ElementList postfix_;
};

}  // namespace

std::int32_t SHPSEL(std::string_view path, std::int32_t cursor, std::string_view expression,
                    std::vector<bool>& selected) {
  std::int32_t driver = -1;
  if (const auto status = SHAPELAYER_OPEN_F(path, driver); status != 0) {
    INFORM("Cannot open shape file %1%", path);
    return status;
  }
  SelectionScope scope(driver);
  pools().parsing = true;
  auto parsed = SHPPAR(driver, expression);
  pools().parsing = false;
  if (!parsed) return -1;
  const ElementList& postfix = scope.hold(std::move(parsed->first));
  if (parsed->second != truth) return -2;
  Evaluation evaluation(driver);
  std::int32_t record = 0;
  auto status = SHAPELAYER_FIRST_F(driver, record);
  while (status == 0) {
    if (DABSEL(evaluation, postfix, driver, cursor) && record >= 1 &&
        static_cast<std::size_t>(record) <= selected.size())
      selected[static_cast<std::size_t>(record - 1)] = true;
    status = SHAPELAYER_NEXT_F(driver, record);
  }
  return status < 0 ? status : 0;
}

void SHPINI() {
  auto& p = pools();
  for (auto& s : p.strings)
    s.references = 0;
  for (auto& n : p.numbers)
    n.references = 0;
  for (auto& i : p.items)
    i.references = 0;
  for (auto& l : p.lists) {
    l.inUse = false;
    l.count = 0;
  }
  p.parsing = false;
  p.messages = true;
}

}  // namespace zor::layers
