// What stands behind a `TableHandle`. Internal.
#pragma once

#include <memory>
#include <vector>

#include "platform/vkfeat/tables/related_item.h"
#include "platform/vkfeat/tables/stored_table.h"
#include "platform/vkfeat/tables/table.h"

namespace zor {

struct TableChannel {
  std::shared_ptr<StoredTable> table;
  bool writable = false;
  /// What `DABEX2` has found through relates; it lasts as long as the channel.
  std::vector<Owned<RelatedItemHandle>> related_items = {};
};

/// Each of these is null for a handle that is not open.
[[nodiscard]] TableChannel* find_channel(TableHandle handle);
[[nodiscard]] StoredTable* readable_table(TableHandle handle);
/// Also null for a channel that was opened for reading.
[[nodiscard]] StoredTable* writable_table(TableHandle handle);

}  // namespace zor
