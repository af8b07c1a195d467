// Export of a defined layer, whatever its datasource, to a new shapefile with an attribute table:
// the features that its query, search and filter select, with all or some of its columns.
//
//   if (LAYER_ExportShape("Parcels", "out/parcels.shp", {}) != 0) ...   // every column
//
// Nothing is left of a new shapefile whose export fails, and a file of that name stays as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zor::layers {

/// 0, or the code of the failure after its message: -1 an unknown layer or one that is not of
/// points, lines or polygons; 12 a path that is the layer's own shapefile; 21 a column that cannot
/// be written; 1 no feature selected; the layer interface's or the shapefile library's code.
[[nodiscard]] std::int32_t LAYER_ExportShape(std::string_view name, std::string_view path,
                                             std::span<const std::string> columns);

}  // namespace zor::layers
