// The tabular database's pseudo items: names that stand for fixed values in expressions and for
// the programs that screen features. "$HIDDEN" is the identifier of a hidden feature; no feature
// written by this system takes it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "support/text.h"

namespace zor {

/// Pseudo items are numbered from 5001.
inline constexpr std::int32_t first_pseudo_item = 5001;
inline constexpr double hidden_identifier = std::numeric_limits<std::int32_t>::min();

/// The number of a pseudo item, in any letter case; nothing for another name.
[[nodiscard]] inline std::optional<std::int32_t> DABPIE(std::string_view name) {
  if (upper(trim(name)) == "$HIDDEN") return first_pseudo_item;
  return std::nullopt;
}

/// The value of pseudo item `index` + 5000 as `DABPIE` numbers it; nothing for another number.
[[nodiscard]] inline std::optional<double> DABPIV(std::int32_t index) {
  if (index + 5000 == first_pseudo_item) return hidden_identifier;
  return std::nullopt;
}

}  // namespace zor
