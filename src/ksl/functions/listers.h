// The lists of datasets, tables and items that the GET functions offer and that [FILELIST],
// [LISTFILE], [LISTITEM] and [LISTUNIQUE] return. Each fills the choice list, which it clears
// first, and says itself why it failed.
//
//   if (FUNLCV(workspace, "*", "", {kinds::coverage, 1}) != ListStatus::ok) return ...;
//   for (const std::string& name : choice_list()) ...
#pragma once

#include <string>
#include <string_view>

#include "ksl/functions/existence.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::ksl {

enum class ListStatus {
  ok = 0,
  blank_name = -11,
  cannot_open = -12,
  cannot_read = -13,
  no_directory = -14,
};

/// The entries of `directory` whose names match `pattern` and that are datasets of `code`.
[[nodiscard]] ListStatus FUNLCV(std::string_view directory, std::string_view pattern,
                                std::string_view text, DatasetCode code);

enum class NameForm { whole = 0, without_extension = 1 };

/// The tables listed in the table directory of `place` (its directory and user) whose names match
/// `pattern`.
[[nodiscard]] ListStatus FUNLIN(const TableName& place, std::string_view pattern, NameForm form);

/// The files, directories or workspaces that match `wildcard` (sub-kinds 1 to 3 of the file
/// system, 4 the drives), or the tables of a workspace for `kinds::table`.
[[nodiscard]] ListStatus FUNLFL(std::string_view wildcard, DatasetCode code, NameForm form);

/// Opens for reading the attribute table that a dataset code names: the address table of a
/// coverage, the table of a feature class, a grid's value table or a table.
[[nodiscard]] Table FUNOIT(std::string_view name, std::string_view text, DatasetCode code);
/// Whether the table that `FUNOIT` opens is there but damaged, which it then says with NONFTL
/// ("stands/pat.adf of the workspace cannot be read.").
[[nodiscard]] bool is_damaged_dataset_table(std::string_view name, std::string_view text,
                                            DatasetCode code);

enum class ItemSelection { ordinary = 1, redefined = 2, all = 3 };

/// 0 takes every type, 1 to 6 one `ItemType`, 7 all but dates and text.
inline constexpr int any_item_type = 0;
inline constexpr int non_character_items = 7;

struct ItemList {
  ListStatus status = ListStatus::ok;
  int ordinary_count = 0;  ///< How many of the entries are ordinary items.
};

/// The names of the items of a dataset's table.
[[nodiscard]] ItemList FUNLIT(std::string_view name, std::string_view text, DatasetCode code,
                              ItemSelection selection, int item_type);

enum class UniqueStatus { ok = 0, no_table = 1, no_item = 3 };

struct UniqueValues {
  UniqueStatus status = UniqueStatus::ok;
  ItemDescriptor item = {};
};

/// The distinct values of an item, sorted, each as the item's output width shows it. Values that
/// do not fit that width are left out; other than for text they are left-justified.
[[nodiscard]] UniqueValues FUNLUI(std::string_view name, std::string_view text, DatasetCode code,
                                  std::string_view item);

/// A value of a non-text item as the item shows it: in its output width, asterisks when it does
/// not fit.
[[nodiscard]] std::string number_shown(double value, const ItemDescriptor& item);

}  // namespace zor::ksl
