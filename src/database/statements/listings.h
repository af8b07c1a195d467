// Listing texts of columns: the definition line of a column and the value of a column in the
// current row, alone or after the column's padded name.
#pragma once

#include <cstdint>
#include <string>

#include "database/channels/layout.h"

namespace zor::database {

[[nodiscard]] CsaReply dbi_coldefC(int table, int number);
/// Mode 1 gives the value alone, mode 0 the named line.
[[nodiscard]] CsaReply dbi_valuetextC(int table, int number, int mode);

[[nodiscard]] std::string DBI_LISTROW_F(std::int32_t cursor, std::int32_t column,
                                        std::int32_t mode);
[[nodiscard]] std::string DBI_LISTCOLUMNS_F(std::int32_t cursor, std::int32_t column);

}  // namespace zor::database
