// The history of a table: a second table that keeps the records as they were, named after the
// first with ".HST" added ("STANDS.PAT" keeps its history in "STANDS.PAT.HST"). It has the items
// of its table and lies in the same table directory, so that it goes with its coverage when that
// is renamed, copied or deleted. A table's history is on while its history table exists.
//
//   if (!dabhfeC(table) && dabhfaC(table) != Status::ok) return failed;
#pragma once

#include <string_view>

#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/status.h"

namespace zor {

[[nodiscard]] TableName history_table(const TableName& table);
/// Whether the table keeps the history of another, which exists.
[[nodiscard]] bool is_history_table(const TableName& table);

/// Creates the history table of `table` with its items and no records. Fails, making nothing,
/// when `table` does not open or its history table exists.
Status dabhfaC(const TableName& table);
/// Whether the table's history is on.
[[nodiscard]] bool dabhfeC(const TableName& table);
/// Erases the history table. Fails when there is none or it stays.
Status dabhfdC(const TableName& table);
/// Whether the history of a feature class's attribute table is on.
[[nodiscard]] bool dabhaeC(std::string_view cover, FeatureClass feature_class,
                           std::string_view subclass = {});

}  // namespace zor
