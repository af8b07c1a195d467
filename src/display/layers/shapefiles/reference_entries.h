// The shapefile driver's entries for callers that work with fixed-width texts and counted
// arrays: each calls one driver routine and hands its answer back in the caller's form, texts
// blank-padded to the width the caller declares.
//
//   std::int32_t cursor = 0, record = 0;
//   if (SHAPELAYER_OPEN_F("roads.shp", cursor) == 0 && SHAPELAYER_FIRST_F(cursor, record) == 0) ...
//   SHAPELAYER_CLOSE_F(cursor);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"

namespace zor::layers {

std::int32_t SHAPELAYER_INIT_F();
std::int32_t SHAPELAYER_END_F();
/// 1, 0 or -2.
[[nodiscard]] std::int32_t SHAPELAYER_EXISTS_F(std::string_view path);

/// At most `maximum` of the file's columns, in order, their names blank-padded to
/// `nameWidth`: the driver's status; none on failure.
[[nodiscard]] std::int32_t SHAPELAYER_COLUMNS_F(std::string_view path, std::int32_t maximum,
                                                std::size_t nameWidth,
                                                std::vector<LayerColumn>& columns);
[[nodiscard]] std::int32_t SHAPELAYER_OPEN_F(std::string_view path, std::int32_t& cursor);
std::int32_t SHAPELAYER_CLOSE_F(std::int32_t cursor);
[[nodiscard]] std::int32_t SHAPELAYER_COLTYPE_F(std::int32_t cursor, std::string_view column);
[[nodiscard]] std::int32_t SHAPELAYER_FIRST_F(std::int32_t cursor, std::int32_t& record);
[[nodiscard]] std::int32_t SHAPELAYER_NEXT_F(std::int32_t cursor, std::int32_t& record);

/// A value of the current record as fixed-width callers take it.
struct FixedValue {
  std::int32_t type = 0;
  double number = 0;        ///< types 1 to 4; 0.0 for dates
  std::string text;         ///< type 5: blank-padded to the declared width
  std::int32_t length = 0;  ///< of the text without its padding
};
/// The driver's status; on 0 `value` as above, its text padded to `textWidth`.
[[nodiscard]] std::int32_t SHAPELAYER_GETVALUE_F(std::int32_t cursor, std::string_view column,
                                                 std::size_t textWidth, FixedValue& value);
[[nodiscard]] std::int32_t SHAPELAYER_SEARCHTEST_F(std::int32_t a, std::int32_t b);
/// 0 and the summary blank-padded to `textWidth`; 1 (the text unchanged) or -2.
[[nodiscard]] std::int32_t SHAPELAYER_SUMMARY_F(std::string_view path, std::size_t textWidth,
                                                std::string& text);

}  // namespace zor::layers
