/*
 * Turns calls made with blank-padded texts, plain numbers and parallel coordinate arrays into
 * calls of the layer operations, and packs what comes back into padded strings and flat numbers.
 * An operation's status passes through as it is; the entries add only -1 for a lookup that finds
 * nothing and -2 for a refused shape. Shapes for searches and filters go in through condition_of
 * and come back through condition_result, so both kinds follow the same rules. No state is kept
 * here, but ending the interface and opening or closing a cursor first release the path shape held
 * by the path entries.
 */
#include "display/layers/entries/plain_entries.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "display/layers/entries/path_shapes.h"
#include "display/layers/export/shape_export.h"
#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definition_file.h"
#include "display/layers/interface/definitions.h"
#include "display/layers/interface/log_files.h"
#include "support/text.h"

namespace zor::layers {
namespace {

// Order and number of the texts are kept, so a text of blanks alone stays in the list as an empty
// one. The callers pass the result as a temporary, which lives until the called operation returns.
std::vector<std::string> trimmed(std::span<const std::string> texts) {
  std::vector<std::string> out;
  for (const auto& text : texts)
    out.emplace_back(trim_right(text));
  return out;
}

/// The shape of parallel coordinates; none when they are fewer than the count says or one is not
/// finite.
std::optional<LayerShape> shape_of(const ShapeArgument& shape) {
  // A negative count is raised to 0 before the conversion, since -1 as an unsigned size would be a
  // huge number.
  const auto count = static_cast<std::size_t>(std::max(shape.count, 0));
  // Longer arrays are accepted and only their first `count` values are read. A count of 3 with
  // three x and two y gives no shape.
  if (shape.x.size() < count || shape.y.size() < count) return std::nullopt;
  std::vector<Point> points;
  for (std::size_t at = 0; at < count; ++at) {
    if (!std::isfinite(shape.x[at]) || !std::isfinite(shape.y[at])) return std::nullopt;
    points.push_back({shape.x[at], shape.y[at]});
  }
  // The kind is not looked at before this point; whether the points suit it is decided by
  // LAYER_ShapeCreate.
  return LAYER_ShapeCreate(static_cast<ShapeKind>(shape.kind), points);
}

/// A search or filter as the caller gives it: its shape, none without points; nothing when the
/// points make no shape or the distance is not finite, so that the caller learns of it.
std::optional<std::optional<LayerShape>> condition_of(const ShapeArgument& shape, double distance) {
  // Tested before the count, so a distance of NaN is refused even when no points are given.
  if (!std::isfinite(distance)) return std::nullopt;
  // The two levels mean different things: an empty outer optional is a refusal, an empty inner one
  // is a valid condition without a shape. The inner type is spelled out because returning
  // std::nullopt here would empty the outer level and turn "no shape" into a refusal.
  if (shape.count <= 0) return std::optional<LayerShape>{};
  auto made = shape_of(shape);
  if (!made) return std::nullopt;
  return made;
}

// Kept apart from -1, which the same entries answer for an unknown layer.
constexpr std::int32_t refused_shape = -2;

// Flattens a stored condition for both getters. The common fields are written before it is known
// whether there is a feature or a shape, so they are already replaced when the answer is -1.
std::int32_t condition_result(const SpatialCondition& condition, std::int32_t capacity,
                              std::size_t width, ConditionResult& result) {
  result.relation = static_cast<std::int32_t>(condition.relation);
  result.distance = condition.distance;
  result.include = condition.include ? 1 : 0;
  result.feature = condition.feature;
  // A feature number other than 0 marks a condition by another layer and is tested first. `points`
  // is not touched on this branch; the count of 0 says that there are none to read.
  if (condition.feature != 0) {
    result.other = padded(condition.layer, width);
    result.shape_type = 10;
    result.count = 0;
    return 0;
  }
  if (!condition.shape) return -1;
  // The buffer is made as large as the caller's capacity, a negative one counting as 0, because
  // the points are written into existing elements.
  std::vector<Point> room(static_cast<std::size_t>(std::max(capacity, 0)));
  const ShapePoints got = LAYER_ShapeGetPoints(*condition.shape, room);
  result.shape_type = static_cast<std::int32_t>(got.type);
  result.count = got.count;
  // Cuts the buffer to the points really delivered: with a capacity of 10 and a shape of 4 points,
  // 10 elements shrink to 4. On a failing status it is emptied, while `count` keeps what the read
  // reported.
  room.resize(got.status == 0 ? static_cast<std::size_t>(got.count) : 0);
  result.points = std::move(room);
  return got.status;
}

}  // namespace

std::int32_t LAYER_INIT_F() { return LAYER_Init(); }

void LAYER_END_F() {
  // Goes first, so that the held shape does not outlive the interface it was read through.
  free_path_shape();
  LAYER_End();
}

std::int32_t LAYER_DEFINE_F(std::string_view name, std::int32_t kind, std::string_view datasource,
                            std::string_view dataset, std::string_view feature_class) {
  // The number is cast to the enumeration as it comes, so judging whether it names a known kind is
  // left to LAYER_Define.
  return LAYER_Define(trim_right(name), static_cast<DatasourceKind>(kind), trim_right(datasource),
                      trim_right(dataset), trim_right(feature_class));
}

std::int32_t LAYER_FEATURETYPE_F(std::string_view name) {
  const LayerDef* layer = LAYER_Find(trim_right(name));
  // 0 cannot be taken for a point, line or polygon layer, which the shape export knows as 1, 2 and
  // 3.
  return layer == nullptr ? 0 : layer->feature_type;
}

std::int32_t LAYER_DROP_F(std::string_view name) { return LAYER_Drop(trim_right(name)); }

std::int32_t LAYER_LOCK_F(std::string_view name, std::int32_t kind,
                          const std::array<double, 4>& box, std::int32_t flag) {
  // The four numbers are taken in the order xmin, ymin, xmax, ymax, the same order in which
  // LAYER_GETEXTENT_F gives a box back.
  return LAYER_Lock(trim_right(name), static_cast<LockKind>(kind),
                    Box{box[0], box[1], box[2], box[3]}, flag);
}

std::int32_t LAYER_LIST_F() { return LAYER_List(); }
std::int32_t LAYER_DESCRIBE_F(std::string_view name) { return LAYER_Describe(trim_right(name)); }
std::int32_t LAYER_LISTFILE_F(std::string_view path) { return LAYER_ListFile(trim_right(path)); }
std::int32_t LAYER_SAVE_F(std::string_view path) { return LAYER_Save(trim_right(path)); }
std::int32_t LAYER_RESTORE_F(std::string_view path) { return LAYER_Restore(trim_right(path)); }

std::int32_t LAYER_SETQUERY_F(std::string_view name, std::string_view query) {
  return LAYER_SetQuery(trim_right(name), trim_right(query));
}

std::int32_t LAYER_GETQUERY_F(std::string_view name, std::size_t width, std::string& query) {
  const auto found = LAYER_GetQuery(trim_right(name));
  if (!found) return -1;
  query = padded(*found, width);
  return 0;
}

std::int32_t LAYER_SETSEARCH_F(std::string_view name, std::int32_t relation, double distance,
                               const ShapeArgument& shape) {
  auto made = condition_of(shape, distance);
  // The layer is looked up only after a refusal, because LAYER_SetSearch is then never reached to
  // report an unknown name. An unknown layer outranks a bad shape: with both, the answer is -1.
  if (!made) return LAYER_Find(trim_right(name)) == nullptr ? -1 : refused_shape;
  // Only the outer optional is unwrapped. A count of 0 with a distance of 5.0 therefore arrives
  // here as an empty shape, which leaves the search without one.
  return LAYER_SetSearch(trim_right(name), static_cast<SpatialRelation>(relation), distance,
                         std::move(*made));
}

// Follows the same path as the search, with the include flag added: 0 is false and every other
// number, negative ones too, is true.
std::int32_t LAYER_SETFILTER_F(std::string_view name, std::int32_t relation, double distance,
                               const ShapeArgument& shape, std::int32_t include) {
  auto made = condition_of(shape, distance);
  if (!made) return LAYER_Find(trim_right(name)) == nullptr ? -1 : refused_shape;
  return LAYER_SetFilter(trim_right(name), static_cast<SpatialRelation>(relation), distance,
                         std::move(*made), include != 0);
}

// The condition names another layer's feature and carries no points, so condition_of and its -2
// play no part. LAYER_GETSEARCH_F gives such a condition back by its feature number.
std::int32_t LAYER_SETSEARCHBYLAYER_F(std::string_view name, std::int32_t relation, double distance,
                                      std::string_view other, std::int32_t feature) {
  return LAYER_SetSearchByLayer(trim_right(name), static_cast<SpatialRelation>(relation), distance,
                                trim_right(other), feature);
}

std::int32_t LAYER_SETFILTERBYLAYER_F(std::string_view name, std::int32_t relation, double distance,
                                      std::string_view other, std::int32_t feature,
                                      std::int32_t include) {
  return LAYER_SetFilterByLayer(trim_right(name), static_cast<SpatialRelation>(relation), distance,
                                trim_right(other), feature, include != 0);
}

std::int32_t LAYER_GETSEARCH_F(std::string_view name, std::int32_t capacity, std::size_t width,
                               ConditionResult& result) {
  // The pointer leads to a condition held elsewhere, so it is read at once and not kept.
  const SpatialCondition* search = LAYER_GetSearch(trim_right(name));
  if (search == nullptr) return -1;
  return condition_result(*search, capacity, width, result);
}

std::int32_t LAYER_GETFILTER_F(std::string_view name, std::int32_t capacity, std::size_t width,
                               ConditionResult& result) {
  const SpatialCondition* filter = LAYER_GetFilter(trim_right(name));
  if (filter == nullptr) return -1;
  return condition_result(*filter, capacity, width, result);
}

std::int32_t LAYER_GETINFO_F(std::string_view name, InfoResult& info) {
  const auto found = LAYER_GetInfo(trim_right(name));
  if (!found) return -1;
  info.kind = static_cast<std::int32_t>(found->kind);
  // The width is the length the string has on arrival, read before the assignment replaces it. The
  // caller must size the three strings beforehand: one that arrives with 64 characters is padded
  // to 64.
  info.datasource = padded(found->datasource, info.datasource.size());
  info.dataset = padded(found->dataset, info.dataset.size());
  info.feature_class = padded(found->feature_class, info.feature_class.size());
  info.exists = found->exists;
  return 0;
}

std::int32_t LAYER_STAMP_F() { return LAYER_Stamp(); }

std::int32_t LAYER_SETIOMODE_F(std::string_view name, std::int32_t mode) {
  return LAYER_SetIoMode(trim_right(name), mode);
}
std::int32_t LAYER_GETIOMODE_F(std::string_view name, std::int32_t& mode) {
  return LAYER_GetIoMode(trim_right(name), mode);
}

std::int32_t LAYER_CURSOROPEN_F(std::string_view name, std::span<const std::string> columns,
                                std::int32_t& cursor) {
  // Done before the cursor is opened, so the held shape is gone even when opening fails.
  free_path_shape();
  return LAYER_CursorOpen(trim_right(name), trimmed(columns), cursor);
}

std::int32_t LAYER_CURSORCLOSE_F(std::int32_t cursor) {
  // The release takes no cursor, so closing any cursor drops the held shape, whichever cursor it
  // was read from.
  free_path_shape();
  return LAYER_CursorClose(cursor);
}

std::int32_t LAYER_CURSORSETWINDOW_F(std::int32_t cursor, double xmin, double ymin, double xmax,
                                     double ymax) {
  return LAYER_CursorSetWindow(cursor, Box{xmin, ymin, xmax, ymax});
}

std::int32_t LAYER_CURSORFIRSTNEAR_F(std::int32_t cursor, double x, double y, double distance,
                                     std::int32_t& feature) {
  return LAYER_CursorFirstNear(cursor, Point{x, y}, distance, feature);
}
std::int32_t LAYER_CURSORFIRST_F(std::int32_t cursor, std::int32_t& feature) {
  return LAYER_CursorFirst(cursor, feature);
}
std::int32_t LAYER_CURSORFIRSTUPDATE_F(std::int32_t cursor, std::int32_t& feature) {
  return LAYER_CursorFirstUpdate(cursor, feature);
}
// Continues a walk begun by one of the first-feature entries. The shape export reads a status of 1
// as the end of the features and any other status but 0 as a failure.
std::int32_t LAYER_CURSORNEXT_F(std::int32_t cursor, std::int32_t& feature) {
  return LAYER_CursorNext(cursor, feature);
}
std::int32_t LAYER_CURSORSETVALUE_F(std::int32_t cursor, std::string_view column, double number,
                                    std::string_view text) {
  // Number and text are both handed on in every call; no choice between them is made here.
  return LAYER_CursorSetValue(cursor, trim_right(column), number, trim_right(text));
}

std::int32_t LAYER_DELETESELECTED_F(std::string_view name) {
  return LAYER_DeleteSelected(trim_right(name));
}
std::int32_t LAYER_DELETEBYLOG_F(std::string_view name, std::string_view log) {
  return LAYER_DeleteByLog(trim_right(name), trim_right(log));
}
std::int32_t LAYER_DELETEBYID_F(std::string_view name, std::int32_t feature) {
  return LAYER_DeleteById(trim_right(name), feature);
}

std::int32_t LAYER_GETEXTENT_F(std::string_view name, std::array<double, 4>& box,
                               std::array<double, 4>& ranges) {
  LayerExtent extent;
  const auto status = LAYER_GetExtent(trim_right(name), extent);
  // Leaves `box` and `ranges` as they were on failure, since the extent is read into a local
  // first.
  if (status != 0) return status;
  box = {extent.box.xmin, extent.box.ymin, extent.box.xmax, extent.box.ymax};
  ranges = {extent.first_range.minimum, extent.first_range.maximum, extent.second_range.minimum,
            extent.second_range.maximum};
  return status;
}

std::int32_t LAYER_LOGCREATE_F(std::string_view name, std::string_view path) {
  return LAYER_LogCreate(trim_right(name), trim_right(path));
}
std::int32_t LAYER_LOGDELETE_F(std::string_view name, std::string_view path) {
  return LAYER_LogDelete(trim_right(name), trim_right(path));
}
std::int32_t LAYER_LOGREAD_F(std::string_view name, std::string_view path, std::int32_t record,
                             std::int32_t& feature) {
  return LAYER_LogRead(trim_right(name), trim_right(path), record, feature);
}
std::int32_t LAYER_LOGCOUNT_F(std::string_view name, std::string_view path, std::int32_t& count) {
  return LAYER_LogCount(trim_right(name), trim_right(path), count);
}

// An empty column list makes the export write all columns of the layer. A list holding one blank
// name is not empty: it arrives as one column with an empty name.
std::int32_t LAYER_EXPORTSHAPE_F(std::string_view name, std::string_view path,
                                 std::span<const std::string> columns) {
  return LAYER_ExportShape(trim_right(name), trim_right(path), trimmed(columns));
}

std::int32_t LAYER_LOADSTART_F(std::string_view name, std::int32_t flag) {
  return LAYER_LoadStart(trim_right(name), flag != 0);
}
std::int32_t LAYER_LOADEND_F(std::string_view name) { return LAYER_LoadEnd(trim_right(name)); }
std::int32_t LAYER_LOADITEMS_F(std::string_view name, TableHandle table,
                               std::span<const std::string> items,
                               std::span<const std::string> columns) {
  // Both lists keep their order when trimmed, so an item and a column at the same index still
  // share it afterwards.
  return LAYER_LoadItems(trim_right(name), table, trimmed(items), trimmed(columns));
}
std::int32_t LAYER_LOADATTRIBUTES_F(std::string_view name, TableHandle table, std::int32_t record) {
  return LAYER_LoadAttributes(trim_right(name), table, record);
}
std::int32_t LAYER_LOADPOINT_F(std::string_view name, LabelChannel labels, std::int32_t number,
                               std::int32_t& feature) {
  return LAYER_LoadPoint(trim_right(name), labels, number, feature);
}
std::int32_t LAYER_LOADLINE_F(std::string_view name, ArcChannel arcs, std::int32_t number,
                              std::int32_t& feature) {
  return LAYER_LoadLine(trim_right(name), arcs, number, feature);
}
std::int32_t LAYER_LOADTIC_F(std::string_view name, TicChannel tics, std::int32_t number,
                             std::int32_t& feature) {
  return LAYER_LoadTic(trim_right(name), tics, number, feature);
}
std::int32_t LAYER_LOADANNO_F(std::string_view name, AnnotationChannel channel, std::int32_t number,
                              std::int32_t& feature) {
  return LAYER_LoadAnno(trim_right(name), channel, number, feature);
}
std::int32_t LAYER_LOADPOLYGON_F(std::string_view name, PolygonChannel polygons, ArcChannel arcs,
                                 std::int32_t number, std::int32_t& feature) {
  return LAYER_LoadPolygon(trim_right(name), polygons, arcs, number, feature);
}
std::int32_t LAYER_LOADREGION_F(std::string_view name, std::span<const std::int32_t> arcs,
                                ArcChannel channel, std::int32_t& feature) {
  // The arc numbers are a view of the caller's array, which must stay valid until the call
  // returns.
  return LAYER_LoadRegion(trim_right(name), arcs, channel, feature);
}
std::int32_t LAYER_LOADNODE_F(std::string_view name, TableHandle nodes, ArcChannel arcs,
                              std::int32_t record, std::int32_t& feature) {
  return LAYER_LoadNode(trim_right(name), nodes, arcs, record, feature);
}
std::int32_t LAYER_LOADSHAPE_F(std::string_view name, std::span<const char> arc_record,
                               std::int32_t& feature) {
  // The record is passed untrimmed: it is binary, and a byte at its end that looks like a blank is
  // data.
  return LAYER_LoadShape(trim_right(name), arc_record, feature);
}
std::int32_t LAYER_ANNOSTART_F(std::string_view name, std::string_view column) {
  return LAYER_AnnoStart(trim_right(name), trim_right(column));
}
std::int32_t LAYER_ANNOEND_F(std::string_view name) { return LAYER_AnnoEnd(trim_right(name)); }
std::int32_t LAYER_ANNOINSERT_F(std::string_view name, std::span<const std::int32_t> record,
                                std::int32_t& feature) {
  return LAYER_AnnoInsert(trim_right(name), record, feature);
}

}  // namespace zor::layers
