// The test on which every selection of lines by a box rests.
#pragma once

#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// Whether the segment meets the box; touching counts.
[[nodiscard]] bool SEGBOX(Point from, Point to, const Box& box);

}  // namespace zor
