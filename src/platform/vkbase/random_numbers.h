// The base library's one sequence of random numbers, which a seed makes repeatable: a figure
// drawn with jitter from a seed of its own looks the same every time it is drawn.
//
//   ERAND(17);                          // start the sequence
//   const double jitter = ERAND(0);     // 0 <= jitter < 1
#pragma once

#include <cstdint>

namespace zor {

/// With `seed` above 0, starts the sequence afresh from it and answers 0; otherwise the next
/// number of the sequence, at least 0 and below 1. The sequence is the same on every machine.
double ERAND(std::int32_t seed);

}  // namespace zor
