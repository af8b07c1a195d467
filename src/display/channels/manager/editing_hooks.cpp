#include "display/channels/manager/editing_hooks.h"

#include "platform/vkfeat/tables/relates.h"

namespace zor::channels {

std::optional<ItemDescriptor> DABITM(TableHandle table, std::string_view item) {
  const auto found = DABEX2(table, item);
  if (!found) return std::nullopt;
  return found.item;
}

}  // namespace zor::channels
