// Value stacks: the form in which everything nested travels in the macro environment. All stacks
// share one table of cells, and a stack is the number of its top cell, so that it fits into a word
// of a record or of another stack.
#pragma once

#include <cstddef>
#include <cstdint>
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

  void STKPSH(Stack& stack, std::int32_t value);

  /// FATAL for an empty stack, and for a cell that does not exist or has been popped before; so no
  /// links, however they were received, can keep a reader going.
  [[nodiscard]] std::int32_t STKPOP(Stack& stack);

 private:
  static constexpr std::int32_t fixed_cells = 32768;

  [[nodiscard]] std::int32_t cell_count() const {
    return static_cast<std::int32_t>(words_.size() / 2);
  }
  [[nodiscard]] std::int32_t& link(std::int32_t cell) { return words_[2 * cell - 2]; }
  [[nodiscard]] std::int32_t& value(std::int32_t cell) { return words_[2 * cell - 1]; }

  std::vector<std::int32_t> words_;  ///< Link and value of cell 1, of cell 2, and so on.
  std::vector<bool> popped_;
  std::int32_t first_free_ = 0;
};

}  // namespace zor::ksl
