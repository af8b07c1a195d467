// Symbol numbers offered and typed in answer to [GETSYMBOL] and in SYMBOL form fields: the range
// text "1-3,10" names the numbers 1, 2, 3 and 10, each at most 1035.
//
//   const SymbolList list = SMGSLS(SymbolKind::marker, "1-1035");
//   if (const auto typed = SMGSNO("7", SymbolKind::marker, "1-1035")) use(*typed);  // "7   "
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::ksl {

enum class SymbolKind { line = 1, marker = 2, shade = 3, text = 4 };

inline constexpr int highest_symbol = 1035;

/// One entry of a range text: a number, or a span of them.
struct SymbolRange {
  int first = 0;
  int last = 0;
};

/// The entry of `text` that starts at `position`, which then moves past the entry's separator.
/// Nothing for an entry that is no number or span of non-negative numbers.
[[nodiscard]] std::optional<SymbolRange> FUNSNO(std::string_view text, std::size_t& position);

struct SymbolList {
  int status = 0;  ///< 0, or -1 for a range text that cannot be read or exceeds the highest number.
  std::vector<std::string> entries;
  std::size_t width = 0;  ///< Of the widest entry.
};

/// Every symbol number of the ranges that the current symbol set has, as text, in order. A failed
/// list has no entries.
[[nodiscard]] SymbolList SMGSLS(SymbolKind kind, std::string_view ranges);

/// The typed symbol number, left-justified to the digits of the widest bound of the ranges, when
/// it lies in one of them and the symbol set has it.
[[nodiscard]] std::optional<std::string> SMGSNO(std::string_view typed, SymbolKind kind,
                                                std::string_view ranges);

}  // namespace zor::ksl
