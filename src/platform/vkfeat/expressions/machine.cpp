/*
 * Runs a translated program for one record. Instructions go in sequence, except that AND and OR
 * may jump past their right operand. Numbers and truth values live on a fixed stack, while texts
 * pass through two registers that hold the last two loaded. The first failure ends the run and
 * becomes its result; otherwise the value comes from the stack or, for a character expression,
 * from the right text register.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vkbase/strings.h"
#include "platform/vkfeat/expressions/program.h"
#include "support/text.h"

namespace zor {
namespace {

using Outcome = std::optional<ExpressionError>;
constexpr Outcome success = std::nullopt;

/// Below, at or above zero, comparing as if the shorter text were padded with blanks.
int compare_padded(std::string_view a, std::string_view b) {
  const auto at = [](std::string_view text, std::size_t i) {
    // Bytes compare as unsigned, so characters above 127 sort after ASCII instead of before it.
    return static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  };
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (at(a, i) != at(b, i)) return at(a, i) - at(b, i);
  }
  return 0;
}

Result<double, ExpressionError> arithmetic(Operation operation, double left, double right) {
  switch (operation) {
    case Operation::add: return left + right;
    case Operation::subtract: return left - right;
    case Operation::multiply: return left * right;
    case Operation::divide:
      if (right == 0) return ExpressionError::division_by_zero;
      return left / right;
    default:
      // Zero to a negative power would be a division by zero. A negative base needs a whole
      // exponent: -2 to the power 3 gives -8, but -2 to the power 0.5 is refused before `pow` can
      // return NaN.
      if (left == 0 && right < 0) return ExpressionError::division_by_zero;
      if (left < 0 && right != std::trunc(right)) return ExpressionError::fractional_power;
      return std::pow(left, right);
  }
}

}  // namespace

bool holds(Operation comparison, double left, double right) {
  switch (comparison) {
    case Operation::equal: return left == right;
    case Operation::less: return left < right;
    case Operation::less_or_equal: return left <= right;
    case Operation::greater: return left > right;
    case Operation::greater_or_equal: return left >= right;
    // Also serves `xor_`: two truth values of 1 and 0 exclude each other exactly when they differ.
    default: return left != right;
  }
}

double text_operation(Operation operation, std::string_view left, std::string_view right) {
  switch (operation) {
    // Width has a single operand, which is the text loaded last and so arrives as `right`.
    case Operation::width: return static_cast<double>(trim_right(right).size());
    case Operation::contains: return left.find(right) != std::string_view::npos ? 1 : 0;
    case Operation::not_contains: return left.find(right) == std::string_view::npos ? 1 : 0;
    case Operation::like: return CHRMWD(left, right) ? 1 : 0;
    default: return holds(operation, compare_padded(left, right), 0) ? 1 : 0;
  }
}

namespace {

class Machine {
 public:
  Machine(const ExpressionProgram& program, std::string_view record)
      : program_(program), record_(record) {}

  Result<ProgramValue, ExpressionError> run() {
    while (next_ < program_.instructions.size()) {
      // `next_` moves on before the instruction runs, so that a jump set by `skip_if` is not
      // advanced once more.
      if (const Outcome error = execute(program_.instructions[next_++])) return *error;
    }
    // The result is a view into the program or the record's data, not a copy, so use it or copy it
    // while they still exist.
    if (program_.type == ValueType::character) return ProgramValue{.text = right_text_};
    return ProgramValue{.number = pop()};
  }

 private:
  Outcome execute(const Instruction& instruction) {
    using enum Operation;
    switch (const Operation operation = instruction.operation) {
      case number: return push(instruction.number);
      case text: return load_text(program_.texts[instruction.index]);
      case item: return load_item(program_.items[instruction.index]);
      case add:
      case subtract:
      case multiply:
      case divide:
      case power: return calculate(operation);
      // Subtracting from 0 keeps a zero positive, where a plain minus sign would give -0.
      case negate: return push(0 - pop());
      case logarithm: return top() > 0 ? push(std::log(pop())) : ExpressionError::bad_logarithm;
      case equal:
      case not_equal:
      case less:
      case less_or_equal:
      case greater:
      case greater_or_equal:
      case xor_: {
        // The right operand was pushed last and must come off first. It has its own statement
        // because C++ does not fix the order in which two `pop` calls among the arguments of one
        // call would run.
        const double right = pop();
        return push(holds(operation, pop(), right));
      }
      case in_numbers: return push(is_in(pop(), program_.number_lists[instruction.index]));
      case width: return push(text_operation(width, left_text_, right_text_));
      // Turns a comparison of texts into one of numbers: for 'MILL' and 'PARK' it pushes -3 and 0,
      // and a following `less` finds -3 < 0 and gives 1.
      case order_texts: push(compare_padded(left_text_, right_text_)); return push(0);
      case contains:
      case not_contains:
      case like: return push(text_operation(operation, left_text_, right_text_));
      case in_texts: return push(is_in(right_text_, program_.text_lists[instruction.index]));
      // A false left side is already the answer, so the right side is not run and cannot fail: in
      // "1 EQ 2 AND 1 / 0 GT 1" the division does not take place.
      case and_: return skip_if(top() == 0, instruction.index);
      case or_: return skip_if(top() != 0, instruction.index);
      case not_: return push(pop() == 0);
    }
    return success;
  }

  Outcome calculate(Operation operation) {
    const double right = pop();
    const auto value = arithmetic(operation, pop(), right);
    if (!value) return value.error();
    // Catches results beyond the range of a double: 1e300 * 1e300 is infinite and ends the run as
    // an overflow.
    return std::isfinite(*value) ? push(*value) : ExpressionError::overflow;
  }

  Outcome load_item(const ItemDescriptor& item) {
    const ItemValue value = DABDEC(record_, item);
    // A missing related record has its own error, since `report_error` prints nothing for it,
    // unlike for an item that cannot be decoded.
    if (value.status == DecodeStatus::no_value) return ExpressionError::no_related_record;
    if (!value) return ExpressionError::bad_item_value;
    return item.is_text() ? load_text(value.text) : push(value.number);
  }

  Outcome load_text(std::string_view text) {
    // The former right text becomes the left one and the older left text is dropped, so a text
    // operation has to follow directly after its two operands are loaded.
    left_text_ = std::exchange(right_text_, text);
    return success;
  }

  /// Keeps the left operand as the result if it decides, else makes way for the right one.
  Outcome skip_if(bool decided, std::size_t target) {
    if (decided) {
      next_ = target;
    } else {
      pop();
    }
    return success;
  }

  static bool is_in(double value, std::span<const Range<double>> list) {
    return std::ranges::any_of(list,
                               [=](const auto& r) { return r.low <= value && value <= r.high; });
  }

  static bool is_in(std::string_view value, std::span<const Range<std::string>> list) {
    return std::ranges::any_of(list, [=](const auto& r) {
      // Both ends belong to the range, and padding applies: with a high end of 'C', the value 'C '
      // is inside but 'CAT' is outside, because 'A' sorts after a blank.
      return compare_padded(r.low, value) <= 0 && compare_padded(value, r.high) <= 0;
    });
  }

  Outcome push(double value) {
    // The height is not tested here; the program must keep within `max_expression_depth`, and
    // `pop` and `top` count on a value being there.
    stack_[height_++] = value;
    return success;
  }
  double pop() { return stack_[--height_]; }
  [[nodiscard]] double top() const { return stack_[height_ - 1]; }

  const ExpressionProgram& program_;
  std::string_view record_;
  std::size_t next_ = 0;
  /// Each level of nesting holds at most one value, and `order_texts` one more.
  std::array<double, max_expression_depth + 1> stack_;
  std::size_t height_ = 0;
  std::string_view left_text_;
  std::string_view right_text_;
};

}  // namespace

Result<ProgramValue, ExpressionError> run(const ExpressionProgram& program,
                                          std::string_view record) {
  return Machine(program, record).run();
}

}  // namespace zor
