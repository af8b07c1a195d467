#include "pending/layer_selections.h"

namespace zor {

std::optional<GroupSelection> GBYSEL(std::string_view /*name*/, std::int32_t /*selection_class*/,
                                     std::string_view /*subclass*/, std::int32_t /*op*/) {
  return std::nullopt;
}

}  // namespace zor
