// Coding values into the rows of a prepared insert: a table item's value (a number, a text and
// the item's definition) or a value already in the column's own form goes into the row slot of
// the batch being filled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "database/channels/layout.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::database {

/// The value of item `item` into column `column` (from 0) of the batch row. A number that no
/// 32-bit integer holds fails for an integer column.
[[nodiscard]] CsaReply Iencode(int table, int column, const DbItemDef& item, double value,
                               std::string_view text);

/// A value in a column's own form: a double, a 32-bit integer or a text.
using SqlValue = std::variant<double, std::int32_t, std::string>;
/// `indicator` is the caller's NULL word, used when `kind` is negative.
[[nodiscard]] CsaReply Iencode_SQL(int table, int column, int kind,
                                   const std::optional<SqlValue>& data,
                                   std::optional<std::int16_t> indicator);

/// The slot entry: `column` counts from 1; a failure is told by INFORM.
void DBI_ENCODE_F(std::int32_t cursor, std::int32_t column, const DbItemDef& item, double value,
                  std::string_view text);

/// The integer of a double, truncated toward zero; nullopt outside the 32-bit range.
[[nodiscard]] std::optional<std::int32_t> to_integer(double value);

}  // namespace zor::database
