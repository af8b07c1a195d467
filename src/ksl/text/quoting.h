// Quoting and unquoting, and searches that pass over quoted text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zor::ksl {

/// `text` between quotes, with each quote of its own doubled.
[[nodiscard]] std::string STRQOT(std::string_view text);

/// `text` with the quotes of every quoted part removed. A part left open stays as written.
[[nodiscard]] std::string FUNUNQ(std::string_view text);
[[nodiscard]] inline std::string STRUNQ(std::string_view text) { return FUNUNQ(text); }

enum class TrimSide { both = 1, left = 2, right = 3 };

/// `text` without the runs of `unwanted` at its ends.
[[nodiscard]] std::string_view FUNTRM(std::string_view text, TrimSide side, char unwanted);
[[nodiscard]] inline std::string_view STRTRM(std::string_view text, TrimSide side, char unwanted) {
  return FUNTRM(text, side, unwanted);
}

/// Where `wanted` first stands outside quotes, or npos. `from` must lie outside quotes. A quote
/// that is never closed hides nothing.
[[nodiscard]] std::size_t find_unquoted(std::string_view text, std::string_view wanted,
                                        std::size_t from = 0);

/// `line` without its comment and its trailing blanks.
[[nodiscard]] std::string_view SRCUNC(std::string_view line);

/// The item of `text` that begins at `position` and ends at the next `delimiter` outside quotes,
/// past which `position` moves. Nothing at the end of the text.
[[nodiscard]] std::optional<std::string_view> SCNCHR(char delimiter, std::string_view text,
                                                     std::size_t& position);

}  // namespace zor::ksl
