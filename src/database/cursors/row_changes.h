// Changes to rows through a cursor opened for update. Nothing is sent at once: a change waits in
// the row buffer and is written when the caller moves on, closes, starts another row, or asks.
//
//   DBI_SETVALUE_F(0, cursor, name_column, "O'Brien");
//   DBI_UPDATE_F(cursor);
#pragma once

#include <cstdint>
#include <string_view>

#include "database/channels/layout.h"

namespace zor::database {

[[nodiscard]] CsaReply dbi_updateC(int table);
[[nodiscard]] CsaReply dbi_deleteC(int table);
[[nodiscard]] CsaReply dbi_newrowC(int table);
[[nodiscard]] CsaReply dbi_copyrowC(int table);
[[nodiscard]] CsaReply dbi_blankrowC(int table);

[[nodiscard]] std::int32_t DBI_UPDATE_F(std::int32_t cursor);
[[nodiscard]] std::int32_t DBI_DELETE_F(std::int32_t cursor);
/// Sets column `column` (from 0) of the current row to the number or the text, by its type.
[[nodiscard]] std::int32_t DBI_SETVALUE_F(double value, std::int32_t cursor, std::int32_t column,
                                          std::string_view text);

}  // namespace zor::database
