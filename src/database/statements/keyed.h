// Keyed cursors: rows of a table reached by the value of one key column, through the statement
// "select * from <table> where <key> = ?<key>", with the columns the caller wants and their
// layout in a cached record kept per cursor. Also the column-value cursor of a select.
//
//   const DbOpened keyed = DBI_OPENKEY_F("sales", "parcels", "CODE", 5, 2, "");
//   const DbFoundColumn name = DBI_FINDCOLUMN_F(keyed.cursor, "NAME");
//   DBI_SCANFIND_F(7, keyed.cursor, "");  ...  DBI_CLOSEKEY_F(keyed.cursor);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/channels/layout.h"
#include "database/cursors/cursor_area.h"
#include "database/statements/row_cache.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::database {

inline constexpr std::size_t most_listed_columns = 255;

enum class LayoutKind { number = 1, text = 2 };

/// Where a column lies in a cached record.
struct LayoutEntry {
  std::size_t size = 0;
  std::size_t offset = 0;
  LayoutKind kind = LayoutKind::number;
};

enum class CacheMode { none = 0, every_column = 1, counted = 2, listed_columns = 3 };

/// What the client keeps of a keyed cursor and of the scan cursor made from it.
struct DbKeyState {
  DbItemDef key_item;
  std::vector<LayoutEntry> layout;
  int mode = 1;
  std::size_t record_length = 0;
  std::int64_t row_count = 0;
  std::size_t key_length = 0;
  std::string key_name;
  std::string table;
  std::string database;
  std::string condition;
  std::vector<int> columns;  ///< The columns asked for, the key column first.
  int blob_columns = 0;
  CacheMode cache_mode = CacheMode::none;
  RowCache cache;
  std::string key_buffer;
  std::int64_t disk_budget = 0;
};

[[nodiscard]] DbKeyState& key_state(int table);

/// Whether the key column exists among the visible columns and suits the key's item type.
[[nodiscard]] CsaReply dbi_checkparamC(int table, int key_kind, std::string& key_name);

struct ColumnItem {
  CsaReply reply;
  std::string name;
  DbItemDef item;
};
[[nodiscard]] ColumnItem dbi_colitemC(int table, int number);

[[nodiscard]] DbOpened DBI_OPENKEY_F(std::string_view database, std::string_view table,
                                     std::string_view key, std::int32_t key_kind, std::int32_t mode,
                                     std::string_view condition);
[[nodiscard]] DbFoundColumn DBI_FINDCOLUMN_F(std::int32_t cursor, std::string_view name);
[[nodiscard]] DbTextAnswer DBI_CURSOROPTION_F(std::int32_t cursor, std::int32_t option);
inline void DBI_CLOSEKEY_F(std::int32_t cursor) { dbi_closeC(cursor); }
[[nodiscard]] DbValue DBI_KEYNEXT_F(std::int32_t cursor);
[[nodiscard]] DbOpened DBI_SELECTCOLUMNS_F(std::string_view database, std::string_view table,
                                           std::string_view columns, std::string_view condition);
/// Starts a new row and gives its key column the key.
[[nodiscard]] std::int32_t DBI_INSERT_F(std::int32_t cursor, double key, std::string_view key_text);

}  // namespace zor::database
