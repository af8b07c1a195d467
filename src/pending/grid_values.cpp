/*
 * Supplies a fixed no-data value that needs no setup call first.
 */
#include "pending/grid_values.h"

#include <limits>

namespace zor {

// lowest() is the most negative finite float; min() would be the smallest positive normal one.
float FLTNDT() { return std::numeric_limits<float>::lowest(); }
void LATNDF() {}

}  // namespace zor
