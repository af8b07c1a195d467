// The datasource driver of layers over a coverage's feature class: which features qualify (the
// layer's attribute query, spatial search and filter, or nearness to a point), the shape of a
// feature built from the coverage's label, arc and polygon records, and the items of the class's
// attribute table as columns.
//
//   register_layer_driver(DatasourceKind::coverage, coverage_driver());
//
// A scan with a query, search, filter or nearness test decides every candidate once, in feature
// order, when First is called, and keeps one bit per feature; Next then costs one bitmap lookup.
// Shapes are built on demand. Results besides those of every driver: -2 not started, -3 cursor
// number not open (also an unreadable attribute record, or a feature number out of range), -4 the
// class cannot be opened (a cursor is then not opened, and its file is named), -12 no memory, -13 no attribute table to list, -14 the cursor stands on
// no feature (or SetValue outside an update scan), -15 a value the table cannot decode or encode,
// -22 no shape (also the extent of a scan that meets a feature without one), -28 a search or
// filter shape that cannot be had, -29 a query the table refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"

namespace zor::layers {

/// The column type of an item of the tabular library.
[[nodiscard]] ColumnType CoverLayer_ColumnType(ItemType type, std::int32_t width);

/// The driver itself, which lives as long as the process.
[[nodiscard]] LayerDriver& coverage_driver();

/// A cursor over every feature of a coverage's class, without a layer and without columns.
[[nodiscard]] LayerStatus CoverLayer_OpenByName(std::string_view cover,
                                                std::string_view feature_class,
                                                std::int32_t& cursor);

/// The item type of a selected column; 0 when none is selected by that name; -3.
[[nodiscard]] std::int32_t CoverLayer_ItemType(std::int32_t cursor, std::string_view column);

/// The items of a class's attribute table as columns; -3 without a table.
[[nodiscard]] LayerStatus CoverLayer_TableColumns(std::string_view cover,
                                                  std::string_view feature_class,
                                                  std::vector<LayerColumn>& columns);

/// Lists the items of a class's attribute table on the paged output; -13 without a table.
[[nodiscard]] LayerStatus CoverLayer_ListColumns(std::string_view cover,
                                                 std::string_view feature_class);

/// "pslrPD-- 2D" and its kin: which feature kinds the coverage holds; 1 no coverage; -2.
[[nodiscard]] LayerStatus CoverLayer_Summary(std::string_view cover, std::string& summary);

}  // namespace zor::layers
