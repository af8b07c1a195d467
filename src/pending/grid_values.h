// The no-data values of the grid library, which is not written yet.
#pragma once

namespace zor {

/// The floating no-data value of grids.
[[nodiscard]] float FLTNDT();
/// Sets up the grid library's no-data values.
void LATNDF();

}  // namespace zor
