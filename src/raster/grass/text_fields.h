// The text of GRASS element files as a formatted scan reads it: lines, white space, and numbers
// that end where their digits end.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zor::raster::grass {

/// The lines of a text; a last line without its line break counts, an empty end does not.
[[nodiscard]] inline std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

[[nodiscard]] constexpr bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

[[nodiscard]] inline std::string_view skip_space(std::string_view text) {
  while (!text.empty() && is_space(text.front()))
    text.remove_prefix(1);
  return text;
}

/// The number that "%d", "%ld" or "%f" reads at the start of `text`, and the rest after it;
/// nothing for a real that is not finite or beyond its type, which is damage, not a level.
template <class Number>
[[nodiscard]] std::optional<std::pair<Number, std::string_view>> leading_number(
    std::string_view text) {
  text = skip_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return std::pair{value, text.substr(static_cast<std::size_t>(end - text.data()))};
}

/// Up to `limit` numbers at the start of `text`, as "%d %d %d" reads them.
template <class Number>
[[nodiscard]] std::vector<Number> leading_numbers(std::string_view text, std::size_t limit) {
  std::vector<Number> numbers;
  while (numbers.size() < limit) {
    const auto read = leading_number<Number>(text);
    if (!read) break;
    numbers.push_back(read->first);
    text = read->second;
  }
  return numbers;
}

}  // namespace zor::raster::grass
