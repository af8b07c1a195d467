/*
 * Prints a shapefile's column names and types as a paged listing that the user can stop.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "display/layers/shapefiles/shapefile_driver.h"
#include "platform/vkbase/paging.h"

namespace zor::layers {
namespace {

std::string type_name(const LayerColumn& column) {
  switch (column.type) {
    case ColumnType::small_integer: return "SMALLINT";
    case ColumnType::integer: return "INTEGER";
    case ColumnType::single: return "FLOAT";
    case ColumnType::double_: return "DOUBLE";
    // Text is the one type shown with its width, such as STRING[20].
    case ColumnType::text: return fmt::format("STRING[{}]", column.width);
    case ColumnType::binary: return "BLOB";
    case ColumnType::date: return "DATE";
    default: return "????";
  }
}

/// The listing's lines; false once the user has stopped it.
bool list(const std::vector<LayerColumn>& columns) {
  if (!columns.empty()) {
    for (const std::string_view line : {" ", "NAME                                      TYPE",
                                        "----------------------------------------------"}) {
      if (p23wrtC(line) != Status::ok) return false;
    }
  }
  for (const auto& column : columns) {
    // The name is padded to 40, so the type starts in column 42. A longer name pushes the type to
    // the right, and the cut at 80 can then shorten or drop it.
    const std::string line = fmt::format("{:<40} {}", column.name, type_name(column)).substr(0, 80);
    if (p23wrtC(line) != Status::ok) return false;
  }
  return p23wrtC(" ") == Status::ok;
}

}  // namespace

std::int32_t ShapeLayer_ListColumns(std::string_view path) {
  std::string summary;
  // Checked before paging starts, so -2 needs no P23END. Other answers go on to the column read,
  // whose status is the one returned.
  if (ShapeLayer_Summary(path, summary) == -2) return -2;
  std::vector<LayerColumn> columns;
  P23INI();
  const auto outcome = ShapeLayer_FileColumns(path, columns);
  // Stopping the listing is not a failure: the list's answer is dropped, and P23END runs either
  // way.
  if (outcome == 0) static_cast<void>(list(columns));
  P23END();
  return outcome;
}

}  // namespace zor::layers
