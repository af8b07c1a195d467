// Key selection over layers: the features of a coverage or map-library layer whose item value
// occurs among the key values of another layer's selected features, or of a table's records, and
// the group rules that extend a selection to whole groups through it. A map-library layer as the
// key source first has its key values gathered, tile by tile, into a scratch key table.
//
//   const auto keyed = SELKYL("db.lib.parcels", 3, "", 1, "db.lib.owners", 1, "", "OWNER", "ID");
//   const auto grouped = GBYSEL("db.lib.parcels", 3, "", 1);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zorlib/selection/selection.h"

namespace zor::drawing::selections {

struct KeyFile {
  /// 0 made; 1 the layer is no library layer and serves as the key source itself; -4 its first
  /// attribute table does not open; -5 no such item; -6 no key table can be made; or the
  /// failure of the layer's kind, scan or selection.
  std::int32_t status = 0;
  std::string table;  ///< "directory!user!TABLE" of the key table, with the one item "KEY".
};
/// The distinct values of `item` of the layer's selected features (of its unselected ones when
/// `unselected`), sorted, in a scratch key table.
[[nodiscard]] KeyFile LSLKEY(std::string_view name, std::int32_t selection_class,
                             std::string_view subclass, std::string_view item, bool unselected);

struct LayerKeySelection {
  std::int32_t status = 0;
  SelectionCounts counts;
};
/// Key selection of every tile of a coverage or library layer by operator 1, 2, 4 or 5, the keys
/// taken from a DABL table (key class 0) or the selected features of a coverage or layer.
[[nodiscard]] LayerKeySelection SELKYL(std::string_view name, std::int32_t selection_class,
                                       std::string_view subclass, std::int32_t op,
                                       std::string_view key_name, std::int32_t key_class,
                                       std::string_view key_subclass, std::string_view item,
                                       std::string_view key_item);

struct GroupSelection {
  std::int32_t status = 0;
  std::optional<SelectionCounts> counts;  ///< When the selection was extended.
};
/// Extends the current selection of the layer's class to whole groups after an operator: after a
/// select or reselect every member of a group with a selected member is selected, after an
/// unselect every member of a group with an unselected member is unselected. Nothing after a
/// switch (3), on a table, when nothing is selected (`selected` 0) or without a rule.
[[nodiscard]] GroupSelection GBYSEL(std::string_view name, std::int32_t selection_class,
                                    std::string_view subclass, std::int32_t op,
                                    std::int32_t selected = -1);

}  // namespace zor::drawing::selections
