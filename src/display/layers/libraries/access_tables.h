// The small tables that keep a library's access levels and alternate IDs: opened by their item
// names, read record by record, each closed within the call that opened it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::layers {

/// A table of the access directory of the library at `location`: "library.access", "layer.access"
/// or "library.ids".
[[nodiscard]] TableName access_table(std::string_view location, std::string_view table);
/// The installation's own "library.ids", which every library shares.
[[nodiscard]] TableName global_id_table();

/// A table open with the descriptors of the items it was asked for, in that order.
struct AccessTable {
  TableName name;
  Table table;
  std::vector<ItemDescriptor> items;

  /// The trimmed value of item `which` in `row`, in capitals.
  [[nodiscard]] std::string key(const Record& row, std::size_t which) const;
};

/// None when the table is missing, damaged or lacks one of the items.
[[nodiscard]] std::optional<AccessTable> open_access_table(
    const TableName& name, TableAccess access, std::initializer_list<std::string_view> items);

enum class RowVisit { next, stop };

/// Calls `visit(number, row)` for the records in order, passing over deleted ones, until it answers
/// `stop`. False when a record cannot be read: a table that fails halfway must not look short.
template <class Visit>
[[nodiscard]] bool for_each_row(const AccessTable& table, Visit&& visit) {
  Record row = DABIBF(*table.table);
  for (std::int32_t number = 1; number <= record_count(*table.table); ++number) {
    const auto status = DABGET(*table.table, number, row);
    if (status == ReadStatus::deleted) continue;
    if (status != ReadStatus::ok) return false;
    if (visit(number, std::as_const(row)) == RowVisit::stop) return true;
  }
  return true;
}

}  // namespace zor::layers
