/*
 * Keeps many stacks in one table of link and value pairs, with the unused cells chained into a
 * free list that starts at first_free_. A push takes the first free cell and a pop gives it back,
 * so a stack handle changes with every operation while the other stacks stay untouched. The table
 * is sent and received whole, which keeps handles stored in other records valid. Because a
 * received table may be damaged, cells are checked when they are read.
 */
#include "ksl/handover/value_stacks.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

#include "ksl/report/messages.h"
#include "ksl/state/section.h"
#include "platform/vkbase/messages.h"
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
  // Chains 1 to 2, 2 to 3 and so on. The loop stops before the last cell, whose link stays 0 from
  // the resize and ends the free list.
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
  // Appended behind the fixed cells, so the numbers stay as they were: the first overflow cell is
  // 32769 again.
  stacks.words_.insert(stacks.words_.end(), overflow.begin(), overflow.end());
  // Has to wait for the overflow, which cell_count includes. 0 is allowed and means that no cell
  // is free.
  in.require(stacks.first_free_ >= 0 && stacks.first_free_ <= stacks.cell_count());
  return stacks;
}

void ValueStacks::STKPSH(Stack& stack, std::int32_t pushed) {
  const TraceLevel level(Module::stacks, "stkpsh", "stkpsh - stack %1% value %2%", stack, pushed);
  // With no free cell the table grows by one. The new cell's link is 0, so the free list is empty
  // again once it has been taken.
  if (first_free_ == 0) {
    words_.resize(words_.size() + cell_words);
    first_free_ = cell_count();
    trace(Module::stacks, "extending memsys to %1%", cell_count() - fixed_cells);
  }
  const std::int32_t cell = std::exchange(first_free_, std::int32_t{link(first_free_)});
  // The cell is in use again, and checked would otherwise still refuse it.
  popped_.erase(cell);
  // If stack is 7 and the free cell is 12, cell 12 now links to 7 and stack becomes 12.
  link(cell) = std::exchange(stack, cell);
  value(cell) = pushed;
}

std::int32_t ValueStacks::STKPOP(Stack& stack) {
  const TraceLevel level(Module::stacks, "stkpop");
  if (STKNUL(stack)) FATAL("empty stack (STKPOP)");
  const std::int32_t top = value(checked(stack));
  const std::int32_t cell = std::exchange(stack, link(stack));
  // The cell goes to the front of the free list, so the next push reuses it first.
  link(cell) = std::exchange(first_free_, cell);
  popped_.insert(cell);
  trace(Module::stacks, "stkpop stack %1% value %2%", stack, top);
  return top;
}

std::int32_t ValueStacks::STKTOP(Stack stack) const {
  const TraceLevel level(Module::stacks, "stktop", "stktop - stack %1%", stack);
  if (STKNUL(stack)) FATAL("empty stack (STKTOP)");
  const std::int32_t top = value(checked(stack));
  trace(Module::stacks, "value %1%", top);
  return top;
}

std::vector<std::int32_t> ValueStacks::STKSCN(Stack stack, Scan direction) const {
  // Traced as a caller sees it that starts a scan and then takes its values one by one.
  { const TraceLevel level(Module::stacks, "stkscn"); }
  std::vector<std::int32_t> values = values_of(stack);
  // Links lead only downwards, so a scan from the bottom is the whole walk reversed.
  if (direction == Scan::from_bottom) std::ranges::reverse(values);
  for (const std::int32_t next : values) {
    const TraceLevel level(Module::stacks, "stknxt");
    trace(Module::stacks, "stknxt %1%", next);
  }
  return values;
}

std::size_t ValueStacks::STKSIZ(Stack stack) const {
  const std::size_t size = values_of(stack).size();
  const TraceLevel level(Module::stacks, "stksiz", "stksiz - stack %1%, size %2%", stack, size);
  return size;
}

void ValueStacks::STKREL(Stack& stack) {
  while (!STKNUL(stack))
    static_cast<void>(STKPOP(stack));
}

void ValueStacks::STKDMP(std::string_view name, Stack stack) const {
  KSLMSG(Level::enter, "stkdmp - stack %1%", name);
  if (STKNUL(stack)) KSLMSG(Level::trace, "  -- empty stack --");
  for (const std::int32_t held : values_of(stack))
    KSLMSG(Level::trace, "  %1,-12%", held);
  KSLMSG(Level::leave, "stkdmp");
}

std::int32_t ValueStacks::checked(std::int32_t cell) const {
  // An old copy of a handle is caught here too, until a push has reused its cell.
  if (cell < 1 || cell > cell_count() || popped_.contains(cell)) FATAL(damaged);
  return cell;
}

std::vector<std::int32_t> ValueStacks::values_of(Stack stack) const {
  std::vector<std::int32_t> values;
  for (; !STKNUL(stack); stack = link(stack)) {
    // No stack can hold more values than there are cells, so a walk that has taken that many and
    // still goes on is running in a circle. A stack that fills the table passes, as its last link
    // ends the loop first.
    if (std::ssize(values) == cell_count()) FATAL(damaged);
    values.push_back(value(checked(stack)));
  }
  return values;
}

}  // namespace zor::ksl
