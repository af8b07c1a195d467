// What the server-layer driver keeps for the process: the one connection to a dataset, the
// cursors, the load and the annotation inserts; and the conversions between the layer
// interface's world units and the server's system units that all its parts share. Internal to
// the driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/interface/driver.h"
#include "display/layers/server/column_definitions.h"
#include "display/layers/shapes/relations.h"
#include "display/layers/shapes/shapes.h"
#include "platform/server_client/client.h"
#include "platform/server_client/records.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::layers::server_detail {

/// A cursor on a server layer: where its features come from and the feature it stands on.
struct ServerCursor {
  std::string layer_name;  ///< the definition, found again at every first fetch
  std::optional<ServerColumnList> read_columns;    ///< the columns named at open, bound as read
  std::optional<ServerColumnList> update_columns;  ///< the first of them, bound as write
  ServerLayerInfo layer;
  bool query_mode = true;  ///< features come from an attribute query, not a spatial search
  bool stream_active = false;
  bool near = false;
  Point near_point{};
  double near_half_size = 0.0;
  ServerFeature feature;
  ServerFeature search_feature;
  ServerFeature filter_feature;
  bool window = false;
  SystemEnvelope search_envelope;
  SystemEnvelope window_envelope;
  /// For each read column, whether its annotation value was put into the machine's order since
  /// the last fetch.
  std::vector<bool> converted;
};

/// The state of a load or of annotation inserts into one layer.
struct LoadSession {
  std::optional<ServerColumnList> columns;  ///< bound as the write mask; none without attributes
  ServerLayerInfo layer;
  ServerFeature feature;
  std::int32_t since_commit = 0;
  bool transaction_mode = false;
  bool stream_mode = false;
  std::optional<std::size_t> annotation_column;
  /// For each column, the table item bound to it.
  std::vector<std::optional<ItemDescriptor>> item_map;
};

struct ServerState {
  bool connected = false;
  std::int32_t scale = 1;  ///< system units per world unit
  std::optional<ServerVersion> version;
  const ColumnTypeNames* type_names = nullptr;
  ServerFeature connection_feature;
  std::vector<std::unique_ptr<ServerCursor>> cursors;
  std::unique_ptr<LoadSession> load;
  std::unique_ptr<LoadSession> annotation_inserts;
};

[[nodiscard]] ServerState& state();
[[nodiscard]] inline ServerClient& client() { return server_client(); }

/// Whether the client's answer is a failure, which is then reported with its server message.
[[nodiscard]] bool reported(std::int32_t code);

/// The code with a -51 replaced by the database product's own code.
[[nodiscard]] std::int32_t resolved_code(std::int32_t code);

/// Looks a layer up by number when its text begins with one, else by name; no message.
[[nodiscard]] std::int32_t lookup_layer(std::string_view text, ServerLayerInfo& layer);

/// A world point in system units; none when the client cannot convert it.
[[nodiscard]] std::optional<SystemPoint> to_system(Point point);
[[nodiscard]] Point to_world(SystemPoint point);
[[nodiscard]] std::optional<SystemEnvelope> envelope_to_system(const Box& box);
[[nodiscard]] Box envelope_to_world(const SystemEnvelope& envelope);

/// A distance in system units: truncated, held to 32 bits, 0 for one that is no number.
[[nodiscard]] std::int32_t system_distance(double distance);

/// The server's search method for a relation.
[[nodiscard]] std::int32_t ServerLayer_SearchMethod(SpatialRelation relation);

/// The shape of a feature; none for an entity type outside 1 to 7.
[[nodiscard]] std::optional<LayerShape> ServerLayer_FeatureToShape(const ServerFeature& feature);
/// Fills `feature` from the shape and verifies it: a point, a line, a polygon (a donut as the
/// polygon of its rings), anything else a segment. 0; -10, reported, when a point cannot be
/// converted or the server refuses the feature.
[[nodiscard]] std::int32_t ServerLayer_ShapeToFeature(const LayerShape& shape,
                                                      ServerFeature& feature);
/// The rectangle of two corners as a polygon feature: 0; -10 as above.
[[nodiscard]] std::int32_t ServerLayer_BoxToFeature(ServerFeature& feature, Point first,
                                                    Point second);
/// A feature of the driver's own: every field the server keeps for itself 0.
void clear_feature(ServerFeature& feature, std::int32_t layer, EntityType type);

/// Verifies with each entity type in turn until the server accepts one; the last answer.
[[nodiscard]] std::int32_t verify_as(ServerFeature& feature, std::span<const EntityType> types);

/// The layer interface's records of a column list: names, types 1 to 7 or 0, widths.
[[nodiscard]] std::vector<LayerColumn> layer_columns(const ServerColumnList& list);

/// Empties every value buffer, binary values included.
void clear_values(ServerColumnList& list);

/// Whether the layer's entity mask holds a feature type of the feature library.
[[nodiscard]] bool holds_feature_type(std::uint32_t entity_mask, std::int32_t feature_type);

/// The layer reports' field of allowed types, "p---PD--" and its kin, and "2D" or "3D".
[[nodiscard]] std::string entity_letters(std::uint32_t entity_mask);
[[nodiscard]] std::string_view dimension_text(std::uint32_t entity_mask);

}  // namespace zor::layers::server_detail
