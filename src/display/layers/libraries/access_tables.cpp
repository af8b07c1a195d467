/*
 * Builds the names of the access tables and opens them with their item descriptors, so that
 * callers read values by item position.
 */
#include "display/layers/libraries/access_tables.h"

#include "platform/vkbase/names.h"
#include "support/text.h"

namespace zor::layers {

TableName access_table(std::string_view location, std::string_view table) {
  return {MLNAME(location, "access", LibraryPart::member), "zor", std::string(table)};
}

TableName global_id_table() {
  return {MLNAME("", "", LibraryPart::catalogue), "zor", "library.ids"};
}

std::string AccessTable::key(const Record& row, std::size_t which) const {
  // Positions count from 0; `at` throws for one beyond the items asked for.
  return upper(trim(row.text(items.at(which))));
}

std::optional<AccessTable> open_access_table(const TableName& name, TableAccess access,
                                             std::initializer_list<std::string_view> items) {
  AccessTable opened{name, DABOPN(name, access), {}};
  if (!opened.table) return std::nullopt;
  for (const auto item : items) {
    const auto descriptor = DABEXI(*opened.table, item);
    // Skipping a missing item would shift the later ones, and `key` would read the wrong column.
    if (!descriptor) return std::nullopt;
    opened.items.push_back(*descriptor);
  }
  return opened;
}

}  // namespace zor::layers
