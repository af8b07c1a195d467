/*
 * Passes each call on to the shapefile driver, either through its driver object or through a
 * ShapeLayer_ routine, and reshapes the answer for fixed-width callers. Statuses go back
 * unchanged. Texts are cut or padded on the way out, and only after the driver has answered 0.
 */
#include "display/layers/shapefiles/reference_entries.h"

#include <algorithm>

#include "display/layers/shapefiles/shapefile_driver.h"

namespace zor::layers {
namespace {

/// `text` cut or blank-padded to `width`.
std::string padded(std::string_view text, std::size_t width) {
  // With a width of 5, "abc" becomes "abc" and two blanks, and "abcdef" becomes "abcde".
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::int32_t SHAPELAYER_INIT_F() { return shapefile_driver().Init(); }

std::int32_t SHAPELAYER_END_F() { return shapefile_driver().End(); }

std::int32_t SHAPELAYER_EXISTS_F(std::string_view path) { return shapefile_driver().Exists(path); }

std::int32_t SHAPELAYER_COLUMNS_F(std::string_view path, std::int32_t maximum,
                                  std::size_t nameWidth, std::vector<LayerColumn>& columns) {
  const auto status = ShapeLayer_FileColumns(path, columns);
  if (status != 0) {
    columns.clear();
    return status;
  }
  // A negative maximum counts as 0 and gives no columns. A maximum above the file's count leaves
  // the list as it is, so no empty entries are added.
  columns.resize(std::min(columns.size(), static_cast<std::size_t>(std::max(maximum, 0))));
  for (auto& column : columns)
    column.name = padded(column.name, nameWidth);
  return status;
}

std::int32_t SHAPELAYER_OPEN_F(std::string_view path, std::int32_t& cursor) {
  return ShapeLayer_OpenByName(path, cursor);
}

std::int32_t SHAPELAYER_CLOSE_F(std::int32_t cursor) {
  return shapefile_driver().CursorClose(cursor);
}

std::int32_t SHAPELAYER_COLTYPE_F(std::int32_t cursor, std::string_view column) {
  return ShapeLayer_ColumnTypeByName(cursor, column);
}

std::int32_t SHAPELAYER_FIRST_F(std::int32_t cursor, std::int32_t& record) {
  return shapefile_driver().CursorFirst(cursor, record);
}

std::int32_t SHAPELAYER_NEXT_F(std::int32_t cursor, std::int32_t& record) {
  return shapefile_driver().CursorNext(cursor, record);
}

std::int32_t SHAPELAYER_GETVALUE_F(std::int32_t cursor, std::string_view column,
                                   std::size_t textWidth, FixedValue& value) {
  LayerValue read;
  const auto status = shapefile_driver().CursorGetValue(cursor, column, read);
  // On failure `value` keeps what the caller had in it.
  if (status != 0) return status;
  value.type = static_cast<std::int32_t>(read.type);
  value.number = read.type == ColumnType::date ? 0.0 : read.number;
  // For other types `text` and `length` are not written, so a reused value still holds those of an
  // earlier text; check `type` first.
  if (read.type == ColumnType::text) {
    value.text = padded(read.text, textWidth);
    // The length is counted after the cut: with a width of 8, a text of 12 gives 8 and a text of 3
    // gives 3.
    value.length = static_cast<std::int32_t>(std::min(read.text.size(), textWidth));
  }
  return status;
}

std::int32_t SHAPELAYER_SEARCHTEST_F(std::int32_t a, std::int32_t b) {
  return ShapeLayer_SearchTest(a, b);
}

std::int32_t SHAPELAYER_SUMMARY_F(std::string_view path, std::size_t textWidth, std::string& text) {
  std::string summary;
  const auto status = ShapeLayer_Summary(path, summary);
  if (status == 0) text = padded(summary, textWidth);
  return status;
}

}  // namespace zor::layers
