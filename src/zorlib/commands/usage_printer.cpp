/*
 * Prints the usage lines of a compiled form, wrapped to the line width. One parameter at a time is
 * turned into text, given the brackets of the repeat group where they belong, and appended to the
 * output line. A parameter that does not fit starts a new, indented line, and is split only when
 * it is too long for that one as well.
 */
#include "support/text.h"
#include "zorlib/commands/output_line.h"
#include "zorlib/commands/usage_form.h"
#include "zorlib/commands/usage_table.h"

namespace zor::commands {
namespace {

constexpr std::size_t line_width = 80;
constexpr std::size_t indent_beyond_name = 8;

std::string described(const Parameter& parameter) {
  std::string text;
  for (const Choice& choice : parameter.choices)
    text += (text.empty() ? "" : " | ") + choice.word;
  if (parameter.choices.empty()) text = parameter.label;
  if (is_geometric(parameter.type) && VALUSG(accept_star_option)) text.insert(0, "* | ");
  if (!parameter.required) return '{' + text + '}';
  // A required keyword with a single choice is printed bare, because there is nothing to choose.
  return parameter.choices.size() == 1 ? text : '<' + text + '>';
}

/// How much of `text`, which is longer than `room`, stays on the line.
std::size_t break_after(std::string_view text, std::size_t room) {
  // A closing bracket is preferred even when a blank lies nearer the edge; with none of these
  // marks the text is cut at the full room.
  for (const std::string_view marks : {"}>", " _"}) {
    const std::size_t mark = text.substr(0, room).find_last_of(marks);
    if (mark != std::string_view::npos) return mark + 1;
  }
  return room;
}

void append_wrapped(std::string_view text, std::size_t indent) {
  const auto fits = [&] { return OSTLEN() + text.size() <= line_width; };
  const auto begin_line = [&] {
    OSTOUT();
    OSTINI();
    OSTTAB(indent);
  };
  if (!fits()) begin_line();
  while (!fits()) {
    // The subtraction is unsigned, so the indent has to stay below 79; a command of 10 letters
    // gives 18 and leaves 61.
    const std::size_t head = break_after(text, line_width - 1 - indent);
    OSTWRD(text.substr(0, head));
    text = trim_left(text.substr(head));
    begin_line();
  }
  OSTWRD(text);
}

}  // namespace

void print_form(const UsageForm& form, std::string_view command, std::string_view marker) {
  OSTINI();
  OSTWRD(std::string(marker) + "Usage:");
  OSTWRD(command);
  for (std::size_t i = 0; i < form.parameters.size(); ++i) {
    std::string text = described(form.parameters[i]);
    if (i == form.repeat_from) text.insert(0, "[");
    if (form.repeat_from && i + 1 == form.parameters.size()) text += ']';
    append_wrapped(text, command.size() + indent_beyond_name);
  }
  OSTOUT();
}

}  // namespace zor::commands
