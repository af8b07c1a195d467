// Lists of names in order of first appearance, and the wrapping of long texts.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zor::sdts {

using NamLst = std::vector<std::string>;

/// The position of the first name equal to `name`.
[[nodiscard]] std::optional<std::size_t> find_NamLst(std::string_view name, const NamLst& list);

/// Appends `name` unless it is listed. True when it was new.
bool AddNew_NamLst(std::string_view name, NamLst& list);

/// Informs of the names, ten to a line.
void Dump_NamLst(const NamLst& list, std::string_view title);

/// Prints the values, ten to a line.
void print_integers(std::string_view title, std::span<const int> values);

/// Where reports and tables break a long text.
inline constexpr std::string_view line_breaks = " ,.";

/// Takes a line of at most `width` characters (at least 1) off `text`. A line that has to be broken
/// ends with its last delimiter, if it has one. Nothing once `text` is empty.
[[nodiscard]] std::optional<std::string_view> next_wrap_line(
    std::string_view& text, std::size_t width, std::string_view delimiters = line_breaks);

}  // namespace zor::sdts
