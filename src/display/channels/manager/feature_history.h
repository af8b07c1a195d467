// What feature drawing asks of a feature before it draws it: whether an edit removed it and
// which symbol it carries, from the feature's state (the state value it was made with, its
// replacement mark and its symbol).
#pragma once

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

/// The answer for a feature that cannot be read.
inline constexpr FeatureHistory unreadable_history{0, 0, 0, -1};

}  // namespace zor::channels
