// Selection by keys: the records of a table whose item holds a value that occurs among the key
// item's values in the chosen records of a key table.
//
//   const auto chosen = DABKEY(*roads, *code, *keys, *key_code, KeyOperation::add, selected, keyed);
#pragma once

#include <cstdint>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/tables/table.h"

namespace zor {

/// What a keyed selection does with the records whose value is a key.
enum class KeyOperation : std::int32_t { add = 1, reselect = 2, unselect = 4 };

/// Changes `selected`, over the table's records, by the records whose `item` value is the `key_item`
/// value of a record of `keys` whose bit is set in `chosen`. Numbers match by value, texts by
/// their characters without trailing blanks. Fails, changing nothing, for a key record that
/// cannot be read.
Status DABKEY(TableHandle table, const ItemDescriptor& item, TableHandle keys,
              const ItemDescriptor& key_item, KeyOperation op, Bitmap selected, Bitmap chosen);

}  // namespace zor
