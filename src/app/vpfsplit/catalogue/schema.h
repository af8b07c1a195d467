// The feature class schema of a coverage, the table "fcs", in memory. Each of its rows links two
// of the tables that a feature class is made of.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vpfsplit/tables/table.h"

namespace zor::vpf {

struct RelateLink {
  std::string table1;
  std::string key1;
  std::string table2;
  std::string key2;

  friend bool operator==(const RelateLink&, const RelateLink&) = default;
};

/// The texts are without trailing white, and empty where the table lacks the column.
struct SchemaRow {
  std::string feature_class;
  RelateLink link;
};

/// Row r of the table is element r - 1.
using Schema = std::vector<SchemaRow>;

/// The key columns go by two pairs of names. This says which counts when a table has both.
enum class KeyNames { foreign_and_primary, numbered };

/// None when a row is damaged.
[[nodiscard]] std::optional<Schema> read_schema(Table& fcs,
                                                KeyNames preferred = KeyNames::foreign_and_primary);

/// Whether a table name from a schema names a file of the coverage's own directory; says so if not.
[[nodiscard]] bool check_table_name(std::string_view name);

}  // namespace zor::vpf
