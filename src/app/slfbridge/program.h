// slfbridge converts between coverages and files in the Standard Linear Format.
//
//   action 1  SLF file, header file, option, area, point and line coverage, text table
//   action 2  SLF file, coverage
#pragma once

#include <cstdint>

namespace zor::slf {

enum class Action : std::int32_t { to_slf = 1, to_coverage = 2 };

/// The option of action 1 with which the area coverage gives line features too.
inline constexpr std::int32_t lines_from_areas_option = 2;

/// Reads the arguments and runs their action.
void SLFBRIDGE();

}  // namespace zor::slf
