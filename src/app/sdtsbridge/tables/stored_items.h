// Our own transfers carry, in the module AIDF, the full definition of every item of every table
// that was exported, so that an import can make the same tables again.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"

namespace zor::sdts {

/// One record of AIDF.
struct StoredItem {
  std::string table;   ///< DABL_NAME: "ROADS.AAT"
  std::string module;  ///< MODN_NAME
  std::string label;   ///< SUBFLD_NAME
  /// With the position that it had, and `indexed` and `redefined` as it was.
  ItemDefinition item;
};

struct Redefinition {
  const ItemDefinition* item;
  /// The ordinary item in which it begins, and to which it keeps its distance.
  const ItemDefinition* base;
};

enum class StoredPresence { no_table = 0, table_only = 1, item = 2 };

class StoredItems {
 public:
  /// In the order of the module, and only after its values have been checked.
  void add(StoredItem row) { rows_.push_back(std::move(row)); }

  /// The item behind a module's subfield, found by the label or by the item's name; or null.
  [[nodiscard]] const ItemDefinition* aidf_item_def(std::string_view module,
                                                    std::string_view label) const;

  /// Whether a table with that extension, and that item of it, are known.
  [[nodiscard]] StoredPresence aidf_table_item(std::string_view extension,
                                               std::string_view item) const;

  /// The redefined items of the module's table.
  [[nodiscard]] std::vector<Redefinition> redefinitions(std::string_view module) const;

  /// Gives `table` those of them whose base item it has. Returns the names of the ones to index;
  /// fails, reported, when the table cannot hold one.
  Result<std::vector<std::string>> add_redefinitions(std::string_view module,
                                                     TableHandle table) const;

 private:
  std::vector<StoredItem> rows_;
};

}  // namespace zor::sdts
