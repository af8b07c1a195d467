/*
 * Runs the expression stack the way a translator does, turning infix elements into postfix order,
 * and then tries single operations on their own. TRNREL compares the top of the stack with the
 * next element, and its answer decides between pushing and popping. The stack is shared by all
 * calls, so TRNSIN has to empty it before each use.
 */
#include "platform/vkfeat/expressions/expression_stack.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zor {
namespace {

using ::testing::ElementsAreArray;

constexpr StackElement end{0, 0};
constexpr StackElement open{-1, 0};
constexpr StackElement close{-2, 0};
// An operator is known by both numbers: plus and times share kind 1 and differ only in the second,
// as do the two kind 3 operators.
constexpr StackElement plus{1, 1};
constexpr StackElement times{1, 4};
constexpr StackElement power{1, 5};
constexpr StackElement equals{2, 1};
constexpr StackElement both{3, 1};
constexpr StackElement negation{3, 4};

StackElement operand(int slot) { return {4, slot}; }

/// The postfix order of `infix` by the operator-precedence loop that callers run over the stack.
std::vector<StackElement> postfix(std::vector<StackElement> infix) {
  // The same end mark lies at the bottom of the stack and closes the input; the loop is done when
  // the two meet.
  infix.push_back(end);
  std::vector<StackElement> out;
  TRNSIN();
  EXPECT_TRUE(TRNPSH(end));
  std::size_t next = 0;
  while (!(TRNTOP().kind == 0 && infix[next].kind == 0)) {
    std::int32_t relation = TRNREL(TRNTOP(), infix[next]);
    // 99 means that the two elements may not stand side by side; the empty result tells the caller
    // of the fault.
    if (relation == 99) return {};
    // Only 1 says that the top binds tighter than what follows and must be reduced first.
    if (relation != 1) {
      EXPECT_TRUE(TRNPSH(infix[next++]));
      continue;
    }
    // Popping goes on until the new top yields to the element just popped, so one whole group
    // leaves together, such as both parentheses and what is between them.
    do {
      const StackElement popped = TRNPOP();
      // Parentheses have negative kinds and have served their purpose once the order is known.
      if (popped.kind >= 1) out.push_back(popped);
      relation = TRNREL(TRNTOP(), popped);
      if (relation == 99) return {};
    } while (relation != -1);
  }
  return out;
}

TEST(ExpressionStack, PrecedenceGivesThePostfixOrder) {
  const StackElement a = operand(1), b = operand(2), c = operand(3);
  EXPECT_THAT(postfix({a, plus, b, times, c}), ElementsAreArray({a, b, c, times, plus}));
  EXPECT_THAT(postfix({a, plus, open, b, close, times, c}),
              ElementsAreArray({a, b, c, times, plus}));
  EXPECT_THAT(postfix({a, times, open, b, plus, c, close}),
              ElementsAreArray({a, b, c, plus, times}));
  // Both powers come last, so the right one is applied first: a ** (b ** c).
  EXPECT_THAT(postfix({a, power, b, power, c}), ElementsAreArray({a, b, c, power, power}));
  // Negation waits for the comparison but precedes `both`, giving (not (a = b)) both c.
  EXPECT_THAT(postfix({negation, a, equals, b, both, c}),
              ElementsAreArray({a, b, equals, negation, c, both}));
  EXPECT_TRUE(postfix({a, b}).empty());
  EXPECT_TRUE(postfix({open, a}).empty());
  EXPECT_TRUE(postfix({a, close}).empty());
}

TEST(ExpressionStack, OperationsOfTheLanguage) {
  // The right operand is passed first, in the order in which a stack gives them back.
  EXPECT_EQ(TRNRLO(5, 2, 3), 1.0);  // 3 GT 2
  EXPECT_EQ(TRNRLO(6, 2, 3), 0.0);
  EXPECT_EQ(TRNSTR({2, 7}, "ILL", "MILL"), 1.0);
  EXPECT_EQ(TRNSTR({2, 8}, "ILL", "MILL"), 0.0);
  EXPECT_EQ(TRNSTR({2, 10}, "m*l", "MILL"), 1.0);
  EXPECT_EQ(TRNSTR({2, 1}, "AB  ", "AB"), 1.0);
  EXPECT_EQ(TRNSTR({2, 6}, "B", "A"), 1.0);
  EXPECT_EQ(TRNSTR({1, 7}, "lake  ", ""), 4.0);
  EXPECT_EQ(TRNLOG(3, 1, 1), 0.0);
  EXPECT_EQ(TRNLOG(4, 0, 0), 1.0);
  EXPECT_EQ(TRNDTE("19980305"), 19980305.0);
  EXPECT_FALSE(TRNDTE("yesterday"));
  TRNSIN();
  // Popping an empty stack yields the end mark and not a fault.
  EXPECT_EQ(TRNPOP(), end);
}

}  // namespace
}  // namespace zor
