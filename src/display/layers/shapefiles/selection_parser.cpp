/*
 * Turns a selection expression into checked postfix. SHPPAR cuts the text into tokens with SHPTOK,
 * has SHPELM turn each into a kind and a value, reorders the list in SHPPFX and runs over it in
 * SHPTYP with kinds in place of values. Constants and items take pool references while the tokens
 * are read, so a later failure must give them back, which SHPPAR does from the infix list. SHPPFX
 * and SHPTYP use the same expression stack one after the other, and each resets it and pushes an
 * end mark before it starts.
 */
#include "display/layers/shapefiles/selection_parser.h"

#include <array>
#include <string>

#include "display/layers/shapefiles/reference_entries.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::layers::selection {
namespace {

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

// The whole token must equal the symbol, so "*" does not catch "**" and "^" does not catch "^=".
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

// Only the first character, a comma and a lone "." are looked at, so "12AB" passes and SHPNUM
// decides. The token must not be empty, as front() is read; SHPPAR stops at an empty token before
// it gets here.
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
  // A name that is no column does not end the parse. In NAME EQ MILL, with no column MILL, the
  // message is given and MILL goes on as a string constant.
  parse_message("** ITEM \"%1%\" NOT FOUND **", upper);
  const auto slot = SHPSTR(token);
  if (!slot) return std::nullopt;
  return Element{string_constant, *slot};
}

/// SHPELM: the element of a token.
std::optional<Element> SHPELM(std::int32_t cursor, std::string_view token) {
  const std::string upper = CHRFCS(token.substr(0, name_width));
  const std::string whole = CHRFCS(token);
  // Operators are tried first, so a column named IN or LN cannot be reached as an item.
  if (const auto op = operator_element(token, whole)) return op;
  if (token == "(") return Element{open_paren, 0};
  if (token == ")") return Element{close_paren, 0};
  if (upper == ".FALSE.") return Element{logical_constant, 0};
  if (upper == ".TRUE.") return Element{logical_constant, 1};
  if (looks_numeric(token)) {
    std::int32_t slot = 0;
    const auto outcome = SHPNUM(token, slot);
    // A token that is not a number falls through to the column lookup, so a column name may start
    // with a digit. A full pool ends the parse instead.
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
  // A token that starts with "{" keeps its blanks up to the "}", so {1, 2 5->9} stays one token.
  bool brace = expression[at] == '{';
  AQUOTE quotes;
  while (true) {
    // The width is tested before the end of the token is looked for, so the longest token accepted
    // has 319 characters.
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

/// SHPPFX: `infix`, ended by an end mark, in postfix order without parentheses.
std::optional<ElementList> SHPPFX(const ElementList& infix) {
  ElementList postfix;
  TRNSIN();
  // This end mark gives TRNREL a partner for the first element; when it meets the end mark of the
  // input, the loop is done.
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
    // A relation of 1 means that what is on the stack goes to the output before `next` is taken;
    // otherwise `next` is pushed. A GT 5 comes out as A 5 GT.
    if (relation != 1) {
      // With the input used up there is nothing left to push, and pushing end marks would never
      // finish; a push that fails ends the parse in the same way.
      if (next.kind == end_mark || !TRNPSH(next)) return syntax_error();
      ++current;
      continue;
    }
    // Pops one group: the loop goes on until the element now on top has relation -1 to the one
    // just popped, which marks where the group began.
    do {
      const Element popped = TRNPOP();
      // Parentheses and end marks have kinds below 1 and are dropped, since the order of the
      // output already carries the grouping.
      if (popped.kind >= arithmetic) postfix.push_back(popped);
      relation = TRNREL(TRNTOP(), popped);
      if (relation == 99) return syntax_error();
    } while (relation != -1);
  }
  // SHPTYP and SHPREL stop at this end mark. An expression without tokens gives a list of size 1,
  // which SHPPAR tests for.
  postfix.push_back({});
  return postfix;
}

ValueKind operand_kind(Element e) {
  switch (e.kind) {
    case number_constant: return numeric;
    case string_constant: return character;
    case item: return item_slot(e.value).type == text_column ? character : numeric;
    // The sign of the slot number tells the lists apart: SHPLST returns -3 for a character list in
    // slot 3.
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
    // For operators with one operand SHPTYP passes no_value as `left`, so only `right` may be
    // tested.
    if (op.value == op_wd) return right == character;
    if (op.value == op_ln) return right == numeric;
    return left == numeric && right == numeric;
  }
  if (op.kind == logical) return right == truth && (op.value == op_not || left == truth);
  const bool plain = left != no_value && left == right;
  if (op.value <= 2) return plain;
  // Codes 3 to 6 compare by order, which truth values do not have; EQ and NE above do accept two
  // of them.
  if (op.value <= 6) return plain && left != truth;
  return left == character && right == character;
}

/// The kind of an IN test: logical, or none after the refusal's message.
ValueKind in_kind(ValueKind left, ValueKind right) {
  if ((left == numeric && right == numeric_list) || (left == character && right == character_list))
    return truth;
  // {1,2} IN AREA, with a numeric AREA, gets the syntax message; AREA IN {'A'} is a mismatch of
  // types.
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
      // Either sort of list is reported as numeric_list, enough for SHPPAR to refuse a list
      // standing alone. The pushed element keeps its sign, so an IN test still tells them apart.
      last = e.kind == list_constant ? numeric_list : operand_kind(e);
      continue;
    }
    // The right operand was pushed last and comes off first. If the left one is missing, the end
    // mark comes off in its place and its no_value gets the operator refused.
    const ValueKind right = operand_kind(TRNPOP());
    const ValueKind left = operand_count(e) == 2 ? operand_kind(TRNPOP()) : no_value;
    last = result_kind(e, left, right);
    if (last == no_value) return no_value;
    static_cast<void>(TRNPSH({result, last}));
  }
  return last;
}

}  // namespace

std::int32_t operand_count(Element op) {
  // The kind must be tested with the code, because codes repeat between kinds: 6 is LN in
  // arithmetic but LT among the relational operators.
  const bool one = (op.kind == arithmetic && (op.value == op_ln || op.value == op_wd)) ||
                   (op.kind == logical && op.value == op_not);
  return one ? 1 : 2;
}

std::optional<std::pair<ElementList, ValueKind>> SHPPAR(std::int32_t cursor,
                                                        std::string_view expression) {
  expression = expression.substr(0, LENCHR(expression));
  if (expression.size() > 1 && expression[0] == '^' && expression[1] != ' ') return std::nullopt;
  ElementList infix;
  std::size_t at = 0;
  // The infix list holds each reference taken so far exactly once, whatever state the postfix is
  // in. SHPREL stops at the first end mark, so adding a second one does no harm.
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
    // Tested before SHPELM, so the 80th token takes no reference.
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
    // A refusal by result_kind has already given its message; no_value needs one here only when
    // the list is empty.
    if (kind != no_value || postfix->size() == 1) parse_message("** NOT AN EXPRESSION **");
    return fail();
  }
  // The references now belong to the caller, who must pass the list to SHPREL once. A numeric or
  // character result is also returned, so the caller has to check for truth.
  return std::pair{std::move(*postfix), kind};
}

}  // namespace zor::layers::selection
