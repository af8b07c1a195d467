/*
 * Forwards each question to a replaceable function in one shared table, and falls back to false or
 * 0 when it is unset.
 */
#include "pending/feature_selections.h"

namespace zor {

// Returned by reference, so an assignment through it changes later answers for the whole process.
FeatureSelections& feature_selections() {
  static FeatureSelections calls;
  return calls;
}

bool HIDCHK(std::int32_t value) {
  const auto& calls = feature_selections();
  return calls.hidden && calls.hidden(value);
}

std::int32_t HIDINF(std::int32_t item) {
  const auto& calls = feature_selections();
  return calls.hidden_info ? calls.hidden_info(item) : 0;
}

}  // namespace zor
