/*
 * Loads the rows of a feature class schema as trimmed texts, after settling once which columns
 * hold them, and tests single table names taken from such a schema.
 */
#include "app/vpfsplit/catalogue/schema.h"

#include "app/vpfsplit/catalogue/query.h"
#include "app/vpfsplit/tables/diagnostics.h"
#include "platform/vkbase/paths.h"

namespace zor::vpf {

std::optional<Schema> read_schema(Table& fcs, KeyNames preferred) {
  using Column = std::optional<std::size_t>;
  const auto key_column = [&](std::string_view by_role, std::string_view by_number) {
    const Column role = fcs.column_number(by_role);
    const Column number = fcs.column_number(by_number);
    // When both columns exist, `preferred` decides; when one does, it is taken whatever was
    // preferred. With neither the result is empty, and `text` then yields an empty string for each
    // row.
    return !role || (number && preferred == KeyNames::numbered) ? number : role;
  };
  const Column feature_class = fcs.column_number("FEATURE_CLASS");
  const Column table1 = fcs.column_number("TABLE1");
  const Column table2 = fcs.column_number("TABLE2");
  const Column key1 = key_column("FOREIGN_KEY", "TABLE1_KEY");
  const Column key2 = key_column("PRIMARY_KEY", "TABLE2_KEY");

  Schema schema;
  const Status status = for_each_row(fcs, [&](std::int32_t, const TableRow& row) {
    const auto text = [&](Column column) {
      return std::string(column ? trimmed_text(*column, row) : "");
    };
    schema.push_back({text(feature_class), {text(table1), text(key1), text(table2), text(key2)}});
  });
  // A damaged row discards the rows gathered before it, so no caller works with a schema cut
  // short.
  if (status != Status::ok) return std::nullopt;
  return schema;
}

bool check_table_name(std::string_view name) {
  if (is_plain_name(name)) return true;
  diagnose("Invalid FCS - <{}> is not the name of a table of the coverage", name);
  return false;
}

}  // namespace zor::vpf
