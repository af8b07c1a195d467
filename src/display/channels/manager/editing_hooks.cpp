/*
 * Looks up table items as optionals, and turns an id request answered with 0 into a warning and
 * -1.
 */
#include "display/channels/manager/editing_hooks.h"

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/relates.h"

namespace zor::channels {

std::optional<ItemDescriptor> DABITM(TableHandle table, std::string_view item) {
  const auto found = DABEX2(table, item);
  if (!found) return std::nullopt;
  return found.item;
}

std::int32_t new_object_ids(std::int32_t feature_class, std::int32_t count,
                            std::string_view warning) {
  const auto first = ZEOBID(feature_class, " ", count);
  if (first != 0) return first;
  INFORM(warning);
  // lacks_object_id counts -1 as missing, so a feature given it still needs an id.
  return -1;
}

}  // namespace zor::channels
