// An item that is reached through a relate. Its descriptor carries minus its handle in place of a
// position, so that callers decode it like any other. Internal.
#pragma once

#include <memory>
#include <string_view>

#include "platform/vkfeat/tables/record.h"
#include "support/handle.h"

namespace zor {

class StoredTable;

using RelatedItemHandle = Handle<struct RelatedItemTag>;
Status close_channel(RelatedItemHandle item);

struct RelatedItem {
  ItemDescriptor key;                  ///< In the record that the relate starts from.
  std::shared_ptr<StoredTable> table;  ///< Where it leads.
  ItemDescriptor relate_key;           ///< In `table`.
  ItemDescriptor item;                 ///< In `table`; itself related when relates are chained.
};

Owned<RelatedItemHandle> open_related_item(RelatedItem item);

[[nodiscard]] ItemValue decode_related_item(std::string_view record, const ItemDescriptor& item);

}  // namespace zor
