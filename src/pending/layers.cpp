#include "pending/layers.h"

namespace zor {

std::int32_t LAYPUT(std::string_view /*name*/, std::int32_t /*record*/,
                    std::span<const std::int32_t> /*words*/) {
  return -1;
}

}  // namespace zor
