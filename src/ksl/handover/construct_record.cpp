#include "ksl/handover/construct_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

#include "ksl/handover/state_layout.h"
#include "ksl/state/section.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/limits.h"

namespace zor::ksl {
namespace {

namespace at = state_layout;

/// A position is one word: its line, and above that the statements to pass on that line.
constexpr int line_bits = 22;

std::int32_t word_of(FilePosition position) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(position.statement) << line_bits |
                                   static_cast<std::uint32_t>(position.line));
}

FilePosition position_of(std::int32_t word, const SectionReader& in) {
  const auto bits = static_cast<std::uint32_t>(word);
  const auto line = static_cast<int>(bits & ((1U << line_bits) - 1));
  in.require(line > 0);
  return {line, static_cast<int>(bits >> line_bits)};
}

/// A construct's type is the code of the directive that opens it.
Directive type_of(const Construct& construct) {
  constexpr auto types = std::to_array<Directive>(
      {Directive::call, Directive::do_, Directive::if_, Directive::select, Directive::data});
  const auto* conditional = std::get_if<Conditional>(&construct);
  return conditional && conditional->is_else ? Directive::else_ : types[construct.index()];
}

bool is_done(const Construct& construct) {
  const auto* conditional = std::get_if<Conditional>(&construct);
  return conditional && conditional->is_done;
}

bool is_routine(const Construct& construct) { return std::holds_alternative<Routine>(construct); }

LoopGuard guard_of(bool is_while, bool is_until) {
  return is_while ? LoopGuard::while_ : is_until ? LoopGuard::until : LoopGuard::none;
}

Loop checked(Loop loop, const SectionReader& in) {
  in.require(loop.type >= LoopType::block && loop.type <= LoopType::list &&
             std::isfinite(loop.value) && std::isfinite(loop.limit) && std::isfinite(loop.step) &&
             loop.next_element <= loop.operand.size() + 1 &&
             loop.index.size() <= short_name_capacity);
  return loop;
}

/// Puts a construct into its words of the state record.
struct Store {
  Record& state;
  Packer& packer;

  void operator()(const DataConstruct&) const {}

  void operator()(const Routine& routine) const {
    state.set(at::return_position, word_of(routine.return_to));
    state.set(at::routine_is_handler, routine.is_handler);
  }

  void operator()(const Loop& loop) const {
    state.set(at::loop_type, loop.type);
    state.set(at::return_position, word_of(loop.body));
    state.set_text(at::loop_index, loop.index);
    state.set_real(at::loop_value, loop.value);
    state.set_real(at::loop_limit, loop.limit);
    state.set_real(at::loop_step, loop.step);
    state.set(at::loop_is_while, loop.guard == LoopGuard::while_);
    state.set(at::loop_is_until, loop.guard == LoopGuard::until);
    state.set_text(at::loop_condition, at::loop_condition_length, loop.condition);
    state.set_text(at::loop_operand, at::loop_operand_length, loop.operand);
    state.set(at::loop_next_element, loop.next_element);
  }

  void operator()(const Conditional& conditional) const {
    state.set(conditional.is_else ? at::else_just_opened : at::if_just_opened,
              conditional.just_opened);
    state.set(at::if_is_done, conditional.is_done);
    state.set(at::if_is_false, conditional.is_false);
  }

  void operator()(const Selection& selection) const {
    state.set(at::select_just_opened, selection.just_opened);
    state.set(at::select_value, packer.handle(selection.value));
    state.set(at::select_just_tested, selection.just_tested);
    state.set(at::select_is_running, selection.is_running);
    state.set(at::select_is_matched, selection.is_matched);
  }
};

Loop load_loop(const Record& state, const SectionReader& in) {
  return checked(
      {LoopType{state[at::loop_type]}, position_of(state[at::return_position], in),
       state.text(at::loop_index), state.real(at::loop_value), state.real(at::loop_limit),
       state.real(at::loop_step), guard_of(state[at::loop_is_while], state[at::loop_is_until]),
       state.text(at::loop_condition, at::loop_condition_length, in),
       state.text(at::loop_operand, at::loop_operand_length, in),
       static_cast<std::size_t>(state[at::loop_next_element])},
      in);
}

/// Pushes the fields that only this kind of construct has.
struct Push {
  Stack& stack;
  Packer& packer;

  void operator()(const DataConstruct&) const {}

  void operator()(const Routine& routine) const {
    packer.push(stack, word_of(routine.return_to), routine.is_handler);
  }

  void operator()(const Loop& loop) const {
    packer.push(stack, word_of(loop.body));
    for (const double value : {loop.value, loop.limit, loop.step})
      packer.STKPSD(stack, value);
    packer.push(stack, loop.guard == LoopGuard::while_, loop.guard == LoopGuard::until);
    for (const std::string* text : {&loop.condition, &loop.operand, &loop.index}) {
      if (!text->empty()) packer.push(stack, packer.handle(*text));
      packer.push(stack, text->size());
    }
    packer.push(stack, loop.next_element, loop.type);
  }

  void operator()(const Conditional& conditional) const {
    packer.push(stack, conditional.just_opened && !conditional.is_else,
                conditional.just_opened && conditional.is_else, conditional.is_done,
                conditional.is_false);
  }

  void operator()(const Selection& selection) const {
    packer.push(stack, selection.just_opened, packer.handle(selection.value), selection.just_tested,
                selection.is_running, selection.is_matched);
  }
};

Routine pop_routine(Stack& stack, Unpacker& unpacker) {
  const bool is_handler = unpacker.pop(stack);
  return {position_of(unpacker.pop(stack), unpacker.check()), is_handler};
}

Loop pop_loop(Stack& stack, Unpacker& unpacker) {
  Loop loop{LoopType{unpacker.pop(stack)}};
  loop.next_element = static_cast<std::size_t>(unpacker.pop(stack));
  for (std::string* text : {&loop.index, &loop.operand, &loop.condition}) {
    if (unpacker.pop(stack) != 0) *text = unpacker.text(unpacker.pop(stack));
  }
  const bool is_until = unpacker.pop(stack);
  loop.guard = guard_of(unpacker.pop(stack), is_until);
  for (double* value : {&loop.step, &loop.limit, &loop.value})
    *value = unpacker.pop_real(stack);
  loop.body = position_of(unpacker.pop(stack), unpacker.check());
  return checked(std::move(loop), unpacker.check());
}

Conditional pop_conditional(bool is_else, Stack& stack, Unpacker& unpacker) {
  Conditional conditional{is_else};
  conditional.is_false = unpacker.pop(stack);
  conditional.is_done = unpacker.pop(stack);
  conditional.just_opened = unpacker.pop(stack);
  conditional.just_opened |= unpacker.pop(stack) != 0;
  return conditional;
}

Selection pop_selection(Stack& stack, Unpacker& unpacker) {
  Selection selection;
  selection.is_matched = unpacker.pop(stack);
  selection.is_running = unpacker.pop(stack);
  selection.just_tested = unpacker.pop(stack);
  selection.value = unpacker.text(unpacker.pop(stack));
  selection.just_opened = unpacker.pop(stack);
  return selection;
}

std::optional<Construct> pop_construct(Stack& stack, Unpacker& unpacker) {
  const Directive type{unpacker.pop(stack)};
  // Both flags follow from the constructs themselves.
  static_cast<void>(unpacker.pop(stack));
  static_cast<void>(unpacker.pop(stack));
  switch (type) {
    case Directive::call: return pop_routine(stack, unpacker);
    case Directive::do_: return pop_loop(stack, unpacker);
    case Directive::if_:
    case Directive::else_: return pop_conditional(type == Directive::else_, stack, unpacker);
    case Directive::select: return pop_selection(stack, unpacker);
    case Directive::data: return DataConstruct{};
    default: unpacker.check().require(type == Directive::none); return std::nullopt;
  }
}

}  // namespace

void store_innermost(std::span<const Construct> constructs, Record& state, Packer& packer) {
  if (constructs.empty()) return;
  state.set(at::construct_type, type_of(constructs.back()));
  state.set(at::statement_is_done, is_done(constructs.back()));
  state.set(at::is_in_routine, std::ranges::any_of(constructs, is_routine));
  std::visit(Store{state, packer}, constructs.back());
}

std::optional<Construct> load_innermost(const Record& state, Unpacker& unpacker) {
  const SectionReader& in = unpacker.check();
  const auto flag = [&](at::Word word) { return state[word] != 0; };
  switch (const Directive type{state[at::construct_type]}) {
    case Directive::call:
      return Routine{position_of(state[at::return_position], in), flag(at::routine_is_handler)};
    case Directive::do_: return load_loop(state, in);
    case Directive::if_:
    case Directive::else_:
      return Conditional{type == Directive::else_, flag(at::if_is_false),
                         flag(at::if_just_opened) || flag(at::else_just_opened),
                         flag(at::if_is_done)};
    case Directive::select:
      return Selection{unpacker.text(state[at::select_value]), flag(at::select_just_opened),
                       flag(at::select_just_tested), flag(at::select_is_running),
                       flag(at::select_is_matched)};
    case Directive::data: return DataConstruct{};
    default: in.require(type == Directive::none); return std::nullopt;
  }
}

Stack pack_constructs(std::span<const Construct> constructs, Packer& packer) {
  // Beneath the outermost construct lies the record of none.
  Stack stack = 0;
  packer.push(stack, false, false, Directive::none);
  bool is_in_routine = false;
  for (const Construct& construct : constructs) {
    is_in_routine |= is_routine(construct);
    std::visit(Push{stack, packer}, construct);
    packer.push(stack, is_done(construct), is_in_routine, type_of(construct));
  }
  return stack;
}

std::vector<Construct> unpack_constructs(Stack stack, Unpacker& unpacker) {
  std::vector<Construct> constructs;
  while (stack != 0) {
    if (auto construct = pop_construct(stack, unpacker))
      constructs.push_back(std::move(*construct));
  }
  std::ranges::reverse(constructs);
  return constructs;
}

}  // namespace zor::ksl
