// What feature drawing asks of a feature before it draws it: whether an edit removed it and
// which symbol it carries, from the feature's state (the state value it was made with, its
// replacement mark and its symbol).
#pragma once

#include <array>
#include <cstdint>

namespace zor::channels {

struct FeatureHistory {
  std::int32_t symbol = 0;
  std::int32_t added_in = 0;    ///< the state value the feature was made with
  std::int32_t removed_in = 0;  ///< its replacement mark: above 0 once deleted or replaced
  std::int32_t status = 0;      ///< 0; -1 for a feature the channel does not hold

  friend bool operator==(const FeatureHistory&, const FeatureHistory&) = default;
};

/// The answer for feature `number` from its state words. A negative number asks for the second
/// removal version, which the channels keep only as the mark itself: it answers the mark where
/// the state equals it, and 0 otherwise.
[[nodiscard]] constexpr FeatureHistory history_of(std::int32_t number, std::int32_t state,
                                                  std::int32_t mark, std::int32_t symbol) {
  const bool first_version = number >= 0 || state == mark;
  return {symbol, state, first_version ? mark : 0, 0};
}

/// How a channel makes the features of recent edits stand out.
struct HistoryHighlight {
  bool on = false;
  std::int32_t threshold = 0;    ///< the lowest transaction that stands out
  std::int32_t line_symbol = 0;  ///< 0 none
  std::int32_t colour_flag = 0;  ///< 1: `colour` replaces the symbol's colours
  std::array<std::int32_t, 3> colour{};
};

/// A line symbol and the colour that may replace its own.
struct LineStyle {
  std::int32_t symbol = 0;
  std::int32_t colour_flag = 0;
  std::array<std::int32_t, 3> colour{};
};

/// The caller's style, or the highlight's for a feature written or deleted at or after its
/// threshold when the caller asks for no style of its own.
[[nodiscard]] constexpr LineStyle highlighted(const HistoryHighlight& highlight,
                                              const FeatureHistory& history,
                                              const LineStyle& asked) {
  const auto version = history.removed_in > 0 ? history.removed_in : history.added_in;
  const bool stands_out = highlight.on && version >= highlight.threshold &&
                          (highlight.line_symbol > 0 || highlight.colour_flag != 0);
  if (!stands_out || asked.symbol != 0 || asked.colour_flag != 0) return asked;
  return {highlight.line_symbol, highlight.colour_flag, highlight.colour};
}

/// The answer for a feature that cannot be read.
inline constexpr FeatureHistory unreadable_history{0, 0, 0, -1};

}  // namespace zor::channels
