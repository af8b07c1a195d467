#include "ksl/handover/value_stacks.h"

#include <span>
#include <utility>

#include "ksl/handover/section.h"
#include "ksl/report/messages.h"
#include "platform/vkbase/streams.h"

namespace zor::ksl {
namespace {

constexpr std::size_t cell_words = 2;
constexpr std::string_view damaged = "End of SFILE (STKRCV)";

}  // namespace

ValueStacks ValueStacks::STKINI() {
  const TraceLevel level(Module::stacks, "stkini");
  ValueStacks stacks;
  stacks.words_.resize(fixed_cells * cell_words);
  for (std::int32_t cell = 1; cell < fixed_cells; ++cell)
    stacks.link(cell) = cell + 1;
  stacks.first_free_ = 1;
  return stacks;
}

void ValueStacks::STKSND() const {
  SWRITE(first_free_);
  SWRITE(std::span(words_).first(fixed_cells * cell_words));
  MEMSND(std::span(words_).subspan(fixed_cells * cell_words), cell_words);
}

ValueStacks ValueStacks::STKRCV() {
  const SectionReader in(damaged);
  ValueStacks stacks;
  stacks.first_free_ = in.word();
  stacks.words_.resize(fixed_cells * cell_words);
  in.words(stacks.words_);
  const std::vector<std::int32_t> overflow = MEMRCV(cell_words);
  stacks.words_.insert(stacks.words_.end(), overflow.begin(), overflow.end());
  in.require(stacks.first_free_ >= 0 && stacks.first_free_ <= stacks.cell_count());
  return stacks;
}

void ValueStacks::STKPSH(Stack& stack, std::int32_t pushed) {
  if (first_free_ == 0) {
    words_.resize(words_.size() + cell_words);
    first_free_ = cell_count();
    trace(Module::stacks, "extending memsys to %1%", cell_count() - fixed_cells);
  }
  const std::int32_t cell = std::exchange(first_free_, link(first_free_));
  link(cell) = std::exchange(stack, cell);
  value(cell) = pushed;
  trace(Module::stacks, "stkpsh - stack %1% value %2%", stack, pushed);
}

std::int32_t ValueStacks::STKPOP(Stack& stack) {
  if (stack == 0) FATAL("empty stack (STKPOP)");
  popped_.resize(words_.size() / cell_words + 1);
  if (stack < 0 || stack > cell_count() || popped_[stack]) FATAL(damaged);
  popped_[stack] = true;
  const std::int32_t cell = std::exchange(stack, link(stack));
  trace(Module::stacks, "stkpop stack %1% value %2%", stack, value(cell));
  return value(cell);
}

}  // namespace zor::ksl
