// Cursors over layers, and every layer operation handed to the driver of the layer's kind.
//
//   std::int32_t cursor = 0;
//   if (LAYER_CursorOpen("Parcels", columns, cursor) != 0) ...
//   for (std::int32_t feature = 0, status = LAYER_CursorFirst(cursor, feature); status == 0;
//        status = LAYER_CursorNext(cursor, feature)) ...
//   LAYER_CursorClose(cursor);
//
// An unknown layer, or a cursor number that is not open, answers -1; a kind without a driver -2;
// an operation the kind does not serve -10; otherwise the driver's answer comes back unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/definitions.h"
#include "display/layers/interface/driver.h"

namespace zor::layers {

[[nodiscard]] LayerStatus LAYER_GetColumns(std::string_view name,
                                           std::vector<LayerColumn>& columns);
[[nodiscard]] LayerStatus LAYER_GetShapeById(std::string_view name, std::int32_t feature,
                                             std::optional<LayerShape>& shape);
[[nodiscard]] LayerStatus LAYER_GetExtent(std::string_view name, LayerExtent& extent);

/// Opens a cursor on the named columns (none: the driver's choice). The cursor number is set, and
/// the entry stays taken, also when the driver fails: close it then too.
[[nodiscard]] LayerStatus LAYER_CursorOpen(std::string_view name,
                                           std::span<const std::string> columns,
                                           std::int32_t& cursor);
/// Releases the cursor whatever the driver answers.
LayerStatus LAYER_CursorClose(std::int32_t number);
/// Tells the interface that the driver of `kind` has ended all its cursors (a server layer's
/// connection ended): the layer cursors on them answer -1 but to their close, which passes none
/// of the numbers the driver may give again.
void driver_cursors_ended(DatasourceKind kind);
[[nodiscard]] LayerStatus LAYER_CursorColumns(std::int32_t number,
                                              std::vector<LayerColumn>& columns);
LayerStatus LAYER_CursorSetWindow(std::int32_t cursor, const Box& window);
[[nodiscard]] LayerStatus LAYER_CursorFirst(std::int32_t cursor, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_CursorFirstUpdate(std::int32_t cursor, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_CursorFirstNear(std::int32_t cursor, Point point, double distance,
                                                std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_CursorNext(std::int32_t cursor, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_CursorShape(std::int32_t cursor, std::optional<LayerShape>& shape);
[[nodiscard]] LayerStatus LAYER_CursorGetValue(std::int32_t number, std::string_view column,
                                               LayerValue& value);
/// -10 for managed-database and map-library layers.
[[nodiscard]] LayerStatus LAYER_CursorSetValue(std::int32_t number, std::string_view column,
                                               double value, std::string_view text);
/// The kind of the cursor's layer; -1 for a cursor that is not open or whose layer is dropped.
[[nodiscard]] std::int32_t LAYER_CursorKind(std::int32_t number);

// Server layers only: -10 for every other kind.
[[nodiscard]] LayerStatus LAYER_Lock(std::string_view name, LockKind kind, const Box& box,
                                     std::int32_t flag);
[[nodiscard]] LayerStatus LAYER_DeleteSelected(std::string_view name);
[[nodiscard]] LayerStatus LAYER_DeleteByLog(std::string_view name, std::string_view log);
[[nodiscard]] LayerStatus LAYER_DeleteById(std::string_view name, std::int32_t feature);
[[nodiscard]] LayerStatus LAYER_LoadAnno(std::string_view name, AnnotationChannel channel,
                                         std::int32_t number, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_AnnoStart(std::string_view name, std::string_view column);
LayerStatus LAYER_AnnoEnd(std::string_view name);
[[nodiscard]] LayerStatus LAYER_AnnoInsert(std::string_view name,
                                           std::span<const std::int32_t> record,
                                           std::int32_t& feature);

// Loading: server layers and shapefiles; -10 for the other kinds.
[[nodiscard]] LayerStatus LAYER_LoadStart(std::string_view name, bool with_attributes);
LayerStatus LAYER_LoadEnd(std::string_view name);
[[nodiscard]] LayerStatus LAYER_LoadItems(std::string_view name, TableHandle table,
                                          std::span<const std::string> items,
                                          std::span<const std::string> columns);
[[nodiscard]] LayerStatus LAYER_LoadAttributes(std::string_view name, TableHandle table,
                                               std::int32_t record);
[[nodiscard]] LayerStatus LAYER_LoadPoint(std::string_view name, LabelChannel labels,
                                          std::int32_t number, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_LoadLine(std::string_view name, ArcChannel arcs,
                                         std::int32_t number, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_LoadPolygon(std::string_view name, PolygonChannel polygons,
                                            ArcChannel arcs, std::int32_t number,
                                            std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_LoadShape(std::string_view name, std::span<const char> arc_record,
                                          std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_LoadRegion(std::string_view name,
                                           std::span<const std::int32_t> arcs, ArcChannel channel,
                                           std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_LoadNode(std::string_view name, TableHandle nodes, ArcChannel arcs,
                                         std::int32_t record, std::int32_t& feature);
[[nodiscard]] LayerStatus LAYER_LoadTic(std::string_view name, TicChannel tics, std::int32_t number,
                                        std::int32_t& feature);

}  // namespace zor::layers
