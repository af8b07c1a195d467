// How the stand-in server describes the columns of a statement to the client: a type code and a
// size from the type that the table declares, and the element each value takes in a row slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database/channels/layout.h"

namespace zor::dbserver {

struct ColumnType {
  database::DbTypeCode code = database::DbTypeCode::varchar;
  std::int16_t size = 256;  ///< Precision * 256 + scale, or the bytes of a text with its NUL.
};

/// The type of a column declared as `declared` ("char(20)", "decimal(7,2)", "date" ...); an
/// unknown or missing declaration is a text of 255 characters.
[[nodiscard]] ColumnType column_type(std::string_view declared);

/// Bytes of one value in a row slot.
[[nodiscard]] std::size_t value_bytes(const ColumnType& type);

/// "1997-03-05" as 19970305; 0 when the text is no such date.
[[nodiscard]] double date_number(std::string_view iso);
/// 19970305 as "1997-03-05".
[[nodiscard]] std::string iso_date(double number);

}  // namespace zor::dbserver
