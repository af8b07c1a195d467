#include "pending/selection_sets.h"

namespace zor {

SelectionCounts SELMEM(std::string_view /*coverage*/, std::int32_t /*selection_class*/,
                       std::string_view /*subclass*/) {
  return {};
}

std::int32_t SELNXT() { return 0; }

}  // namespace zor
