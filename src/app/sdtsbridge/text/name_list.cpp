/*
 * Keeps lists of distinct names, prints names and integers in numbered lines of ten, and cuts long
 * texts into lines. Both printing functions get their lines from `in_lines` and differ in the
 * widths and in the message call.
 */
#include "app/sdtsbridge/text/name_list.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

/// Lays values out ten to a line, with a wider gap before every fifth.
template <class Value>
std::vector<std::string> in_lines(std::span<const Value> values, int number_width, int width) {
  constexpr std::size_t per_line = 10;
  constexpr std::size_t per_group = 5;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each line opens with the position of its first value, so 12 values make lines numbered 0 and
    // 10. The first pass always adds a line, which `back` below needs.
    if (i % per_line == 0) lines.push_back(fmt::format(" ({:{}})", i, number_width));
    lines.back() += fmt::format("{}{:{}}", i % per_group == 0 ? "  " : " ", values[i], width);
  }
  return lines;
}

}  // namespace

std::optional<std::size_t> find_NamLst(std::string_view name, const NamLst& list) {
  const auto found = std::ranges::find(list, name);
  if (found == list.end()) return std::nullopt;
  return found - list.begin();
}

bool AddNew_NamLst(std::string_view name, NamLst& list) {
  if (find_NamLst(name, list)) return false;
  list.emplace_back(name);
  return true;
}

void Dump_NamLst(const NamLst& list, std::string_view title) {
  INFORM(" Dump_NamLst: %1% ", title);
  for (const std::string& line : in_lines(std::span(list), 3, 0)) {
    INFORM("%1%", line);
  }
}

void print_integers(std::string_view title, std::span<const int> values) {
  MESLIN(fmt::format(" {}  count= {} ", title, values.size()));
  for (const std::string& line : in_lines(values, 4, 4)) {
    MESLIN(line);
  }
}

std::optional<std::string_view> next_wrap_line(std::string_view& text, std::size_t width,
                                               std::string_view delimiters) {
  if (text.empty()) return std::nullopt;
  // Taking at least one character makes each call shorten `text`, so a caller's loop ends even
  // with width 0.
  std::string_view line = text.substr(0, std::max<std::size_t>(width, 1));
  const std::size_t last_break = line.find_last_of(delimiters);
  // Text that fits is not broken. "alpha beta gamma" at width 12 gives "alpha beta " and then
  // "gamma"; without a delimiter the cut falls at the width.
  if (line.size() < text.size() && last_break != std::string_view::npos) {
    line = line.substr(0, last_break + 1);
  }
  text.remove_prefix(line.size());
  return line;
}

}  // namespace zor::sdts
