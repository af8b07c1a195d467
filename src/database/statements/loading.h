// Creating a table and loading rows into it: the create and insert statements are built one
// column at a time, then rows are coded into the row slots of a prepared insert and sent in
// batches as large as the server's insert buffer.
//
//   DBI_CREATE_F("parcels");  DBI_COLUMNDEF_F("NAME", 2, 20, -1, "", "", ""); DBI_ENDCOLUMNS_F("");
//   DBI_CREATETABLE_F("sales");  const DbOpened insert = DBI_PREPAREINSERT_F("sales");
//   for (each row) { DBI_ENCODE_F(insert.cursor, 1, item, value, text);
//   DBI_INSERTROW_F(insert.cursor); } DBI_ENDLOAD_F(insert.cursor);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/channels/layout.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::database {

inline constexpr std::size_t load_text_limit = 4095;

/// The statements being built: empty `create` until a table is started.
struct DbLoadTexts {
  std::string create;
  std::string insert;
  std::string values;
  std::string refusal;  ///< Why the statements cannot be used, when they cannot.
};

[[nodiscard]] const DbLoadTexts& load_texts();

[[nodiscard]] CsaReply dbi_startstmtC(std::string_view table);
[[nodiscard]] CsaReply dbi_addcolumnC(std::string_view item, int type, int width, int decimals,
                                      std::string_view column, std::string_view type_name,
                                      std::string_view extra);
[[nodiscard]] CsaReply dbi_endcolumnsC(std::string_view suffix);
[[nodiscard]] CsaReply dbi_createtableC(std::string_view database, std::string_view create);
[[nodiscard]] CsaReply dbi_dropforloadC(std::string_view database, std::string_view table);
[[nodiscard]] CsaReply dbi_prepareinsertC(std::string_view database, std::string_view insert);
[[nodiscard]] CsaReply dbi_batchrowC(int table);
[[nodiscard]] CsaReply dbi_endloadC(int table);
[[nodiscard]] CsaReply dbi_droptableC(std::string_view database, std::string_view table);

void DBI_CREATE_F(std::string_view table);
void DBI_COLUMNDEF_F(std::string_view item, std::int32_t type, std::int32_t width,
                     std::int32_t decimals, std::string_view column, std::string_view type_name,
                     std::string_view extra);
void DBI_ENDCOLUMNS_F(std::string_view suffix);
[[nodiscard]] std::int32_t DBI_CREATETABLE_F(std::string_view database);
void DBI_DROPFORLOAD_F(std::string_view database, std::string_view table);
[[nodiscard]] DbOpened DBI_PREPAREINSERT_F(std::string_view database);
[[nodiscard]] std::int32_t DBI_INSERTROW_F(std::int32_t cursor);
[[nodiscard]] std::int32_t DBI_ENDLOAD_F(std::int32_t cursor);
[[nodiscard]] std::int32_t DBI_DROPTABLE_F(std::string_view database, std::string_view table);

}  // namespace zor::database
