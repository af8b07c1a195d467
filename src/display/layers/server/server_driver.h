// The datasource driver of layers kept by the spatial database server: one connection to one
// dataset for the process, through the installed server client. Layers are named by number or
// by name; the server holds coordinates as 32-bit system units, which the driver converts to and
// from the layer interface's world units, and each layer's attributes in a table beside it.
//
//   if (ServerLayer_Connect("127.0.0.1:7001", "parcels", "tester", password) != 0) ...
//   LAYER_Define("Parcels", DatasourceKind::server, "2", "parcels", "poly");
//   ... cursors, searches, logs and loads through the layer interface ...
//   ServerLayer_Disconnect();
//
// Results: 0 success; 1 a negative answer (no further feature, another dataset, no such column);
// -2 not connected; every other negative code is the operation's own and comes after the
// server's message. The password goes to the client alone and appears in no message.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/definitions.h"
#include "display/layers/interface/driver.h"
#include "display/layers/server/column_definitions.h"
#include "platform/server_client/records.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::layers {

/// The driver itself, which lives as long as the process.
[[nodiscard]] LayerDriver& server_driver();

/// Issues the server's message for a code its client answered; -51 shows the product's code too.
void ServerLayer_ReportError(std::int32_t code);

// ---- Connection and layers ----

/// 0; -1 no connection ("Unable to connect to ..."); -4 the dataset cannot be described; -11 no
/// feature memory or no version.
[[nodiscard]] std::int32_t ServerLayer_Connect(std::string_view server, std::string_view dataset,
                                               std::string_view user, std::string_view password);
/// Without a name, or with the current dataset's: disconnects, 0, ending every cursor (the layer
/// cursors on them answer -1 but to their close) and any load. Another dataset's name: 1 and
/// nothing changes. -4 when the dataset cannot be described. 0 when not connected.
std::int32_t ServerLayer_Disconnect(std::string_view dataset = {});
/// The current dataset's name; empty when not connected.
[[nodiscard]] std::int32_t ServerLayer_Dataset(std::string& name);
/// 1 the layer exists, 0 not, -2 not connected or not permitted, else the server's code − 9000.
[[nodiscard]] std::int32_t ServerLayer_Exists(std::string_view layer);
/// 1 the layer holds the feature type, 0 not or no such layer, 2 not permitted, -2, code − 9000.
[[nodiscard]] std::int32_t ServerLayer_TypeExists(std::string_view layer,
                                                  std::int32_t feature_type);
/// The layer record of a definition's datasource text; the server's code.
[[nodiscard]] std::int32_t ServerLayer_LayerInfo(const LayerDef& layer, ServerLayerInfo& info);

/// Mode 1 normal, 2 load-only: 0, -2, -5 no layer, -6 not set.
[[nodiscard]] std::int32_t ServerLayer_SetIoMode(const LayerDef& layer, std::int32_t mode);
[[nodiscard]] std::int32_t ServerLayer_GetIoMode(const LayerDef& layer, std::int32_t& mode);
/// Locks the layer, an area of it, or releases its locks: 0, -1 another kind, -2, -5, -15 to -17.
[[nodiscard]] std::int32_t ServerLayer_Lock(const LayerDef& layer, LockKind kind, const Box& box,
                                            std::int32_t flag);
/// 0, -2, -5, -22 no shape, -70 the feature cannot be read.
[[nodiscard]] std::int32_t ServerLayer_GetShapeById(const LayerDef& layer, std::int32_t id,
                                                    std::optional<LayerShape>& shape);
/// The columns of the layer's attribute table (none without one): 0, -2, -5, -8.
[[nodiscard]] std::int32_t ServerLayer_GetColumns(const LayerDef& layer,
                                                  std::vector<LayerColumn>& columns);
/// The names of the dataset's layers: 0, 1 another dataset, -2, -4, -30.
[[nodiscard]] std::int32_t ServerLayer_LayerNames(std::string_view dataset,
                                                  std::vector<std::string>& names);
/// "2 p---PD-- 2D": 0, 1, -2, -4, -5.
[[nodiscard]] std::int32_t ServerLayer_DescribeLayer(std::string_view dataset,
                                                     std::string_view layer, std::string& text);
/// Lists the dataset's layers on the paged output: 0, 1, -2, -4, -30.
[[nodiscard]] std::int32_t ServerLayer_ListLayers(std::string_view dataset);
/// Lists a layer's columns on the paged output: 0, -2, -5, -8, -9 no attribute table.
[[nodiscard]] std::int32_t ServerLayer_ListColumns(std::string_view layer);
/// Removes a layer: 0, 1, -2, -3 no such layer, -4, -10.
[[nodiscard]] std::int32_t ServerLayer_DeleteLayer(std::string_view dataset,
                                                   std::string_view layer);

// ---- Cursors, extents, logs and deletion ----

[[nodiscard]] std::int32_t ServerLayer_CursorOpen(const LayerDef& layer,
                                                  std::span<const std::string> columns,
                                                  std::int32_t& number);
std::int32_t ServerLayer_CursorClose(std::int32_t number);
[[nodiscard]] std::int32_t ServerLayer_CursorColumns(std::int32_t number,
                                                     std::vector<LayerColumn>& columns);
std::int32_t ServerLayer_CursorSetWindow(std::int32_t number, const Box& window);
[[nodiscard]] std::int32_t ServerLayer_CursorFirst(std::int32_t number, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_CursorFirstUpdate(std::int32_t number, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_CursorFirstNear(std::int32_t number, Point point,
                                                       double half_size, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_CursorNext(std::int32_t number, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_CursorShape(std::int32_t number,
                                                   std::optional<LayerShape>& shape);
/// A value of the current feature. A text is the value without trailing blanks; a stored
/// annotation is the record without its tag in the machine's order, however often it is read.
[[nodiscard]] std::int32_t ServerLayer_CursorGetValue(std::int32_t number, std::string_view name,
                                                      LayerValue& value);
/// Writes a value of the current feature into the first column named at open, the only one an
/// update cursor sets: 0, 1 for any other name, -14 without a current feature or update columns.
[[nodiscard]] std::int32_t ServerLayer_CursorSetValue(std::int32_t number, std::string_view name,
                                                      double value, std::string_view text);
[[nodiscard]] std::int32_t ServerLayer_GetExtent(const LayerDef& layer, LayerExtent& extent);

[[nodiscard]] std::int32_t ServerLayer_LogCreate(const LayerDef& layer, std::string_view log);
std::int32_t ServerLayer_LogDelete(std::string_view log);
[[nodiscard]] std::int32_t ServerLayer_LogRead(std::string_view log, std::int32_t position,
                                               std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LogCount(std::string_view log, std::int32_t& count);
[[nodiscard]] std::int32_t ServerLayer_DeleteSelected(const LayerDef& layer);
[[nodiscard]] std::int32_t ServerLayer_DeleteByLog(const LayerDef& layer, std::string_view log);
[[nodiscard]] std::int32_t ServerLayer_DeleteById(const LayerDef& layer, std::int32_t id);

// ---- Creation and loading ----

/// Creates a layer for a feature class of the source layer, numbered the lowest free from 2,
/// with an attribute table of the first source coverage's items unless `renames` is none:
/// 0, 1 another dataset, -2, -4, -10 (the layer is removed again when its table fails).
[[nodiscard]] std::int32_t ServerLayer_CreateLayer(std::string_view dataset,
                                                   std::string_view layer_name,
                                                   std::string_view source,
                                                   std::string_view feature_class,
                                                   std::int32_t grid_size, std::string_view keyword,
                                                   std::optional<ColumnRenames> renames);
[[nodiscard]] std::int32_t ServerLayer_LoadStart(const LayerDef& layer, bool with_attributes);
std::int32_t ServerLayer_LoadEnd();
[[nodiscard]] std::int32_t ServerLayer_LoadItems(TableHandle table, const ColumnRenames& renames);
[[nodiscard]] std::int32_t ServerLayer_LoadAttributes(TableHandle table, std::int32_t record);

[[nodiscard]] std::int32_t ServerLayer_LoadPoint(LabelChannel labels, std::int32_t number,
                                                 std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LoadLine(ArcChannel arcs, std::int32_t number,
                                                std::int32_t& id);
/// A line as an arc record in the machine's order: six 32-bit words, the sixth the vertex count,
/// then the vertices as x, y doubles. -10 for a count the record does not hold.
[[nodiscard]] std::int32_t ServerLayer_LoadShape(std::span<const char> arc_record,
                                                 std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LoadPolygon(PolygonChannel polygons, ArcChannel arcs,
                                                   std::int32_t number, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LoadRegion(std::span<const std::int32_t> arc_numbers,
                                                  ArcChannel arcs, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LoadNode(TableHandle nodes, ArcChannel arcs,
                                                std::int32_t record, std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LoadTic(TicChannel tics, std::int32_t number,
                                               std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_LoadAnno(AnnotationChannel notes, std::int32_t number,
                                                std::int32_t& id);
[[nodiscard]] std::int32_t ServerLayer_AnnoStart(const LayerDef& layer, std::string_view column);
std::int32_t ServerLayer_AnnoEnd();
/// An annotation record as 32-bit words in the machine's order.
[[nodiscard]] std::int32_t ServerLayer_AnnoInsert(std::span<const std::int32_t> record,
                                                  std::int32_t& id);

}  // namespace zor::layers
