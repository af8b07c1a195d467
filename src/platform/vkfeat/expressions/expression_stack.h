// The expression stack of callers that parse and evaluate expressions themselves, element by
// element: operator precedence for a conversion to postfix order, and the relational, text and
// logical operations of the expression language (docs/expressions.md) on given operands.
//
//   TRNSIN();
//   TRNPSH({0, 0});
//   if (TRNREL(TRNTOP(), current) == 1) output(TRNPOP());
//
// An element is a kind and a value: -2 ")", -1 "(", 0 the bottom or the end, 1 an arithmetic, 2 a
// relational and 3 a logical operator with its code, 4 and more an operand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor {

struct StackElement {
  std::int32_t kind = 0;
  std::int32_t value = 0;

  friend bool operator==(const StackElement&, const StackElement&) = default;
};

/// Empties the stack.
void TRNSIN();
/// False, pushing nothing, once the stack holds 1000 elements.
[[nodiscard]] bool TRNPSH(StackElement element);
/// The top element, taken off; the bottom element of kind 0 when the stack is empty.
[[nodiscard]] StackElement TRNPOP();
[[nodiscard]] StackElement TRNTOP();

/// How `top`, on the stack, stands to `next`, which follows it: 1 `top` is reduced first, -1 `next`
/// binds tighter and is shifted, 0 the two belong together (a parenthesis and its match), 99 they
/// cannot follow each other.
[[nodiscard]] std::int32_t TRNREL(StackElement top, StackElement next);

/// A relational operator (codes 1 EQ to 6 LT) on two numbers: 1.0 or 0.0.
[[nodiscard]] double TRNRLO(std::int32_t code, double right, double left);

/// A relational operator (codes 1 to 8 and 10: comparisons, CN, NC, LK) or WD (arithmetic code 7)
/// on two texts: 1.0 or 0.0, or the width.
[[nodiscard]] double TRNSTR(StackElement operation, std::string_view right, std::string_view left);

/// A logical operator (codes 1 AND, 2 OR, 3 XOR, 4 NOT of the right one) on two truth values.
[[nodiscard]] double TRNLOG(std::int32_t code, double right, double left);

/// A date in the user's date format, or the eight digits YYYYMMDD, as the number YYYYMMDD.
[[nodiscard]] std::optional<double> TRNDTE(std::string_view text);

}  // namespace zor
