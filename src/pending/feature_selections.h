// What feature drawing asks of the hidden-feature screening, which is absent: nothing hidden, no
// screening. The calls are a table that tests fill where a drawing must hide.
//
//   feature_selections().hidden = [](std::int32_t value) { return value == 3; };
#pragma once

#include <cstdint>
#include <functional>

namespace zor {

struct FeatureSelections {
  std::function<bool(std::int32_t value)> hidden;
  /// Item 1: whether screening is on; item 2: the line symbol of hidden features.
  std::function<std::int32_t(std::int32_t item)> hidden_info;
};

/// The table in use; every call unset at start.
[[nodiscard]] FeatureSelections& feature_selections();

[[nodiscard]] bool HIDCHK(std::int32_t value);
[[nodiscard]] std::int32_t HIDINF(std::int32_t item);

}  // namespace zor
