#include "ksl/menus/symbol_lists.h"

#include <algorithm>

#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// The number from `position` up to the next "-" or "," or the end; `position` is left at that
/// separator.
std::optional<int> bound(std::string_view text, std::size_t& position) {
  const std::size_t end = std::min(text.find_first_of("-,", position), text.size());
  const auto number = DECINT(text.substr(position, end - position));
  position = end;
  if (!number || *number < 0) return std::nullopt;
  return *number;
}

/// Whether the symbol set of the display library has the symbol. Without a graphics device every
/// number counts as present, and the line terminal has none.
bool has_symbol(SymbolKind, int) { return true; }

int digits(int number) { return static_cast<int>(CHRINT(number).size()); }

/// Calls `each` with every range of `ranges` in order; false when one cannot be read or exceeds
/// the highest symbol number, which ends the walk.
template <class Each>
bool for_each_range(std::string_view ranges, Each each) {
  const std::string_view text = trim_right(ranges);
  for (std::size_t position = 0; position < text.size();) {
    const auto range = FUNSNO(text, position);
    if (!range || range->first > highest_symbol || range->last > highest_symbol) return false;
    each(*range);
  }
  return true;
}

}  // namespace

std::optional<SymbolRange> FUNSNO(std::string_view text, std::size_t& position) {
  const auto first = bound(text, position);
  if (!first) return std::nullopt;
  if (position >= text.size() || text[position] != '-') {
    ++position;
    return SymbolRange{*first, *first};
  }
  ++position;
  if (position < text.size() && text[position] == '>') ++position;
  const auto last = bound(text, position);
  if (!last) return std::nullopt;
  ++position;
  return SymbolRange{*first, *last};
}

SymbolList SMGSLS(SymbolKind kind, std::string_view ranges) {
  SymbolList list;
  const bool is_read = for_each_range(ranges, [&](SymbolRange range) {
    for (int number = range.first; number <= range.last; ++number) {
      if (number != 0 && !has_symbol(kind, number)) continue;
      list.entries.push_back(CHRINT(number));
      list.width = std::max(list.width, list.entries.back().size());
    }
  });
  if (!is_read) return {-1, {}, 0};
  return list;
}

std::optional<std::string> SMGSNO(std::string_view typed, SymbolKind kind,
                                  std::string_view ranges) {
  const auto number = DECINT(typed);
  if (!number) return std::nullopt;
  int widest = 0;
  bool is_inside = false;
  bool is_present = true;
  const bool is_read = for_each_range(ranges, [&](SymbolRange range) {
    widest =
        std::max({widest, digits(range.first), range.last != range.first ? digits(range.last) : 0});
    if (!is_inside && range.first <= *number && *number <= range.last) {
      is_inside = true;
      is_present = *number == 0 || has_symbol(kind, *number);
    }
  });
  if (!is_read || !is_inside || !is_present) return std::nullopt;
  return CHRJST(typed, static_cast<std::size_t>(widest), Justify::left);
}

}  // namespace zor::ksl
