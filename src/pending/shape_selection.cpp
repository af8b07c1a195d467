#include "pending/shape_selection.h"

namespace zor {

std::int32_t SHPSEL(std::string_view /*path*/, std::int32_t /*cursor*/,
                    std::string_view /*expression*/, std::vector<bool>& /*selected*/) {
  return -1;
}

}  // namespace zor
