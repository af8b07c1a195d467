// Scan cursors: all rows of a select over a related table, loaded once into a row cache keyed by
// the key column of a keyed cursor, so that lookups need no server. A scan may keep only the rows
// whose keys are in the caller's key table or among the values that the previous scan collected,
// and may collect the values of one column for the next scan: scans chain from table to table.
//
//   DBI_KEYCACHE_F(keyed, 8 * rows, rows, 1);
//   const DbOpened scan = DBI_OPENSCAN_F(keyed, bounds, keys, 2, value_item);
//   if (DBI_SCANFIND_F(7, scan.cursor, "") == 0) DBI_SCANVALUE_F(scan.cursor, column);
//   DBI_CLOSESCAN_F(scan.cursor);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/channels/layout.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::database {

[[nodiscard]] DbValue dbi_getvalueC(int table, int number);
[[nodiscard]] std::int64_t dbi_countrowsC(std::string_view database, std::string_view statement);
void dbi_copykeystateC(int from, int to);
[[nodiscard]] int dbi_loadcacheC(int table, const DbKeyTable& keys, int filter,
                                 const DbItemDef& value_column);

/// The condition part of a scan's select, from the keyed cursor's key and the bounds.
[[nodiscard]] std::string scan_condition(int keyed, const DbScanBounds& bounds, int filter);

[[nodiscard]] std::int32_t DBI_KEYCACHE_F(std::int32_t cursor, std::int32_t key_bytes,
                                          std::int32_t row_count, std::int32_t mode);
[[nodiscard]] DbValue DBI_KEYLOOKUP_F(std::int32_t cursor, double key, std::string_view key_text,
                                      const DbItemDef& wanted, std::int32_t search_mode);
[[nodiscard]] DbOpened DBI_OPENSCAN_F(std::int32_t keyed, const DbScanBounds& bounds,
                                      const DbKeyTable& keys, std::int32_t filter,
                                      const DbItemDef& value_column);
[[nodiscard]] std::int32_t DBI_SCANFIND_F(double key, std::int32_t cursor,
                                          std::string_view key_text);
[[nodiscard]] std::int32_t DBI_SCANNEXT_F(std::int32_t cursor);
[[nodiscard]] DbValue DBI_SCANVALUE_F(std::int32_t cursor, std::int32_t column);
void DBI_CLOSESCAN_F(std::int32_t cursor);

}  // namespace zor::database
