// Sorting tables, searching them by the value of an item, and the indexes that speed up a search.
// Numbers and dates order by value, texts byte by byte as if blank-padded.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/table.h"
#include "support/status.h"

namespace zor {

enum class SortOrder { descending = 0, ascending = 1 };

struct SortKey {
  std::string item = {};
  SortOrder order = SortOrder::ascending;
};

/// Appends the records of `source` to `target`, another table with records as long, in the order of
/// `keys`. Records with equal keys keep their order; deleted ones are left out. Fails when a key is
/// no item of `source` or a value cannot be decoded.
Status DABSRT(TableHandle source, TableHandle target, std::span<const SortKey> keys);

/// Sorts a table in place, in the same way. A failure leaves it as it was.
Status dabsrtC(const TableName& table, std::span<const SortKey> keys);

struct SearchResult {
  bool found = false;
  /// The first record that holds the value; failing that, the first with the next greater value;
  /// failing that, one more than the record count. 0 when the table cannot be read.
  int number = 0;
};

/// Searches one of the table's own items for `key.text` if it is a C item, else for `key.number`.
/// The table need not be in order. The first search on an item reads the whole table; the later
/// ones take logarithmic time and no file access, until the table is written to.
[[nodiscard]] SearchResult DABBIN(TableHandle table, const ItemDescriptor& item,
                                  const ItemValue& key);

/// Builds or renews the index of an item. An index that the table has outgrown does no harm.
Status inxitmC(TableHandle table, std::string_view item);

/// The path of the index file of item `ordinal` (`DABORD`), whether or not the item is indexed.
[[nodiscard]] std::string DABCNM(TableHandle table, int ordinal);

/// Whether item `ordinal` is indexed.
[[nodiscard]] bool dabxxfC(TableHandle table, int ordinal);

/// Indexes those items of `target` that are indexed in `source`.
Status DABXCP(TableHandle source, TableHandle target);

[[nodiscard]] inline std::string dabxnmC(TableHandle table, int ordinal) {
  return DABCNM(table, ordinal);
}

}  // namespace zor
