// A translated expression: instructions for a machine with a stack of numbers, in which true is 1
// and false is 0. No operator yields a text, so texts need no stack, only the last two loaded.
// Internal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/expressions/expression.h"

namespace zor {

/// How deeply operands may nest, which also bounds the stack.
inline constexpr int max_expression_depth = 200;

enum class Operation {
  // Operands.
  number,
  text,
  item,
  // On numbers.
  add,
  subtract,
  multiply,
  divide,
  power,
  negate,
  logarithm,
  equal,
  not_equal,
  less,
  less_or_equal,
  greater,
  greater_or_equal,
  in_numbers,
  // On texts.
  width,
  order_texts,  ///< Pushes two numbers that compare as the two texts do.
  contains,
  not_contains,
  like,
  in_texts,
  // On truth values. The first two skip their right operand when the left one decides.
  and_,
  or_,
  xor_,
  not_,
};

struct Instruction {
  Operation operation;
  std::size_t index = 0;  ///< Of the text, item or list; for a skip, of the next instruction.
  double number = 0;
};

/// A single value has equal bounds.
template <class T>
struct Range {
  T low;
  T high;
};

struct ExpressionProgram {
  ValueType type = ValueType::numeric;
  std::vector<Instruction> instructions;
  std::vector<std::string> texts;
  std::vector<ItemDescriptor> items;
  std::vector<std::vector<Range<double>>> number_lists;
  std::vector<std::vector<Range<std::string>>> text_lists;
};

/// Whether the comparison holds between two numbers: any comparison but `equal`, `less`,
/// `less_or_equal`, `greater` and `greater_or_equal` is `not_equal`.
[[nodiscard]] bool holds(Operation comparison, double left, double right);

/// 1 or 0 for `contains`, `not_contains`, `like` and, as if the shorter text were padded with
/// blanks, each comparison; for `width` the length of `right` without its trailing blanks.
[[nodiscard]] double text_operation(Operation operation, std::string_view left,
                                    std::string_view right);

struct TranslationFailure {
  ExpressionError error;
  std::string_view word = {};  ///< The unknown word.
};

/// Fills `program`, reusing its memory. Nothing on success.
[[nodiscard]] std::optional<TranslationFailure> translate(TableHandle table, std::string_view text,
                                                          ExpressionProgram& program);

struct ProgramValue {
  double number = 0;
  std::string_view text = {};  ///< Points into the program or the record.
};

[[nodiscard]] Result<ProgramValue, ExpressionError> run(const ExpressionProgram& program,
                                                        std::string_view record);

}  // namespace zor
