// Attribute columns of the layer server: the column-definition text in the type names of a
// database product, the SQLite types the columns are kept in, and the moving of column values
// between value buffers and statements. Dates are kept as "YYYY-MM-DD" texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/layerserver/sqlite.h"
#include "platform/server_client/records.h"

namespace zor::layerserver {

/// The columns of a definitions text "name type, name type(width), ...". Each type name is one
/// of the product's (that of the first product word its text contains, else the first row's),
/// or, failing that, of another product. A server code when a definition has no known type, a
/// string no width, a name is empty or two names are the same.
[[nodiscard]] std::variant<std::vector<ServerColumn>, std::int32_t> parse_definitions(
    std::string_view text, std::string_view product);

/// The SQLite type a column of `type` is kept in.
[[nodiscard]] std::string_view stored_type(ServerColumnType type);

/// Binds the column's value, or null for a negative indicator.
void bind_value(Statement& statement, int index, const ServerColumn& column);
/// Sets the column's value and indicator from a result column.
void read_value(const Statement& statement, int index, ServerColumn& column);

}  // namespace zor::layerserver
