// What the base library keeps for the projection routines between their calls.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

/// The side that is being defined: 1, the input side, to begin with, or 2.
void PRJ_SET_CMD1(std::int32_t side);
/// The side last set.
[[nodiscard]] std::int32_t PRJ_GET_CMD1();

/// The dataset that the others of an operation are compared with.
struct FirstDataset {
  std::string name{};  ///< Blank when there is none.
  std::int32_t kind = 0;
  std::int32_t projection = 0;
};

/// Keeps the first dataset of an operation.
void PRJ_SET_CMP1(FirstDataset first);
/// The first dataset kept; none to begin with.
[[nodiscard]] FirstDataset PRJ_GET_CMP1();

/// How projections are compared, and above all an unknown one.
enum class ComparisonLevel : std::int32_t {
  literal = 0,  ///< Unknown is a projection like any other.
  none = 1,     ///< Everything matches.
  partial = 2,  ///< Unknown matches anything. The level to begin with.
  full = 3,     ///< Unknown matches nothing.
};

/// Sets the level of comparison.
void PRJ_SET_CMPLVL(ComparisonLevel level);
/// The level last set.
[[nodiscard]] ComparisonLevel PRJ_GET_CMPLVL();

}  // namespace zor
