// The label point of a polygon of a shapefile layer, found afresh from its shape, which is absent:
// the call says so and fails.
#pragma once

#include <cstdint>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// A point inside the current polygon of the cursor: 0, or -1 when none is found.
[[nodiscard]] std::int32_t LGPLAB(std::int32_t cursor, Point& label);

}  // namespace zor
