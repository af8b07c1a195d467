// The overflow text of the map display, which is absent: a label given to it is not drawn. Tests
// put a recorder in its place.
//
//   overflow_text() = [&](std::int32_t feature, Point, std::string_view text) { ... };
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

using OverflowText = std::function<void(std::int32_t feature, Point at, std::string_view text)>;

/// What `OVFTXT` calls; unset at start.
[[nodiscard]] OverflowText& overflow_text();

/// Draws a feature's label at a point, where overlapping labels are moved aside.
void OVFTXT(std::int32_t feature, Point at, std::string_view text);

}  // namespace zor
