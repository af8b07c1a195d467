// Combining the recorded sets of a class under two set numbers into the set under a third. A set
// that is not recorded under a number is absent, and stands for every feature.
//
//   SELJOIN("roads", 2, "", SetOperation::intersection, 1, 2, 3);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

enum class SetOperation : std::int32_t {
  intersection = 1,
  union_of = 2,
  symmetric_difference = 3,
  difference = 4,  ///< The first set without the second.
};

/// Records the combination of the sets under `a` and `b` as the set under `c`; the set number
/// stays as it was. A class without selections or an unknown operation is FATAL.
[[nodiscard]] SelectStatus SELJOIN(std::string_view name, std::int32_t selection_class,
                                   std::string_view subclass, SetOperation op, std::int32_t a,
                                   std::int32_t b, std::int32_t c);

}  // namespace zor::drawing::selections
