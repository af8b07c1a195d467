// DABL tables: numbered records of one length, on disk, read and written by number.
//
//   const auto table = DABOPN(DABPTH("maps/ROADS.ACODE"));
//   const auto code = DABEXI(*table, "CODE");
//   Record row = DABIBF(*table);
//   for (int n = 1; n <= record_count(*table); ++n) {
//     if (DABGET(*table, n, row) == ReadStatus::ok) use(row.text(*code));
//   }
//
// A table may be open on several channels of one process; each sees what the others wrote. None of
// these routines issues a message. Given a handle that is not open they fail, or answer "nothing".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/handle.h"
#include "support/status.h"

namespace zor {

using TableHandle = Handle<struct TableTag>;

/// Writes out what is buffered and closes the channel. Fails if any write to the table has failed.
Status DABCLS(TableHandle table);
inline Status close_channel(TableHandle table) { return DABCLS(table); }

/// Writes out what every open table has buffered. Fails if any write to one of them has failed.
Status flush_open_tables();

/// An open table, or none. A writer ends with `close()`, which tells whether the rows are on disk.
using Table = Owned<TableHandle>;

/// `write` and `update` are alike: both keep the records and both allow reading.
enum class TableAccess { read = 1, write = 2, update = 3 };

/// Opens a table. None when it is missing, damaged, or cannot be written and that was asked for.
[[nodiscard]] Table DABOPN(const TableName& name, TableAccess access = TableAccess::read);

/// Creates an empty table with these items, open for writing, and its workspace's table directory
/// if that is missing. None, and nothing made, when the table exists or its name or an item is bad.
[[nodiscard]] Table DABDEF(const TableName& name, std::span<const ItemDefinition> items = {});

/// Creates an empty table with the items of `model`.
[[nodiscard]] Table DABDEF(const TableName& name, TableHandle model);

/// Makes the table external: its rows move to the file `path`, which must lie within the table's
/// workspace. A table without rows takes over the rows that the file already holds.
Status DABXTN(TableHandle table, std::string_view path);

// ---- Items ----

enum class AddItemStatus {
  ok = 0,
  exists = -1,          ///< The table has an item of that name.
  bad_definition = -2,  ///< Bad name, type, width or position, or the record would be too long.
  write_failed = -3,
};

/// Adds an item after the others of its kind. Rows that the table holds get a blank value; records
/// and descriptors made before stay valid as far as they reach, but are too short for `DABGET`.
[[nodiscard]] AddItemStatus DABADI(TableHandle table, const ItemDefinition& item);

/// Removes an ordinary item and its bytes from every row. Fails, changing nothing, when there is
/// no such item, it or an item after it has an index, or a redefined item overlays them.
Status drop_item(TableHandle table, std::string_view item);

/// Gives `target` those items of `source` that it does not have by name. Redefined items move
/// with the items that they overlay.
Status DABHCP(TableHandle source, TableHandle target);

/// Renames the items "OLD#" and "OLD-ID" after another coverage. Both are paths or plain names.
Status CNITEM(TableHandle table, std::string_view old_cover, std::string_view new_cover);

/// All definitions, the redefined items last. Valid until the table's items change or it is closed.
[[nodiscard]] std::span<const ItemDefinition> items_of(TableHandle table);

struct ItemCounts {
  int ordinary = 0;
  int redefined = 0;
};
[[nodiscard]] ItemCounts DABFTI(TableHandle table);

/// Definition `ordinal` (from 1) of `items_of`.
[[nodiscard]] std::optional<ItemDefinition> IRDITM(TableHandle table, int ordinal);

/// The names of the ordinary items.
[[nodiscard]] std::vector<std::string> ITMALL(TableHandle table);
/// As `ITMALL`.
[[nodiscard]] inline std::vector<std::string> ITMALL2(TableHandle table) { return ITMALL(table); }

/// The ordinal (from 1) of the item with this name or alternate name; 0 when there is none.
[[nodiscard]] int DABORD(TableHandle table, std::string_view item);

/// Finds an item of the table itself by its name or alternate name, in any letter case.
[[nodiscard]] std::optional<ItemDescriptor> DABEXI(TableHandle table, std::string_view item);

// ---- Records ----

enum class TableFact {
  record_length = 2,
  item_count = 4,  ///< Ordinary items only.
  record_count = 6,
  /// A setting, asked with no table: 1 if rebuilding keeps stored areas and perimeters. Always 0.
  keeps_measures = 16,
};
[[nodiscard]] int DABINF(TableHandle table, TableFact fact);

/// Deleted records count: this is the highest record number.
[[nodiscard]] inline int record_count(TableHandle table) {
  return DABINF(table, TableFact::record_count);
}
[[nodiscard]] inline int record_length(TableHandle table) {
  return DABINF(table, TableFact::record_length);
}

/// A blank record of the table.
[[nodiscard]] Record DABIBF(TableHandle table);

enum class ReadStatus {
  ok = 0,
  no_record = -1,  ///< The number is below 1 or past the end.
  deleted = -2,
  failed = -3,  ///< The file cannot be read, or the buffer is shorter than a record.
};

/// Reads record `number` (from 1) into the start of `record`.
[[nodiscard]] ReadStatus DABGET(TableHandle table, int number, std::span<char> record);

/// Writes record `number` (from 1) from the start of `record`, which is at least a record long.
/// Blank records fill any gap after the last one. A deleted record comes back to life.
Status DABPUT(TableHandle table, int number, std::string_view record);

/// Reads records `first`, `first` + 1 and on into `records`, one after the other, as many as it
/// holds whole, as DABGET reads each; it stops before a record that DABGET would not give. Returns
/// how many it read. For a reader in order of number, a whole run costs little more than one record.
[[nodiscard]] int read_records(TableHandle table, int first, std::span<char> records);

/// Writes the records that `records` holds, a whole number of them, as DABPUT writes each in turn
/// from number `first` on.
Status write_records(TableHandle table, int first, std::string_view records);

/// Marks a record as deleted; the others keep their numbers.
Status DABDEL(TableHandle table, int number);

/// Appends the records of `source` to `target`, whose records must be as long. Deleted records are
/// copied as deleted, so an empty target gets the same numbering.
Status DABCPY(TableHandle source, TableHandle target);

enum class TableOption { read_ahead = 3 };

/// Announces that many records are about to be read, so that the system can fetch them early.
void DABOPT(TableHandle table, TableOption option);

/// The path of the file that holds the table's rows; none for a handle that is not open.
[[nodiscard]] std::optional<std::string> DABGF0(TableHandle table);

// ---- The same routines under their other names ----

[[nodiscard]] inline Table dabopnC(const TableName& name, TableAccess access = TableAccess::read) {
  return DABOPN(name, access);
}
[[nodiscard]] inline Table dabdefC(const TableName& name,
                                   std::span<const ItemDefinition> items = {}) {
  return DABDEF(name, items);
}
inline Status dabclsC(Table& table) { return table.close(); }
inline Status dabxtnC(TableHandle table, std::string_view path) { return DABXTN(table, path); }
[[nodiscard]] inline AddItemStatus dabadiC(TableHandle table, const ItemDefinition& item) {
  return DABADI(table, item);
}
[[nodiscard]] inline ItemCounts dabftiC(TableHandle table) { return DABFTI(table); }
[[nodiscard]] inline std::optional<ItemDefinition> irditmC(TableHandle table, int ordinal) {
  return IRDITM(table, ordinal);
}
[[nodiscard]] inline int dabordC(TableHandle table, std::string_view item) {
  return DABORD(table, item);
}
[[nodiscard]] inline std::optional<ItemDescriptor> dabexiC(TableHandle table,
                                                           std::string_view item) {
  return DABEXI(table, item);
}
[[nodiscard]] inline Record dabibfC(TableHandle table) { return DABIBF(table); }
[[nodiscard]] inline ReadStatus dabgetC(TableHandle table, int number, std::span<char> record) {
  return DABGET(table, number, record);
}
inline Status dabputC(TableHandle table, int number, std::string_view record) {
  return DABPUT(table, number, record);
}

}  // namespace zor
