// The driver of shapefile layers (datasource kind 2): a layer whose datasource is the path of a
// shapefile, read through the shapefile library. Its cursors deliver the records that the layer's
// query, search and filter select, their shapes as layer shapes and their attribute values.
//
//   register_layer_driver(DatasourceKind::shapefile, shapefile_driver());
//   std::int32_t cursor = 0;
//   if (ShapeLayer_OpenByName("roads.shp", cursor) == 0) ... ShapeLayer_ColumnTypeByName(cursor, "NAME");
//
// A scan works out once, record by record, which records qualify, into one bit per record; each
// later step reads one record. Codes: 0 success; 1 no further record or no such column; -2 not
// started; -3 no such cursor; -13 the file cannot be opened; -14 not positioned or not updating.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"
#include "platform/vkshape/shape_records.h"

namespace zor::layers {

/// The driver, which lives as long as the process.
[[nodiscard]] LayerDriver& shapefile_driver();

/// Issues the message of a shapefile library code.
void ShapeLayer_Error(std::int32_t code);

/// The layer column type of a shapefile column: 'N' and 'F' of decimals a DOUBLE, of none by
/// their width (6 SMALLINT, 11 INTEGER, 14 FLOAT, else DOUBLE); 'C' STRING; 'D' DATE; else unknown.
[[nodiscard]] ColumnType column_type_of(const shapeio::ColumnDescriptor& column);

/// The layer shape of a record: points and multipoints a point shape of all their points, arcs a
/// line through all points, polygons of one part a polygon and of more a donut. None for others.
[[nodiscard]] std::optional<LayerShape> ShapeLayer_ConvertShape(const shapeio::ShapeRecord& record);
/// The same into `shape`, whose room is reused; false, and `shape` unspecified, for others.
[[nodiscard]] bool ShapeLayer_ConvertShape(const shapeio::ShapeRecord& record, LayerShape& shape);

/// A cursor on the shapefile at `path`, without layer and columns: 0, -2, -13.
[[nodiscard]] std::int32_t ShapeLayer_OpenByName(std::string_view path, std::int32_t& cursor);
/// The column type of the column of that name (without regard to case); 0 none; -3.
[[nodiscard]] std::int32_t ShapeLayer_ColumnTypeByName(std::int32_t cursor,
                                                       std::string_view column);
/// The columns of the shapefile at `path`: 0 (none for a missing file), -13 after a message for
/// a file that is there but cannot be read, or an attribute table that does not open.
[[nodiscard]] std::int32_t ShapeLayer_FileColumns(std::string_view path,
                                                  std::vector<LayerColumn>& columns);
/// Lists the columns of the shapefile at `path` with their types: 0, -13, -2.
std::int32_t ShapeLayer_ListColumns(std::string_view path);
/// The shape kinds of the file as flags, as "----PD-- 2D" for polygons: 0, 1 no such file, -2.
[[nodiscard]] std::int32_t ShapeLayer_Summary(std::string_view path, std::string& text);
/// Whether the current shape of cursor `a` passes the search and filter that cursor `b` holds
/// while its scan is prepared: 1 (also when either is none, or `b` holds neither) or 0.
[[nodiscard]] std::int32_t ShapeLayer_SearchTest(std::int32_t a, std::int32_t b);

}  // namespace zor::layers
