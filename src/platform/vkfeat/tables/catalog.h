// The tables of a workspace as whole things: listing, erasing, copying and renaming them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/status.h"

namespace zor {

/// Gives the workspace in which `cover` lies its table directory, unless it has one. The coverage
/// need not exist; the workspace's own directory must.
Status CREIFT(std::string_view cover);

/// Whether the directory is a workspace, that is, holds "dabl/zor.dir".
[[nodiscard]] bool WRKEXI(std::string_view workspace);

enum class TableExistence { none = 0, internal = 1, external = 2 };

/// An external table whose data file has gone (its coverage was removed by hand) does not exist.
[[nodiscard]] TableExistence DABEXF(const TableName& table);

[[nodiscard]] inline bool table_exists(const TableName& table) {
  return DABEXF(table) != TableExistence::none;
}

/// The path of the file that holds the table's rows.
[[nodiscard]] std::optional<std::string> DABLOC(const TableName& table);

/// Whether a file that is there and damaged keeps the listed table from being read: its
/// workspace's table list, its item definitions, the link to its rows, its rows or their
/// deletions. When one does, the message names it from its workspace ("dabl/zor.dir of the
/// workspace cannot be read."). A table that can be read, or is not there, is not damaged.
[[nodiscard]] std::optional<std::string> table_damage(const TableName& table);

/// Whether the rows of a table may be there while the table list names no table of them: so for
/// a table of tics or of the boundary, whose rows are features of the coverage.
enum class UnlistedRows { damage, expected };

/// The same for a table whose rows belong in `rows`, a file of its coverage; when that file is
/// there, the workspace's table list must also agree with it: a list that names no such table
/// ("roads/aat.adf of the workspace holds the rows of ROADS.AAT, which dabl/zor.dir does not
/// list.") unless such rows are `expected`, or a link of the table that leads to no file (the link
/// is named), is damage.
[[nodiscard]] std::optional<std::string> table_damage(const TableName& table,
                                                      const std::string& rows,
                                                      UnlistedRows unlisted = UnlistedRows::damage);

/// Whether `table_damage` finds damage, which it then says with NONFTL.
[[nodiscard]] bool is_damaged_table(const TableName& table);
[[nodiscard]] bool is_damaged_table(const TableName& table, const std::string& rows);

/// The same for the table list of the workspace of `table` alone.
[[nodiscard]] bool is_damaged_table_list(const TableName& table);

/// A name in the same place as `neighbour` that no table has and no other process will choose.
[[nodiscard]] TableName DABTMP(const TableName& neighbour);

enum class ExternalData { keep = 0, erase = 1 };

/// Erases a table. Fails when there is none. Channels that are open on it fail from then on.
Status DABERS(const TableName& table, ExternalData data = ExternalData::keep);

/// Renames a table, or moves it to another workspace, where it becomes internal. Fails when `to`
/// exists.
Status DABRNF(const TableName& from, const TableName& to);

enum class CopyTableStatus { ok = 0, failed = -1, target_exists = -2 };

/// Copies items, rows and indexes into a new internal table. A failure leaves nothing of it.
[[nodiscard]] CopyTableStatus CPYDAB(const TableName& from, const TableName& to);

/// Adds an item to a table; its rows get a blank value.
[[nodiscard]] AddItemStatus additC(const TableName& table, const ItemDefinition& item);
/// Removes an item from a table, as `drop_item` does.
Status dropitC(const TableName& table, std::string_view item);

struct CoverageTable {
  TableName table;
  /// Whether it is the attribute table of a feature class (PAT, AAT, TIC, BND, RATxxx ...).
  bool is_attribute_table = false;
};

/// The tables named PREFIX.EXT of the coverage for which `DABZOR` gave `coverage`, in directory
/// order, names in upper case. Nothing when the table directory is missing or damaged.
[[nodiscard]] std::optional<std::vector<CoverageTable>> dabmatC(const TableName& coverage);

/// While one lives, each table directory that is read to look a table up is read once in this
/// process, and then taken as it was: for a long run of questions that change nothing, such as a
/// listing. A table directory written meanwhile by this process is read again.
class TableDirectorySnapshot {
 public:
  TableDirectorySnapshot();
  ~TableDirectorySnapshot();
  TableDirectorySnapshot(const TableDirectorySnapshot&) = delete;
  TableDirectorySnapshot& operator=(const TableDirectorySnapshot&) = delete;
};

// ---- The table directory, record by record ----

struct DirectoryEntry {
  std::string name = {};
  int number = 0;  ///< The NNNN in the names of the table's files.
  bool deleted = false;
  bool external = false;
};

/// The path of the directory file ("zor.dir") that lists `table`; its `name` does not matter.
[[nodiscard]] std::string DABBD0(const TableName& table);

/// Reads a directory file, deleted entries included. Nothing when it is missing or damaged.
[[nodiscard]] std::optional<std::vector<DirectoryEntry>> DABOD0(std::string_view directory_file);

/// Entry `number` (from 1) of what `DABOD0` read.
[[nodiscard]] std::optional<DirectoryEntry> IRDDIR(std::span<const DirectoryEntry> directory,
                                                   int number);

// ---- The same routines under their other names ----

inline Status creiftC(std::string_view cover) { return CREIFT(cover); }
[[nodiscard]] inline TableExistence dabexfC(const TableName& table) { return DABEXF(table); }
inline Status dabersC(const TableName& table, ExternalData data = ExternalData::keep) {
  return DABERS(table, data);
}

}  // namespace zor
