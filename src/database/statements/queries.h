// Statements, queries and table descriptions: the statement cursor, checking and running SQL
// text, fetching and listing query rows, describing tables and their columns, and what is
// connected. Every statement opens a cursor on a free table channel of its database.
//
//   const DbOpened opened = DBI_EXECCURSOR_F("sales", "select NAME, AREA from parcels");
//   while (DBI_CURSORFETCH_F(opened.cursor) == 0) DBI_CURSORVALUE_F(opened.cursor, 1, item);
//   DBI_CURSORCLOSE_F(opened.cursor);
//
// Table names and table patterns from the caller are taken only when they are plain, dotted or
// quoted identifiers; conditions, column lists and whole statements are the caller's SQL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/channels/layout.h"
#include "database/cursors/cursor_area.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::database {

inline constexpr std::size_t statement_limit = 4098;

[[nodiscard]] DbOpened DBI_EXECCURSOR_F(std::string_view database, std::string_view statement);
[[nodiscard]] DbColumnName DBI_CURSORCOLUMN_F(std::int32_t cursor, std::int32_t number);
[[nodiscard]] std::int32_t DBI_BLOBLOC_F(std::int32_t cursor, std::int32_t number,
                                         std::string_view spec);
[[nodiscard]] std::int32_t DBI_CURSORFETCH_F(std::int32_t cursor);
[[nodiscard]] DbValue DBI_CURSORVALUE_F(std::int32_t cursor, std::int32_t number,
                                        const DbItemDef& receiving);
inline void DBI_CURSORCLOSE_F(std::int32_t cursor) { dbi_closeC(cursor); }
inline void DBI_CLOSESELECT_F(std::int32_t cursor) { dbi_closeC(cursor); }
inline void DBI_CLOSEDESCRIBE_F(std::int32_t cursor) { dbi_closeC(cursor); }
inline void DBI_CLOSECOLUMNS_F(std::int32_t cursor) { dbi_closeC(cursor); }
[[nodiscard]] std::int32_t DBI_SELECT_F(std::string_view database, std::string_view table_name,
                                        std::string_view column_list, std::string_view access_text,
                                        std::string_view condition_text);
[[nodiscard]] DbOpened DBI_EXECUTE_F(std::string_view database, std::string_view statement);
[[nodiscard]] std::int32_t DBI_FETCH_F(std::int32_t cursor);
[[nodiscard]] DbOpened DBI_DESCRIBE_F(std::string_view database, std::string_view table);
[[nodiscard]] DbColumnInfo DBI_COLUMNINFO_F(std::int32_t cursor, std::int32_t number);
[[nodiscard]] DbOpened DBI_OPENCOLUMNS_F(std::string_view database, std::string_view table);
[[nodiscard]] std::string DBI_COLUMNNAME_F(std::int32_t cursor, std::int32_t number);
[[nodiscard]] DbTextAnswer DBI_DATABASEINFO_F(std::string_view database);
[[nodiscard]] DbTextAnswer DBI_LISTTABLES_F(std::string_view database, std::string_view pattern,
                                            std::size_t width);

/// The number of visible columns of a cursor, 0 when it has no column block.
[[nodiscard]] int visible_columns(int table);
/// Refuses a name that is no identifier, with a message; true when it may go into SQL.
[[nodiscard]] bool checked_name(std::string_view name, std::string_view what, bool pattern = false);

}  // namespace zor::database
