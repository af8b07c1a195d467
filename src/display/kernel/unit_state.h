// The end of the capture of kernel calls, and what the workstation asks of the plot output's
// numbered file units.
//
//   CLOCAP();                      // 15921 when no capture file is open
//   if (VALHC(UnitQuery::unit_1_handle) == 1) ...
#pragma once

#include <cstdint>

namespace zor::drawing {

/// Closes the capture file with its trailer and ends the capture; error 15921 when none is open.
void CLOCAP();

/// 1 when the unit in question is in use, else 0: options 1 and 2 the file handles of units 2 and
/// 1; 3, 4, 5 and 6 the open flags of units 13 to 16. Another option ends the program.
[[nodiscard]] std::int32_t VALHC(std::int32_t option);

}  // namespace zor::drawing
