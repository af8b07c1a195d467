// The kernel's start-up: constants, the plot library, no device, inches, degrees and clipping.
// Each program's display start and each test driver calls it once before drawing; without it the
// page-units factor, π, the angle unit and clipping are all 0.
#pragma once

namespace zor::drawing {

void start_kernel();

}  // namespace zor::drawing
