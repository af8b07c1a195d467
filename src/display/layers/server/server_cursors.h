// What the driver's cursors share with its loading: the preparation of a cursor's stream and the
// setting of column buffers. Internal to the driver.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/server_client/records.h"

namespace zor::layers {

/// Sends the layer's query, search, filter, window or nearness box for the next first fetch:
/// 0, -2, -3, -5, -9, -12, -13, -21, -23 to -29.
[[nodiscard]] std::int32_t ServerLayer_CursorPrepare(std::int32_t number, bool for_update);

/// A date written YYYYMMDD as calendar words.
[[nodiscard]] ServerCalendar calendar_of(double number);

/// Sets a column's buffer as its type takes a number or a text: whole numbers truncated toward
/// zero, a text cut at the width, a date from YYYYMMDD (0 making the column hold no value);
/// binary columns are left. False, the column unchanged, for a number the type cannot hold (not
/// finite, out of its range) and a date number that spells no date.
[[nodiscard]] bool set_column_value(ServerColumn& column, double number, std::string_view text);

}  // namespace zor::layers
