/*
 * Translates an expression in one pass, without a syntax tree: the functions of `Translator` call
 * one another along its structure and append instructions, operands before their operator, as a
 * stack needs them. `token_` is the one token read ahead, on which they decide how to go on. They
 * return the type of the value that their instructions leave, by which the next operator is
 * checked. An empty type means that `failure_` is set, and callers hand it on without replacing
 * the error.
 */
#include <optional>
#include <utility>

#include "platform/vkfeat/expressions/program.h"
#include "platform/vkfeat/expressions/scanner.h"

namespace zor {
namespace {

using Kind = ExpressionToken::Kind;

/// How tightly an operator binds.
enum Precedence { none, disjunction, conjunction, negation, comparison, sum, product, sign, power };

// `none` lies below every `weakest` in use, so NOT, LN or WD behind an operand ends the expression
// and is then a syntax error.
Precedence infix_precedence(Operation operation) {
  switch (operation) {
    case Operation::or_:
    case Operation::xor_: return disjunction;
    case Operation::and_: return conjunction;
    case Operation::add:
    case Operation::subtract: return sum;
    case Operation::multiply:
    case Operation::divide: return product;
    case Operation::power: return power;
    case Operation::not_:
    case Operation::logarithm:
    case Operation::width: return none;
    default: return comparison;
  }
}

/// Precedence climbing. Each step emits the instructions of what it has read and answers its type,
/// or nothing after a failure.
class Translator {
 public:
  Translator(TableHandle table, std::string_view text, ExpressionProgram& program)
      : scanner_(table, text), token_(scanner_.next()), program_(program) {}

  std::optional<TranslationFailure> translate() {
    if (token_.kind == Kind::end) return TranslationFailure{ExpressionError::empty};
    if (const Type type = expression(disjunction)) {
      program_.type = *type;
      // A token left over, such as the -3 in "5 -3" or a second closing parenthesis, makes the
      // whole expression fail.
      if (token_.kind != Kind::end) unexpected_token();
    }
    return failure_;
  }

 private:
  using Type = std::optional<ValueType>;

  /// An operand with all the operators after it that bind at least as tightly as `weakest`.
  Type expression(int weakest) {
    // Parentheses, prefixes and right operands each go one level down. A chain does not: in
    // "A+B+C" the loop takes both operators, so the depth stays within 2.
    if (++depth_ > max_expression_depth) return fail(ExpressionError::too_deep);
    Type left = operand();
    while (left && token_.kind == Kind::operator_ &&
           infix_precedence(token_.operation) >= weakest) {
      left = infix(*left, take().operation);
    }
    --depth_;
    return left;
  }

  Type operand() {
    switch (token_.kind) {
      case Kind::number: emit(Operation::number, 0, take().number); return ValueType::numeric;
      case Kind::truth: emit(Operation::number, 0, take().number); return ValueType::logical;
      case Kind::text:
        emit(Operation::text, program_.texts.size());
        program_.texts.push_back(unquoted_text(take().spelling));
        return ValueType::character;
      case Kind::item:
        emit(Operation::item, program_.items.size());
        return program_.items.emplace_back(take().item).is_text() ? ValueType::character
                                                                  : ValueType::numeric;
      case Kind::open: {
        take();
        const Type inner = expression(disjunction);
        // After a failure inside, the closing parenthesis is not looked for: that could put a
        // second error in place of the first.
        return !inner || accept(Kind::close) ? inner : unexpected_token();
      }
      case Kind::operator_: return prefix(take().operation);
      default: return unexpected_token();
    }
  }

  // The argument of `expression` sets how far the operand reaches: "-A**2" negates the square,
  // "-A*2" multiplies the negated A, "LN A**2" squares the logarithm, and "NOT A = 1" denies the
  // whole comparison. A plus emits nothing and just demands a number.
  Type prefix(Operation operation) {
    using enum ValueType;
    switch (operation) {
      case Operation::add: return require(expression(sign), numeric);
      case Operation::subtract: return apply(Operation::negate, expression(sign), numeric, numeric);
      case Operation::logarithm: return apply(operation, expression(power + 1), numeric, numeric);
      case Operation::width: return apply(operation, expression(power + 1), character, numeric);
      case Operation::not_: return apply(operation, expression(negation), logical, logical);
      default: return fail(ExpressionError::syntax);
    }
  }

  Type infix(ValueType left, Operation operation) {
    using enum ValueType;
    if (operation == Operation::in_numbers) return membership(left);
    if (operation == Operation::and_ || operation == Operation::or_) {
      return short_circuit(left, operation);
    }
    const Precedence precedence = infix_precedence(operation);
    // Only powers group from the right.
    const Type right = require(expression(precedence == power ? power : precedence + 1), left);
    switch (operation) {
      case Operation::xor_: return apply(operation, right, logical, logical);
      case Operation::contains:
      case Operation::not_contains:
      case Operation::like: return apply(operation, right, character, logical);
      default: break;
    }
    if (precedence != comparison) return apply(operation, right, numeric, numeric);
    // Puts two numbers in place of the two texts, so that the comparison emitted next works as it
    // does on numbers.
    if (left == character) emit(Operation::order_texts);
    const bool needs_order = operation != Operation::equal && operation != Operation::not_equal;
    // Truth values can be equal or not but have no order: for `less` between them a number is
    // demanded, which ends in `wrong_type`.
    return apply(operation, right, left == logical && needs_order ? numeric : left, logical);
  }

  Type short_circuit(ValueType left, Operation operation) {
    // Kept as an index, since the vector may move its elements while the right operand is emitted.
    // In "A = 1 AND B = 2" `and_` is instruction 3 and gets the index 7, just behind the last
    // `equal`, which here is the end of the program.
    const std::size_t skip = program_.instructions.size();
    emit(operation);
    const Type right = require(expression(infix_precedence(operation) + 1), left);
    program_.instructions[skip].index = program_.instructions.size();
    return require(right, ValueType::logical);
  }

  Type membership(ValueType left) {
    if (left == ValueType::character) {
      emit(Operation::in_texts, program_.text_lists.size());
      return list(program_.text_lists.emplace_back(), Kind::text,
                  [](const ExpressionToken& token) { return unquoted_text(token.spelling); });
    }
    if (left != ValueType::numeric) return fail(ExpressionError::wrong_type);
    emit(Operation::in_numbers, program_.number_lists.size());
    return list(program_.number_lists.emplace_back(), Kind::number,
                [](const ExpressionToken& token) { return token.number; });
  }

  template <class T, class ValueOf>
  Type list(std::vector<Range<T>>& ranges, Kind element, ValueOf value_of) {
    if (!accept(Kind::open_list)) return unexpected_token();
    // Commas may be left out, and an empty list is accepted. "{1 2, 5->9}" gives the ranges 1 to
    // 1, 2 to 2 and 5 to 9. The end of the text is no element, so a list that is not closed fails.
    while (!accept(Kind::close_list)) {
      if (token_.kind != element) return bad_element();
      const T low = value_of(take());
      const bool is_range = accept(Kind::arrow);
      if (is_range && token_.kind != element) return bad_element();
      ranges.push_back({low, is_range ? value_of(take()) : low});
      accept(Kind::comma);
    }
    return ValueType::logical;
  }

  Type bad_element() {
    const bool is_constant = token_.kind == Kind::number || token_.kind == Kind::text;
    return is_constant ? fail(ExpressionError::wrong_type) : unexpected_token();
  }

  // Lets an empty type through, so that an earlier failure keeps its error.
  Type require(Type found, ValueType wanted) {
    return !found || found == wanted ? found : fail(ExpressionError::wrong_type);
  }

  Type apply(Operation operation, Type operand, ValueType wanted, ValueType result) {
    if (!require(operand, wanted)) return std::nullopt;
    emit(operation);
    return result;
  }

  void emit(Operation operation, std::size_t index = 0, double number = 0) {
    program_.instructions.push_back({operation, index, number});
  }

  ExpressionToken take() { return std::exchange(token_, scanner_.next()); }

  bool accept(Kind kind) {
    if (token_.kind != kind) return false;
    take();
    return true;
  }

  Type unexpected_token() {
    if (token_.kind == Kind::unknown_word) return fail(ExpressionError::unknown_word);
    if (token_.kind == Kind::unmatched_quote) return fail(ExpressionError::unmatched_quote);
    return fail(ExpressionError::syntax);
  }

  Type fail(ExpressionError error) {
    failure_ = {error, token_.spelling};
    return std::nullopt;
  }

  // Must stay before `token_`, which the constructor fills from the scanner: members are
  // initialized in the order of their declaration.
  ExpressionScanner scanner_;
  ExpressionToken token_;
  ExpressionProgram& program_;
  int depth_ = 0;
  std::optional<TranslationFailure> failure_;
};

}  // namespace

std::optional<TranslationFailure> translate(TableHandle table, std::string_view text,
                                            ExpressionProgram& program) {
  // `clear` keeps the capacity of these vectors. After a failure `program` holds what was emitted
  // up to it.
  program.instructions.clear();
  program.texts.clear();
  program.items.clear();
  program.number_lists.clear();
  program.text_lists.clear();
  return Translator(table, text, program).translate();
}

}  // namespace zor
