// Loading features into the shapefile of a layer: one load at a time appends shape records to a
// shapefile that exists with its columns, each feature read from a coverage channel, a region's
// arc list or a caller's point list, with attribute values from a record of a DABL table.
//
//   ShapeLayer_LoadStart(layer, true);  ShapeLayer_LoadItems(table, {}, {});
//   for each feature: ShapeLayer_LoadAttributes(table, n);  ShapeLayer_LoadPolygon(pal, arcs, n, f);
//   ShapeLayer_LoadEnd();
//
// Attribute values stay in the load record for later shapes until the next LoadAttributes. Every
// shape is verified before it is written; one that is refused is reported and not written, and
// the load goes on. Codes: 0 success; -3 no load in progress; -4 a table record, tic or point
// list that cannot be read, or no room for a line; -10 a shape refused or not written, or no room
// for a polygon; -13 the file or its table does not open. The driver answers -2 before these
// when it is not started. The feature number given back is the record number written.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "display/layers/interface/driver.h"

namespace zor::layers {

/// Opens the layer's shapefile to append to, with its attribute table when `with_attributes`;
/// a load in progress is ended first.
[[nodiscard]] LayerStatus ShapeLayer_LoadStart(const LayerDef& layer, bool with_attributes);
/// Ends the load: the file takes its new lengths, box and rows. -10 after the message when they
/// cannot be written.
LayerStatus ShapeLayer_LoadEnd();
/// Which item of `table` fills each column: the item of the column's name, or the one that the
/// first of the pairs (`items`[i], `columns`[i]) whose item matches renames to it ("#" and "-"
/// becoming "_"); a pair with an empty column name drops its item.
[[nodiscard]] LayerStatus ShapeLayer_LoadItems(TableHandle table,
                                               std::span<const std::string> items,
                                               std::span<const std::string> columns);
/// The values of record `record` of `table` for the shapes that follow: numbers, texts (at most
/// 255 characters) and dates; a value that is blank or cannot be read, and a column of another
/// kind, are left without value.
[[nodiscard]] LayerStatus ShapeLayer_LoadAttributes(TableHandle table, std::int32_t record);

[[nodiscard]] LayerStatus ShapeLayer_LoadPoint(LabelChannel labels, std::int32_t number,
                                               std::int32_t& feature);
[[nodiscard]] LayerStatus ShapeLayer_LoadLine(ArcChannel arcs, std::int32_t number,
                                              std::int32_t& feature);
/// The polygon's rings as its arcs give them, one part each; the loader closes and orders no
/// ring, which the verification judges.
[[nodiscard]] LayerStatus ShapeLayer_LoadPolygon(PolygonChannel polygons, ArcChannel arcs,
                                                 std::int32_t number, std::int32_t& feature);
/// A line held as an arc record: five 32-bit integers, the point count (1 to 500) at byte 20,
/// the points as x, y doubles from byte 24, in the machine's order.
[[nodiscard]] LayerStatus ShapeLayer_LoadShape(std::span<const char> arc_record,
                                               std::int32_t& feature);
/// A region of signed arc numbers, 0 between rings, as a polygon.
[[nodiscard]] LayerStatus ShapeLayer_LoadRegion(std::span<const std::int32_t> arcs,
                                                ArcChannel channel, std::int32_t& feature);
/// Node `record` of the node table: the end of its arc (item "ARC#") that starts or ends there.
[[nodiscard]] LayerStatus ShapeLayer_LoadNode(TableHandle nodes, ArcChannel arcs,
                                              std::int32_t record, std::int32_t& feature);
[[nodiscard]] LayerStatus ShapeLayer_LoadTic(TicChannel tics, std::int32_t number,
                                             std::int32_t& feature);

}  // namespace zor::layers
