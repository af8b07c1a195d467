/*
 * Creates, deletes, reads and counts layer logs along a road chosen by the layer's kind. Server
 * layers go to the server's driver, shapefiles and coverages to record files handled here, and the
 * rest is refused. Creation walks a new cursor and writes one word per feature; reading and
 * counting open the finished file again.
 */
#include "display/layers/interface/log_files.h"

#include <bit>
#include <string>

#include "display/layers/interface/cursors.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/record_files.h"
#include "support/bytes.h"

namespace zor::layers {
namespace {

constexpr LayerStatus not_opened = -7;
constexpr LayerStatus no_record = -19;

/// Which road a log operation takes: the server's own, the interface's, or none.
enum class LogRoad { unknown, server, interface, none };

LogRoad road_of(std::string_view name) {
  const LayerDef* layer = LAYER_Find(name);
  if (layer == nullptr) return LogRoad::unknown;
  switch (layer->kind) {
    case DatasourceKind::server: return LogRoad::server;
    case DatasourceKind::shapefile:
    case DatasourceKind::coverage: return LogRoad::interface;
    default: return LogRoad::none;
  }
}

// Meant for the two roads without an operation: a name that finds no layer gives -1, a layer of a
// kind without logs -2.
LayerStatus refused(LogRoad road) { return road == LogRoad::unknown ? unknown_layer : no_driver; }

// Null until a server driver is registered, which is why the callers test it before the call.
LayerDriver* server() { return layer_driver(DatasourceKind::server); }

/// Writes the walk of a new cursor on the layer; the status of the walk and the close.
LayerStatus write_walk(std::string_view name, VFile file) {
  std::int32_t cursor = 0;
  if (LAYER_CursorOpen(name, {}, cursor) != layer_ok) {
    static_cast<void>(LAYER_CursorClose(cursor));
    return -1;
  }
  std::int32_t feature = 0;
  // First and Next answer 1 at the end, so a complete walk, or one over an empty layer, leaves the
  // loop with 1 and a failed one with a negative code.
  LayerStatus status = LAYER_CursorFirst(cursor, feature);
  std::string word;
  for (; status == layer_ok; status = LAYER_CursorNext(cursor, feature)) {
    word.clear();
    // Feature 258 becomes the bytes 0, 0, 1, 2 on every machine; LAYER_LogRead decodes with the
    // same byte order.
    ByteWriter(word, std::endian::big).write(feature);
    if (VWRITE(file, word) != Status::ok) {
      status = -1;
      break;
    }
  }
  const LayerStatus closed = LAYER_CursorClose(cursor);
  // The 1 that ends a walk is no failure, so only a negative status outranks that of the close.
  if (status < 0) return status;
  return closed;
}

}  // namespace

LayerStatus LAYER_LogCreate(std::string_view name, std::string_view path) {
  const LogRoad road = road_of(name);
  if (road == LogRoad::server)
    return server() == nullptr ? no_driver : server()->LogCreate(*LAYER_Find(name), path);
  if (road != LogRoad::interface) return refused(road);
  auto file = VCREAT(path, 0);
  if (!file) return -1;
  const LayerStatus status = write_walk(name, *file);
  // The file is closed before the outcome is judged: a failed close counts as a failed log, and
  // the deletion below comes after it.
  const bool closed = file.close() == Status::ok;
  if (status != layer_ok || !closed) {
    static_cast<void>(VDELET(path));
    return status != layer_ok ? status : -1;
  }
  return layer_ok;
}

LayerStatus LAYER_LogDelete(std::string_view name, std::string_view path) {
  const LogRoad road = road_of(name);
  if (road == LogRoad::server) return server() == nullptr ? no_driver : server()->LogDelete(path);
  if (road != LogRoad::interface) return refused(road);
  static_cast<void>(VDELET(path));
  return layer_ok;
}

LayerStatus LAYER_LogRead(std::string_view name, std::string_view path, std::int32_t record,
                          std::int32_t& feature) {
  const LogRoad road = road_of(name);
  if (road == LogRoad::server)
    return server() == nullptr ? no_driver : server()->LogRead(path, record, feature);
  if (road != LogRoad::interface) return refused(road);
  const auto file = VOPEN(path, FileAccess::read);
  if (!file) return not_opened;
  feature = 0;
  // Record 0 or below reads nothing and gives feature 0 with status 0, but only once the file has
  // opened.
  if (record > 0) {
    std::string word;
    if (VREADR(*file, record, word) != RecordStatus::ok || word.size() != 4) return no_record;
    ByteReader in(word, std::endian::big);
    // A walk logs feature numbers, which start at 1: any other word is damage.
    const auto logged = in.read<std::int32_t>();
    if (logged < 1) return no_record;
    feature = logged;
  }
  return layer_ok;
}

LayerStatus LAYER_LogCount(std::string_view name, std::string_view path, std::int32_t& count) {
  const LogRoad road = road_of(name);
  if (road == LogRoad::server)
    return server() == nullptr ? no_driver : server()->LogCount(path, count);
  if (road != LogRoad::interface) return refused(road);
  const auto file = VOPEN(path, FileAccess::read);
  if (!file) return not_opened;
  count = VNREC(*file);
  return layer_ok;
}

}  // namespace zor::layers
