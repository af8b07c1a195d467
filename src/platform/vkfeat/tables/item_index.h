// Item indexes: which records of a DABL table hold each value of one of its items, kept in memory
// by whoever made the index. The table is read once, when the index is made; records that are
// written elsewhere afterwards (to a table of added records) join it one by one.
//
//   const ItemIndex index = MIXCRE(DABCOV(DABZOR(cover), FeatureClass::arc), "ROADS#");
//   if (index && MIXADD(*index, row, 120) != Status::ok) ...   // record 120 now holds `row`
//   const auto holders = indexed_records(*index, 7);            // the records whose item is 7
#pragma once

#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/table_name.h"
#include "support/handle.h"
#include "support/status.h"

namespace zor {

using ItemIndexHandle = Handle<struct ItemIndexTag>;

/// Releases an index. Fails for a handle that is not open.
Status MIXCLS(ItemIndexHandle index);
inline Status close_channel(ItemIndexHandle index) { return MIXCLS(index); }

using ItemIndex = Owned<ItemIndexHandle>;

/// Indexes the records of `table` by their value of `item`. Empty when the table cannot be opened
/// or read, or has no such item. Costs one pass over the table, a sort, and a value and a number of
/// memory for each record.
[[nodiscard]] ItemIndex MIXCRE(const TableName& table, std::string_view item);

/// Enters `record` under record number `number`, which must be above every number that the index
/// holds. Fails for an index that is not open, a lower number, and a record too short to hold the
/// item or whose value cannot be decoded. Costs a logarithm of the records entered so.
Status MIXADD(ItemIndexHandle index, std::string_view record, int number);

/// The records whose value of the item is `value`, in number order; for a C item the text without
/// trailing blanks. Nothing for an index that is not open.
[[nodiscard]] std::vector<int> indexed_records(ItemIndexHandle index, double value);
[[nodiscard]] std::vector<int> indexed_records(ItemIndexHandle index, std::string_view value);

}  // namespace zor
