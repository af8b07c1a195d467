// The layer interface one entry per operation, for callers that pass blank-padded texts and take
// texts back padded to the width they declare. Each entry trims its texts, calls the operation and
// answers its status unchanged.
//
//   std::int32_t cursor = 0, feature = 0;
//   if (LAYER_CURSOROPEN_F("Parcels  ", {}, cursor) == 0) LAYER_CURSORFIRST_F(cursor, feature);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"

namespace zor::layers {

/// The change stamp.
std::int32_t LAYER_INIT_F();
/// Lets the held path shape go, then ends the interface.
void LAYER_END_F();
[[nodiscard]] std::int32_t LAYER_DEFINE_F(std::string_view name, std::int32_t kind,
                                          std::string_view datasource, std::string_view dataset,
                                          std::string_view feature_class);
/// The feature type of the layer; 0 when it is not defined.
[[nodiscard]] std::int32_t LAYER_FEATURETYPE_F(std::string_view name);
std::int32_t LAYER_DROP_F(std::string_view name);
[[nodiscard]] std::int32_t LAYER_LOCK_F(std::string_view name, std::int32_t kind,
                                        const std::array<double, 4>& box, std::int32_t flag);
std::int32_t LAYER_LIST_F();
std::int32_t LAYER_DESCRIBE_F(std::string_view name);
[[nodiscard]] std::int32_t LAYER_LISTFILE_F(std::string_view path);
[[nodiscard]] std::int32_t LAYER_SAVE_F(std::string_view path);
/// The number of definitions added, or the error.
[[nodiscard]] std::int32_t LAYER_RESTORE_F(std::string_view path);
[[nodiscard]] std::int32_t LAYER_SETQUERY_F(std::string_view name, std::string_view query);
/// 0 and the query, blank-padded to `width` (all blanks when there is none); -1, `query` as it was.
[[nodiscard]] std::int32_t LAYER_GETQUERY_F(std::string_view name, std::size_t width,
                                            std::string& query);

/// A search or filter shape of `count` points given as parallel coordinates.
struct ShapeArgument {
  std::int32_t kind = 0;
  std::int32_t count = 0;
  std::span<const double> x;
  std::span<const double> y;
};
/// Sets the layer's search (filter) to the shape of the points, none without points: 0; -1 the
/// layer is unknown; -2, the definition unchanged, when the points make no shape of the kind
/// (too few coordinates, a box of other than two corners, a kind of no shape, a coordinate not
/// finite) or the distance is not finite.
std::int32_t LAYER_SETSEARCH_F(std::string_view name, std::int32_t relation, double distance,
                               const ShapeArgument& shape);
std::int32_t LAYER_SETFILTER_F(std::string_view name, std::int32_t relation, double distance,
                               const ShapeArgument& shape, std::int32_t include);
std::int32_t LAYER_SETSEARCHBYLAYER_F(std::string_view name, std::int32_t relation, double distance,
                                      std::string_view other, std::int32_t feature);
std::int32_t LAYER_SETFILTERBYLAYER_F(std::string_view name, std::int32_t relation, double distance,
                                      std::string_view other, std::int32_t feature,
                                      std::int32_t include);

/// A search or filter as the getters give it back: by another layer's feature (shape type 10, no
/// points), or by a shape whose points fit the capacity.
struct ConditionResult {
  std::int32_t relation = 0;
  double distance = 0.0;
  std::int32_t shape_type = 0;
  std::int32_t count = 0;
  std::vector<Point> points;
  std::string other;  ///< blank-padded to the declared width
  std::int32_t feature = 0;
  std::int32_t include = 0;  ///< filters only
};
/// 0; 1 the points exceed `capacity`; -1 unknown layer, or neither shape nor layer is set.
[[nodiscard]] std::int32_t LAYER_GETSEARCH_F(std::string_view name, std::int32_t capacity,
                                             std::size_t width, ConditionResult& result);
[[nodiscard]] std::int32_t LAYER_GETFILTER_F(std::string_view name, std::int32_t capacity,
                                             std::size_t width, ConditionResult& result);

/// A definition's facts, texts blank-padded to the widths of the strings as given; an unknown
/// layer leaves them as they were and answers -1.
struct InfoResult {
  std::int32_t kind = 0;
  std::string datasource;
  std::string dataset;
  std::string feature_class;
  std::int32_t exists = 0;
};
[[nodiscard]] std::int32_t LAYER_GETINFO_F(std::string_view name, InfoResult& info);
[[nodiscard]] std::int32_t LAYER_STAMP_F();

std::int32_t LAYER_SETIOMODE_F(std::string_view name, std::int32_t mode);
std::int32_t LAYER_GETIOMODE_F(std::string_view name, std::int32_t& mode);

/// Lets the held path shape go, then opens the cursor on the named columns, trimmed.
[[nodiscard]] std::int32_t LAYER_CURSOROPEN_F(std::string_view name,
                                              std::span<const std::string> columns,
                                              std::int32_t& cursor);
/// Lets the held path shape go, then closes the cursor.
std::int32_t LAYER_CURSORCLOSE_F(std::int32_t cursor);
std::int32_t LAYER_CURSORSETWINDOW_F(std::int32_t cursor, double xmin, double ymin, double xmax,
                                     double ymax);
[[nodiscard]] std::int32_t LAYER_CURSORFIRSTNEAR_F(std::int32_t cursor, double x, double y,
                                                   double distance, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_CURSORFIRST_F(std::int32_t cursor, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_CURSORFIRSTUPDATE_F(std::int32_t cursor, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_CURSORNEXT_F(std::int32_t cursor, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_CURSORSETVALUE_F(std::int32_t cursor, std::string_view column,
                                                  double number, std::string_view text);

[[nodiscard]] std::int32_t LAYER_DELETESELECTED_F(std::string_view name);
[[nodiscard]] std::int32_t LAYER_DELETEBYLOG_F(std::string_view name, std::string_view log);
[[nodiscard]] std::int32_t LAYER_DELETEBYID_F(std::string_view name, std::int32_t feature);
/// The box, then the minimum and maximum of the first value array and of the second.
[[nodiscard]] std::int32_t LAYER_GETEXTENT_F(std::string_view name, std::array<double, 4>& box,
                                             std::array<double, 4>& ranges);
[[nodiscard]] std::int32_t LAYER_LOGCREATE_F(std::string_view name, std::string_view path);
std::int32_t LAYER_LOGDELETE_F(std::string_view name, std::string_view path);
[[nodiscard]] std::int32_t LAYER_LOGREAD_F(std::string_view name, std::string_view path,
                                           std::int32_t record, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOGCOUNT_F(std::string_view name, std::string_view path,
                                            std::int32_t& count);
[[nodiscard]] std::int32_t LAYER_EXPORTSHAPE_F(std::string_view name, std::string_view path,
                                               std::span<const std::string> columns);

// Loading features into the layer's datasource, and annotation into a binary column.
[[nodiscard]] std::int32_t LAYER_LOADSTART_F(std::string_view name, std::int32_t flag);
std::int32_t LAYER_LOADEND_F(std::string_view name);
[[nodiscard]] std::int32_t LAYER_LOADITEMS_F(std::string_view name, TableHandle table,
                                             std::span<const std::string> items,
                                             std::span<const std::string> columns);
[[nodiscard]] std::int32_t LAYER_LOADATTRIBUTES_F(std::string_view name, TableHandle table,
                                                  std::int32_t record);
[[nodiscard]] std::int32_t LAYER_LOADPOINT_F(std::string_view name, LabelChannel labels,
                                             std::int32_t number, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOADLINE_F(std::string_view name, ArcChannel arcs,
                                            std::int32_t number, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOADTIC_F(std::string_view name, TicChannel tics,
                                           std::int32_t number, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOADANNO_F(std::string_view name, AnnotationChannel channel,
                                            std::int32_t number, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOADPOLYGON_F(std::string_view name, PolygonChannel polygons,
                                               ArcChannel arcs, std::int32_t number,
                                               std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOADREGION_F(std::string_view name,
                                              std::span<const std::int32_t> arcs,
                                              ArcChannel channel, std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_LOADNODE_F(std::string_view name, TableHandle nodes,
                                            ArcChannel arcs, std::int32_t record,
                                            std::int32_t& feature);
/// A line held as an arc record of the feature library: its point count at byte 20.
[[nodiscard]] std::int32_t LAYER_LOADSHAPE_F(std::string_view name,
                                             std::span<const char> arc_record,
                                             std::int32_t& feature);
[[nodiscard]] std::int32_t LAYER_ANNOSTART_F(std::string_view name, std::string_view column);
std::int32_t LAYER_ANNOEND_F(std::string_view name);
[[nodiscard]] std::int32_t LAYER_ANNOINSERT_F(std::string_view name,
                                              std::span<const std::int32_t> record,
                                              std::int32_t& feature);

}  // namespace zor::layers
