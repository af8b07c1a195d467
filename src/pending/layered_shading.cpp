#include "pending/layered_shading.h"

namespace zor {

void shade_line_layer(std::int32_t /*polygon_channel*/, std::int32_t /*polygon*/,
                      std::int32_t /*row*/, double /*map_angle*/, double /*units*/) {}

}  // namespace zor
