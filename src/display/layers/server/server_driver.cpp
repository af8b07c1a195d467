/*
 * Adapts the layer interface's virtual operations to the free ServerLayer_ functions, so callers
 * holding a LayerDriver reach the server without knowing of it. The class has no data members: the
 * connection, cursors, logs and loads are reached through those functions, and every instance
 * would act on the same ones. Each override makes a single call and hands back its code unchanged,
 * except Dataset, which returns a text instead. Order is therefore the callee's concern: a
 * connection comes first, a cursor is opened before it is fetched from, and a load is started
 * before features are added. Connecting and disconnecting are not part of this class and are done
 * through the free functions.
 */
#include "display/layers/server/server_driver.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"

namespace zor::layers {
namespace {

/// The layer interface's operations on server layers, each the driver's entry of that name.
class ServerDriver final : public LayerDriver {
 public:
  // The answer is a small code, not a truth value: -2 and the codes below -9000 are nonzero too,
  // so a caller must compare with 1.
  std::int32_t Exists(std::string_view datasource) override {
    return ServerLayer_Exists(datasource);
  }
  // The subclass is dropped, so the answer covers the feature type alone. A result of 2 means the
  // layer is there but not permitted, which a plain nonzero test would take for a yes.
  std::int32_t TypeExists(std::string_view datasource, std::int32_t feature_type,
                          std::string_view /*subclass*/) override {
    return ServerLayer_TypeExists(datasource, feature_type);
  }
  std::string Dataset(std::string_view /*datasource*/) override {
    std::string name;
    // The code can be dropped because ServerLayer_Dataset empties the name before anything can
    // fail, so a missing connection and a failed description both come back as an empty text. The
    // call is more than a getter: a failed description also ends the connection and its cursors.
    static_cast<void>(ServerLayer_Dataset(name));
    return name;
  }

  LayerStatus GetColumns(const LayerDef& layer, std::vector<LayerColumn>& columns) override {
    return ServerLayer_GetColumns(layer, columns);
  }
  LayerStatus GetShapeById(const LayerDef& layer, std::int32_t feature,
                           std::optional<LayerShape>& shape) override {
    return ServerLayer_GetShapeById(layer, feature, shape);
  }
  LayerStatus GetExtent(const LayerDef& layer, LayerExtent& extent) override {
    return ServerLayer_GetExtent(layer, extent);
  }

  LayerStatus CursorOpen(const LayerDef& layer, std::span<const std::string> columns,
                         std::int32_t& cursor) override {
    return ServerLayer_CursorOpen(layer, columns, cursor);
  }
  LayerStatus CursorClose(std::int32_t cursor) override { return ServerLayer_CursorClose(cursor); }
  LayerStatus CursorColumns(std::int32_t cursor, std::vector<LayerColumn>& columns) override {
    return ServerLayer_CursorColumns(cursor, columns);
  }
  LayerStatus CursorSetWindow(std::int32_t cursor, const Box& window) override {
    return ServerLayer_CursorSetWindow(cursor, window);
  }
  LayerStatus CursorFirst(std::int32_t cursor, std::int32_t& feature) override {
    return ServerLayer_CursorFirst(cursor, feature);
  }
  LayerStatus CursorFirstUpdate(std::int32_t cursor, std::int32_t& feature) override {
    return ServerLayer_CursorFirstUpdate(cursor, feature);
  }
  // The distance is passed on as the half size of a box, not as a radius: 10 stands for a box 20
  // units on a side.
  LayerStatus CursorFirstNear(std::int32_t cursor, Point point, double distance,
                              std::int32_t& feature) override {
    return ServerLayer_CursorFirstNear(cursor, point, distance, feature);
  }
  LayerStatus CursorNext(std::int32_t cursor, std::int32_t& feature) override {
    return ServerLayer_CursorNext(cursor, feature);
  }
  LayerStatus CursorShape(std::int32_t cursor, std::optional<LayerShape>& shape) override {
    return ServerLayer_CursorShape(cursor, shape);
  }
  LayerStatus CursorGetValue(std::int32_t cursor, std::string_view column,
                             LayerValue& value) override {
    return ServerLayer_CursorGetValue(cursor, column, value);
  }
  // Number and text both travel on, since only the column's type, unknown here, decides which of
  // the two is used.
  LayerStatus CursorSetValue(std::int32_t cursor, std::string_view column, double number,
                             std::string_view text) override {
    return ServerLayer_CursorSetValue(cursor, column, number, text);
  }

  LayerStatus SetIoMode(const LayerDef& layer, std::int32_t mode) override {
    return ServerLayer_SetIoMode(layer, mode);
  }
  LayerStatus GetIoMode(const LayerDef& layer, std::int32_t& mode) override {
    return ServerLayer_GetIoMode(layer, mode);
  }
  LayerStatus Lock(const LayerDef& layer, LockKind kind, const Box& box,
                   std::int32_t flag) override {
    return ServerLayer_Lock(layer, kind, box, flag);
  }
  LayerStatus DeleteSelected(const LayerDef& layer) override {
    return ServerLayer_DeleteSelected(layer);
  }
  LayerStatus DeleteByLog(const LayerDef& layer, std::string_view log) override {
    return ServerLayer_DeleteByLog(layer, log);
  }
  LayerStatus DeleteById(const LayerDef& layer, std::int32_t id) override {
    return ServerLayer_DeleteById(layer, id);
  }
  LayerStatus LogCreate(const LayerDef& layer, std::string_view log) override {
    return ServerLayer_LogCreate(layer, log);
  }
  // A log is found by its name alone; no layer is needed to delete, read or count it, only to
  // create it.
  LayerStatus LogDelete(std::string_view log) override { return ServerLayer_LogDelete(log); }
  LayerStatus LogRead(std::string_view log, std::int32_t position, std::int32_t& id) override {
    return ServerLayer_LogRead(log, position, id);
  }
  LayerStatus LogCount(std::string_view log, std::int32_t& count) override {
    return ServerLayer_LogCount(log, count);
  }

  LayerStatus LoadStart(const LayerDef& layer, bool with_attributes) override {
    return ServerLayer_LoadStart(layer, with_attributes);
  }
  LayerStatus LoadEnd() override { return ServerLayer_LoadEnd(); }
  LayerStatus LoadItems(TableHandle table, std::span<const std::string> items,
                        std::span<const std::string> columns) override {
    // The braces build the ColumnRenames from the two lists, source items first and server columns
    // second. Both have the same type, so exchanging them would still compile and reverse the
    // renaming.
    return ServerLayer_LoadItems(table, {items, columns});
  }
  LayerStatus LoadAttributes(TableHandle table, std::int32_t record) override {
    return ServerLayer_LoadAttributes(table, record);
  }
  LayerStatus LoadPoint(LabelChannel labels, std::int32_t number, std::int32_t& id) override {
    return ServerLayer_LoadPoint(labels, number, id);
  }
  LayerStatus LoadLine(ArcChannel arcs, std::int32_t number, std::int32_t& id) override {
    return ServerLayer_LoadLine(arcs, number, id);
  }
  LayerStatus LoadPolygon(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                          std::int32_t& id) override {
    return ServerLayer_LoadPolygon(polygons, arcs, number, id);
  }
  // The record's size follows from its vertex count: 24 bytes of leading words and 16 for each
  // vertex, so a line of 3 vertices takes 72.
  LayerStatus LoadShape(std::span<const char> arc_record, std::int32_t& id) override {
    return ServerLayer_LoadShape(arc_record, id);
  }
  LayerStatus LoadRegion(std::span<const std::int32_t> arcs, ArcChannel channel,
                         std::int32_t& id) override {
    return ServerLayer_LoadRegion(arcs, channel, id);
  }
  LayerStatus LoadNode(TableHandle nodes, ArcChannel arcs, std::int32_t record,
                       std::int32_t& id) override {
    return ServerLayer_LoadNode(nodes, arcs, record, id);
  }
  LayerStatus LoadTic(TicChannel tics, std::int32_t number, std::int32_t& id) override {
    return ServerLayer_LoadTic(tics, number, id);
  }
  LayerStatus LoadAnno(AnnotationChannel notes, std::int32_t number, std::int32_t& id) override {
    return ServerLayer_LoadAnno(notes, number, id);
  }
  LayerStatus AnnoStart(const LayerDef& layer, std::string_view column) override {
    return ServerLayer_AnnoStart(layer, column);
  }
  LayerStatus AnnoEnd() override { return ServerLayer_AnnoEnd(); }
  LayerStatus AnnoInsert(std::span<const std::int32_t> record, std::int32_t& id) override {
    return ServerLayer_AnnoInsert(record, id);
  }
};

}  // namespace

LayerDriver& server_driver() {
  // Built on the first call, which the language makes safe against concurrent first calls, and
  // kept until the process ends, so callers may hold the reference.
  static ServerDriver driver;
  return driver;
}

}  // namespace zor::layers
