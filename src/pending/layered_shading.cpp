#include "pending/layered_shading.h"

namespace zor {

std::int32_t layered_shading(std::int32_t /*polygon_channel*/, std::int32_t /*polygon*/,
                             std::int32_t /*symbol*/) {
  return -1;
}

}  // namespace zor
