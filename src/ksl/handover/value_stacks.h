// Value stacks: the form in which everything nested travels in the macro environment. All stacks
// share one table of cells, and a stack is the number of its top cell, so that it fits into a word
// of a record or of another stack. While the stack trace is on, each operation writes its entry
// line, the values it handled and its exit line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zor::ksl {

/// The number of the top cell; 0 for the empty stack.
using Stack = std::int32_t;

class ValueStacks {
 public:
  /// Every cell is free.
  [[nodiscard]] static ValueStacks STKINI();

  /// Write the cells to the argument file, and read them.
  void STKSND() const;
  [[nodiscard]] static ValueStacks STKRCV();

  void STKPSH(Stack& stack, std::int32_t pushed);

  /// These are FATAL for an empty stack. Everything that reads is FATAL for a cell that does not
  /// exist or has been popped, and for links that run in a circle: they may have been received.
  [[nodiscard]] std::int32_t STKPOP(Stack& stack);
  [[nodiscard]] std::int32_t STKTOP(Stack stack) const;

  enum class Scan { from_top = 0, from_bottom = 1 };
  /// The whole scan at once: traced as the start of a scan and then one step for each value.
  [[nodiscard]] std::vector<std::int32_t> STKSCN(Stack stack, Scan direction) const;
  [[nodiscard]] std::size_t STKSIZ(Stack stack) const;
  [[nodiscard]] static bool STKNUL(Stack stack) { return stack == 0; }

  /// Pops every value.
  void STKREL(Stack& stack);

  /// Lists the values as trace lines, the top one first.
  void STKDMP(std::string_view name, Stack stack) const;

 private:
  static constexpr std::int32_t fixed_cells = 32768;

  [[nodiscard]] std::int32_t cell_count() const {
    return static_cast<std::int32_t>(words_.size() / 2);
  }
  [[nodiscard]] std::int32_t& link(std::int32_t cell) { return words_[2 * cell - 2]; }
  [[nodiscard]] std::int32_t link(std::int32_t cell) const { return words_[2 * cell - 2]; }
  [[nodiscard]] std::int32_t& value(std::int32_t cell) { return words_[2 * cell - 1]; }
  [[nodiscard]] std::int32_t value(std::int32_t cell) const { return words_[2 * cell - 1]; }

  [[nodiscard]] std::int32_t checked(std::int32_t cell) const;
  /// The values from the top down, untraced.
  [[nodiscard]] std::vector<std::int32_t> values_of(Stack stack) const;

  std::vector<std::int32_t> words_;  ///< Link and value of cell 1, of cell 2, and so on.
  std::unordered_set<std::int32_t> popped_;
  std::int32_t first_free_ = 0;
};

}  // namespace zor::ksl
