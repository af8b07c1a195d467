#include "ksl/handover/source_stacks.h"

#include <bit>
#include <ranges>

#include "ksl/handover/construct_record.h"
#include "ksl/text/limits.h"

namespace zor::ksl {
namespace {

constexpr std::int32_t closed_unit = -1;

void push_menu(const Source& saved, Stack& stack, Packer& packer) {
  const MenuState& menu = saved.menu;
  if (is_device_menu(saved.kind)) {
    for (const float corner : menu.corners)
      packer.push(stack, std::bit_cast<std::int32_t>(corner));
  }
  if (!is_screen_menu(saved.kind)) return;
  packer.push(stack, menu_type(saved.kind));
  for (const int value : menu.placement.position)
    packer.push(stack, value);
  for (const int value : menu.placement.size)
    packer.push(stack, value);
  for (const std::string* text : {&menu.reference, &menu.placement.stripe, &menu.pin_action}) {
    packer.push(stack, packer.handle(*text));
  }
}

void pop_menu(Source& saved, Stack& stack, Unpacker& unpacker) {
  MenuState& menu = saved.menu;
  if (is_device_menu(saved.kind)) {
    for (float& corner : menu.corners | std::views::reverse) {
      corner = std::bit_cast<float>(unpacker.pop(stack));
    }
  }
  if (!is_screen_menu(saved.kind)) return;
  for (std::string* text : {&menu.pin_action, &menu.placement.stripe, &menu.reference}) {
    *text = unpacker.text(unpacker.pop(stack));
  }
  for (int& value : menu.placement.size | std::views::reverse)
    value = unpacker.pop(stack);
  for (int& value : menu.placement.position | std::views::reverse)
    value = unpacker.pop(stack);
  unpacker.check().require(unpacker.pop(stack) == menu_type(saved.kind));
}

void push_broken_line(const Source& saved, Stack& stack, Packer& packer) {
  const BrokenLine& line = saved.broken;
  if (line.is_active()) {
    packer.push(stack, packer.handle(saved.base_name()));
    packer.push(stack, packer.handle(line.text));
  }
  const ColumnStacks columns = pack_columns(line, packer);
  packer.push(stack, line.is_active(), columns.begins, columns.ends, line.count);
}

BrokenLine pop_broken_line(Stack& stack, Unpacker& unpacker) {
  const std::int32_t count = unpacker.pop(stack);
  ColumnStacks columns;
  columns.ends = unpacker.pop(stack);
  columns.begins = unpacker.pop(stack);
  if (unpacker.pop(stack) == 0) return {};
  std::string text = unpacker.text(unpacker.pop(stack));
  static_cast<void>(unpacker.text(unpacker.pop(stack)));
  return unpack_broken_line(std::move(text), count, columns, unpacker);
}

}  // namespace

void SRCSPS(const Source& saved, SourceStacks& stacks, Packer& packer) {
  packer.push(stacks.sources, saved.kind, closed_unit, saved.line, saved.joined,
              packer.handle(saved.name), saved.encoding, saved.is_cached(), saved.menu.id,
              saved.menu.start_level);
  packer.push(stacks.actions, pack_action(saved.on_error, packer));
  packer.push(stacks.actions, pack_action(saved.on_warning, packer), saved.is_in_handler());
  push_menu(saved, stacks.menus, packer);
  push_broken_line(saved, stacks.lines, packer);
  packer.push(stacks.scopes, saved.scope);
  packer.push(stacks.constructs, pack_constructs(saved.constructs, packer));
  if (saved.kind == SourceKind::macro_file) packer.push(stacks.constructs, saved.is_tool);
}

Source SRCSPP(SourceStacks& stacks, Unpacker& unpacker) {
  const auto pass_over = [&](Stack& stack) { static_cast<void>(unpacker.pop(stack)); };
  Source saved;
  saved.menu.start_level = unpacker.pop(stacks.sources);
  saved.menu.id = unpacker.pop(stacks.sources);
  pass_over(stacks.sources);  // Whether it was cached,
  saved.encoding = Encoding{unpacker.pop(stacks.sources)};
  saved.name = unpacker.text(unpacker.pop(stacks.sources));
  saved.joined = unpacker.pop(stacks.sources);
  saved.line = unpacker.pop(stacks.sources);
  pass_over(stacks.sources);  // and its unit, hold for the sender only.
  saved.kind = SourceKind{unpacker.pop(stacks.sources)};

  pass_over(stacks.actions);  // Its constructs tell whether a handler is running.
  saved.on_warning = unpack_action(unpacker.pop(stacks.actions), unpacker);
  saved.on_error = unpack_action(unpacker.pop(stacks.actions), unpacker);
  pop_menu(saved, stacks.menus, unpacker);
  saved.broken = pop_broken_line(stacks.lines, unpacker);
  saved.scope = ScopeId{unpacker.pop(stacks.scopes)};
  if (saved.kind == SourceKind::macro_file) saved.is_tool = unpacker.pop(stacks.constructs);
  saved.constructs = unpack_constructs(unpacker.pop(stacks.constructs), unpacker);
  check_source(saved, unpacker.check());
  return saved;
}

std::int32_t pack_action(const Action& action, Packer& packer) {
  if (action.kind == Action::Kind::call) return packer.handle(action.routine);
  return static_cast<std::int32_t>(action.kind);
}

Action unpack_action(std::int32_t word, Unpacker& unpacker) {
  if (word > 0) return {Action::Kind::call, unpacker.text(word)};
  return {Action::Kind{unpacker.check().within(word, -1, 0)}};
}

ColumnStacks pack_columns(const BrokenLine& line, Packer& packer) {
  ColumnStacks columns;
  for (const auto& [begin, end] : line.remaining) {
    packer.push(columns.begins, begin + 1);
    packer.push(columns.ends, end);
  }
  return columns;
}

BrokenLine unpack_broken_line(std::string text, std::int32_t count, ColumnStacks columns,
                              Unpacker& unpacker) {
  const SectionReader& in = unpacker.check();
  const std::vector<std::int32_t> begins = unpacker.pop_all(columns.begins);
  const std::vector<std::int32_t> ends = unpacker.pop_all(columns.ends);
  in.require(begins.size() == ends.size() && text.size() <= line_capacity);
  BrokenLine line{.text = std::move(text),
                  .count = in.within(count, static_cast<std::int32_t>(ends.size()), line_capacity)};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::int32_t end = in.within(ends[i], 0, static_cast<std::int32_t>(line.text.size()));
    line.remaining.push_back({static_cast<std::size_t>(in.within(begins[i], 1, end + 1) - 1),
                              static_cast<std::size_t>(end)});
  }
  return line;
}

void check_source(const Source& received, const SectionReader& in) {
  const auto is_line_count = [](int count) { return count >= 0 && count < largest_count / 2; };
  const bool is_known_kind = !source_kind_name(received.kind).empty() || is_menu(received.kind) ||
                             received.kind == SourceKind::inter_application;
  const ScopeId current = SYMCUR();
  in.require(is_known_kind && is_line_count(received.line) && is_line_count(received.joined) &&
             received.encoding >= Encoding::plain && received.encoding <= Encoding::shifted &&
             SYMLVL(received.scope) && SYMLVL(current));
}

}  // namespace zor::ksl
