// The four words that the region and section classes keep for each feature.
#pragma once

#include <cstdint>

#include "display/channels/manager/feature_history.h"

namespace zor::channels {

/// The transaction stamp of a feature rewritten because its members or its arc were replaced:
/// above every transaction number.
inline constexpr std::int32_t rebuild_stamp = 32010;
/// A stamp that a delete does not keep as the class's last one.
inline constexpr std::int32_t unrecorded_stamp = 32700;

/// The stamps a feature was written and deleted with, the word its writer gave it (the symbol, at
/// creation) and a spare word that a delete with stamp -1 takes as its stamp.
struct FeatureStamps {
  std::int32_t written = 1;
  std::int32_t deleted = 0;
  std::int32_t carried = 1;
  std::int32_t spare = 0;

  [[nodiscard]] bool live() const { return deleted == 0; }
  /// Marks the feature deleted; false when it was already.
  bool remove(std::int32_t stamp) {
    if (!live()) return false;
    deleted = stamp == -1 ? spare : stamp;
    if (stamp == -1) spare = 0;
    return true;
  }
};

/// The history of feature |number| from its stamps, its carried word as the symbol; none held is
/// unreadable.
[[nodiscard]] constexpr FeatureHistory stamped_history(const FeatureStamps* stamps,
                                                       std::int32_t number) {
  if (stamps == nullptr) return unreadable_history;
  return history_of(number, stamps->written, stamps->deleted, stamps->carried);
}

}  // namespace zor::channels
