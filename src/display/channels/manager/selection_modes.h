// The four ways in which a reselection changes a selection of features.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "platform/vkbase/bitmaps.h"

namespace zor::channels {

enum class SelectionMode {
  fresh = 1,   ///< every feature is tested
  narrow = 2,  ///< only selected features are tested; those that fail are dropped
  add = 3,     ///< unselected features are tested and added when true
  remove = 4,  ///< selected features are tested and dropped when true
};

/// Walks the feature numbers 1 to `count` as the mode says, testing those that it asks about, and
/// answers how many of them are selected afterwards. A test answers a truth, or, as an
/// `std::optional<bool>`, none for a feature whose bit is to stay as it is. The feature
/// `untouched`, when there is one, is neither tested nor counted.
template <class Test>
std::int32_t apply_mode(SelectionMode mode, std::int32_t count, Bitmap selection, Test&& test,
                        std::int32_t untouched = 0) {
  std::int32_t selected = 0;
  const auto verdict = [&](std::int32_t n, bool is_set) -> bool {
    if constexpr (std::is_same_v<std::decay_t<decltype(test(n))>, std::optional<bool>>) {
      // In remove mode a true verdict drops the feature; in the others it sets the bit.
      return test(n).value_or(mode != SelectionMode::remove && is_set);
    } else {
      return test(n);
    }
  };
  const auto decide = [&](std::int32_t n, bool is_set) {
    const bool holds = verdict(n, is_set);
    static_cast<void>(BITSET(selection, n, holds));
    if (holds) ++selected;
  };
  // A selected feature whose test holds is dropped; one whose test fails stays, and counts.
  const auto drop = [&](std::int32_t n) {
    if (verdict(n, true)) {
      static_cast<void>(BITSET(selection, n, false));
    } else {
      ++selected;
    }
  };
  for (std::int32_t n = 1; n <= count; ++n) {
    if (n == untouched) continue;
    const bool is_set = BITGET(selection, n);
    switch (mode) {
      case SelectionMode::fresh: decide(n, is_set); break;
      case SelectionMode::narrow:
        if (is_set) decide(n, is_set);
        break;
      case SelectionMode::add:
        if (is_set) {
          ++selected;
        } else {
          decide(n, is_set);
        }
        break;
      case SelectionMode::remove:
        if (is_set) drop(n);
        break;
    }
  }
  return selected;
}

}  // namespace zor::channels
