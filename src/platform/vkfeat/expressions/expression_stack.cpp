/*
 * Keeps one operator stack for callers that convert expressions to postfix order themselves, and
 * carries out single operations for them. A caller clears the stack with `TRNSIN`, then lets
 * `TRNREL` compare the top with each incoming element to decide between pushing and popping. The
 * operation functions leave the stack alone and translate operator codes into the `Operation`
 * values that `holds` and `text_operation` understand.
 */
#include "platform/vkfeat/expressions/expression_stack.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/program.h"

namespace zor {
namespace {

constexpr std::size_t most_elements = 1000;
constexpr std::int32_t reduce = 1;
constexpr std::int32_t shift = -1;
constexpr std::int32_t matched = 0;
constexpr std::int32_t error = 99;

enum Kind : std::int32_t {
  close_paren = -2,
  open_paren = -1,
  edge = 0,
  arithmetic = 1,
  relational = 2,
  logical = 3,
};

// All callers share this one stack, so a conversion must be finished before another one starts
// with `TRNSIN`.
std::vector<StackElement>& stack() {
  static std::vector<StackElement> elements;
  return elements;
}

bool is_operand(StackElement e) { return e.kind >= 4; }
bool is_operator(StackElement e) { return e.kind >= arithmetic && e.kind <= logical; }
bool is_prefix(StackElement e) {
  return (e.kind == arithmetic && (e.value == 6 || e.value == 7)) ||
         (e.kind == logical && e.value == 4);
}

/// Binding strength, tightest highest.
int strength(StackElement e) {
  if (e.kind == arithmetic) {
    constexpr std::array<int, 8> by_code = {0, 4, 4, 5, 5, 6, 7, 7};
    return by_code.at(static_cast<std::size_t>(std::clamp(e.value, 0, 7)));
  }
  // Relations bind looser than any arithmetic code from 1 to 7. Below them come NOT with 2, AND
  // with 1, and OR and XOR together with 0.
  if (e.kind == relational) return 3;
  if (e.value == 4) return 2;
  return e.value == 1 ? 1 : 0;
}

/// After an operand or ")", the element that follows.
std::int32_t after_operand(StackElement next) {
  if (is_operand(next) || next.kind == open_paren || is_prefix(next)) return error;
  return reduce;
}

std::int32_t after_operator(StackElement top, StackElement next) {
  // An operand, "(" or prefix operator is shifted however tightly `top` binds, because the right
  // operand of `top` begins there.
  if (is_operand(next) || next.kind == open_paren || is_prefix(next)) return shift;
  if (next.kind == close_paren || next.kind == edge) return reduce;
  const int a = strength(top);
  const int b = strength(next);
  if (a != b) return a > b ? reduce : shift;
  // Arithmetic code 5 groups from the right: in a 5 b 5 c the second operator is shifted and b 5 c
  // is reduced first. Other operators of equal strength reduce the earlier one first.
  const bool right_grouping = top.kind == arithmetic && top.value == 5;
  return right_grouping ? shift : reduce;
}

Operation relational_operation(std::int32_t code) {
  // The position is the code less 1, so code 5 gives `greater` and code 6 `less`. The order of
  // this list is therefore part of the interface.
  constexpr std::array operations = {
      Operation::equal,         Operation::not_equal,    Operation::greater_or_equal,
      Operation::less_or_equal, Operation::greater,      Operation::less,
      Operation::contains,      Operation::not_contains, Operation::in_texts,
      Operation::like};
  return operations.at(static_cast<std::size_t>(std::clamp(code, 1, 10) - 1));
}

}  // namespace

void TRNSIN() { stack().clear(); }

bool TRNPSH(StackElement element) {
  if (stack().size() >= most_elements) return false;
  stack().push_back(element);
  return true;
}

StackElement TRNPOP() {
  if (stack().empty()) return {};
  const StackElement top = stack().back();
  stack().pop_back();
  return top;
}

StackElement TRNTOP() { return stack().empty() ? StackElement{} : stack().back(); }

std::int32_t TRNREL(StackElement top, StackElement next) {
  if (is_operand(top) || top.kind == close_paren) return after_operand(next);
  if (is_operator(top)) return after_operator(top, next);
  if (top.kind == open_paren) {
    if (next.kind == close_paren) return matched;
    return next.kind == edge ? error : shift;
  }
  // Here `top` is the bottom of the stack. If `next` is the end, the answer is -1 and not 0, so
  // the caller has to recognise the end of its input itself.
  return next.kind == close_paren ? error : shift;
}

double TRNRLO(std::int32_t code, double right, double left) {
  // The right operand is passed first, as a postfix stack gives it up first: `TRNRLO(6, 3, 5)`
  // asks whether 5 is less than 3 and gives 0.0.
  return holds(relational_operation(code), left, right) ? 1.0 : 0.0;
}

double TRNSTR(StackElement operation, std::string_view right, std::string_view left) {
  if (operation.kind == arithmetic) return text_operation(Operation::width, left, right);
  return text_operation(relational_operation(operation.value), left, right);
}

double TRNLOG(std::int32_t code, double right, double left) {
  const bool r = right != 0;
  const bool l = left != 0;
  switch (code) {
    case 1: return l && r ? 1.0 : 0.0;
    case 2: return l || r ? 1.0 : 0.0;
    case 3: return l != r ? 1.0 : 0.0;
    default: return r ? 0.0 : 1.0;
  }
}

std::optional<double> TRNDTE(std::string_view text) {
  const auto date = DTENUM(text, MESRDF());
  if (!date) return std::nullopt;
  return static_cast<double>(*date);
}

}  // namespace zor
