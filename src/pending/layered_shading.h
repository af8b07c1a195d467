// Shading a polygon layer by layer along the segments of the line fill, for devices that take no
// polygons, which waits for the line-fill generator and the polygon fill and dicing streams. It
// is absent: nothing is drawn and the answer is -1.
#pragma once

#include <cstdint>

namespace zor {

[[nodiscard]] std::int32_t layered_shading(std::int32_t polygon_channel, std::int32_t polygon,
                                           std::int32_t symbol);

}  // namespace zor
