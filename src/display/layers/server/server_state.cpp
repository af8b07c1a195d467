/*
 * Holds the driver's single process-wide state and converts between world and system units, shapes
 * and server features, and entity masks and their report forms. Points, envelopes and distances
 * pass through the small converters here, and the shape and box builders are made of them: clear
 * the feature, convert its points, then let the client verify it. Conversions that can fail return
 * an empty optional without a message, and the two builders turn that into a reported error and
 * -10. Distances depend on the scale held in the shared state, so that must be set before
 * system_distance is used.
 */
#include "display/layers/server/server_state.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/layers/server/server_driver.h"
#include "display/layers/server/server_messages.h"

namespace zor::layers::server_detail {
namespace {

/// Of the feature library's feature types, those a layer can hold: the entity types of each.
constexpr std::uint32_t feature_type_mask(std::int32_t feature_type) {
  // Bits follow the order of the letters in entity_letters, the lowest for points. 65 is 1 + 64,
  // bits 0 and 6; 48 is 16 + 32, bits 4 and 5. A feature type not listed gives 0, which matches no
  // layer.
  switch (feature_type) {
    case 1: return 65;   // points and centroids
    case 2: return 62;   // segments to donuts
    case 3: return 48;   // polygons and donuts
    case 6: return 127;  // annotation, of any entity type
    default: return 0;
  }
}

// There is no default case, so a value outside the enumeration leaves the switch and gives
// ShapeType::none, as EntityType::none does.
ShapeType shape_type_of(EntityType type) {
  switch (type) {
    case EntityType::point:
    case EntityType::centroid: return ShapeType::point;
    case EntityType::segment:
    case EntityType::line:
    case EntityType::ring_line: return ShapeType::line;
    case EntityType::polygon: return ShapeType::polygon;
    case EntityType::donut: return ShapeType::donut;
    case EntityType::none: break;
  }
  return ShapeType::none;
}

/// Converts each point; false, nothing reported, when one cannot be.
bool points_to_system(std::span<const Point> points, std::vector<SystemPoint>& out) {
  // On failure `out` keeps the points converted before the bad one, so callers must not use it
  // after false.
  out.clear();
  out.reserve(points.size());
  for (const Point& point : points) {
    const auto system = to_system(point);
    if (!system) return false;
    out.push_back(*system);
  }
  return true;
}

/// A donut's rings one after another, each closed, as the server holds a polygon with holes:
/// the returns to the outer ring's first point are left out.
std::vector<Point> donut_rings(const LayerShape& shape) {
  const std::span<const Point> points(shape.points);
  // The ring count is held between 0 and the number of points, so the iterators below stay inside
  // the shape even if the count is negative or too large.
  const auto outer =
      std::min(static_cast<std::size_t>(std::max(shape.first_ring_count, 0)), points.size());
  // Without an outer ring count the points go unchanged. Past this test the shape has at least one
  // point, which points.front() below needs.
  if (outer == 0) return {points.begin(), points.end()};
  std::vector<Point> rings(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(outer));
  // With an outer ring A B C A followed by a hole p q r p and a return to A, the result is A B C A
  // p q r p.
  for (const Point point : points.subspan(outer)) {
    if (point != points.front()) rings.push_back(point);
  }
  return rings;
}

}  // namespace

ServerState& state() {
  // Built at the first call and shared by all callers until the process ends.
  static ServerState the_state;
  return the_state;
}

bool reported(std::int32_t code) {
  if (code == server_code::ok) return false;
  ServerLayer_ReportError(code);
  return true;
}

std::int32_t resolved_code(std::int32_t code) {
  return code == database_failure ? client().RVX_DatabaseError() : code;
}

std::int32_t lookup_layer(std::string_view text, ServerLayerInfo& layer) {
  // A text that begins with a number names the layer of that number, whatever follows.
  const std::string_view digits = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  std::int32_t number = 0;
  // " 12 roads" gives layer 12. A number too large for 32 bits sets an error and the text is
  // looked up as a name, as is one beginning with a plus sign, which from_chars does not accept.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error == std::errc() && end != digits.data())
    return client().RVX_LayerInfoByNumber(number, layer);
  return client().RVX_LayerInfoByName(text, layer);
}

std::optional<SystemPoint> to_system(Point point) {
  SystemPoint system;
  if (client().RVX_ToSystem(system, {point.x, point.y}) != server_code::ok) return std::nullopt;
  return system;
}

Point to_world(SystemPoint point) {
  WorldPoint world;
  static_cast<void>(client().RVX_ToWorld(point, world));
  return {world.x, world.y};
}

std::optional<SystemEnvelope> envelope_to_system(const Box& box) {
  // Only the two opposite corners are converted; if either fails there is no envelope at all.
  const auto low = to_system({box.xmin, box.ymin});
  const auto high = to_system({box.xmax, box.ymax});
  if (!low || !high) return std::nullopt;
  return SystemEnvelope{low->x, low->y, high->x, high->y};
}

Box envelope_to_world(const SystemEnvelope& envelope) {
  const Point low = to_world({envelope.xmin, envelope.ymin});
  const Point high = to_world({envelope.xmax, envelope.ymax});
  return {low.x, low.y, high.x, high.y};
}

std::int32_t system_distance(double distance) {
  // With a scale of 100, a distance of 2.567 becomes 256.7 and then 256; truncation goes toward
  // zero, so -2.567 becomes -256.
  const double units = std::trunc(distance * state().scale);
  // NaN must be caught before the clamp, which would let it through; converting it to an integer
  // is undefined. Infinities are left to the clamp.
  if (std::isnan(units)) return 0;
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(units, lowest, highest));
}

std::int32_t ServerLayer_SearchMethod(SpatialRelation relation) {
  const auto code = static_cast<std::int32_t>(relation);
  // These four relations have server methods of their own. Any other relation passes its own code
  // when that is 2 to 15, and 0 otherwise.
  switch (relation) {
    case SpatialRelation::contained_by: return 10;
    case SpatialRelation::containing: return 9;
    case SpatialRelation::contained_by_no_edge_touch: return 12;
    case SpatialRelation::contained_by_edge_touch: return 11;
    default: return code >= 2 && code <= 15 ? code : 0;
  }
}

std::optional<LayerShape> ServerLayer_FeatureToShape(const ServerFeature& feature) {
  const ShapeType type = shape_type_of(feature.entity_type);
  if (type == ShapeType::none) return std::nullopt;
  LayerShape shape;
  shape.type = type;
  shape.extent = envelope_to_world(feature.envelope);
  shape.first_range = {static_cast<double>(feature.range_min),
                       static_cast<double>(feature.range_max)};
  shape.label = to_world(feature.reference);
  shape.points.reserve(feature.points.size());
  for (const SystemPoint& point : feature.points)
    shape.points.push_back(to_world(point));
  // Runs last because it works on the complete shape, with type, extent, label and points already
  // filled. Its answer does not affect the result.
  static_cast<void>(LAYER_ShapeNormalize(shape));
  return shape;
}

void clear_feature(ServerFeature& feature, std::int32_t layer, EntityType type) {
  // The feature's points are not touched here; the shape and box builders replace them through
  // points_to_system, which empties the vector first.
  feature.layer = layer;
  feature.id = 0;
  feature.entity_type = type;
  feature.server_word = 0;
  feature.server_values = {};
  feature.reference = {};
  feature.envelope = {};
  feature.range_min = 0;
  feature.range_max = 0;
  feature.server_measures = {};
}

std::int32_t verify_as(ServerFeature& feature, std::span<const EntityType> types) {
  // An empty list of types never reaches the server and answers failure. Otherwise the feature
  // keeps the type that was accepted or, if none was, the last one tried.
  std::int32_t answer = server_code::failure;
  for (const EntityType type : types) {
    feature.entity_type = type;
    answer = client().RVX_FeatureVerify(feature);
    if (answer == server_code::ok) break;
  }
  return answer;
}

std::int32_t ServerLayer_ShapeToFeature(const LayerShape& shape, ServerFeature& feature) {
  // The segment type is only a placeholder, since verify_as sets the type of each attempt.
  clear_feature(feature, 1, EntityType::segment);
  // A donut goes as the polygon of its rings: sent as a line it would select by its outline.
  const bool donut = shape.type == ShapeType::donut;
  // The temporary vector of rings lives until the call returns, so the span over it stays valid.
  if (!points_to_system(donut ? donut_rings(shape) : shape.points, feature.points)) {
    ServerLayer_ReportError(server_code::bad_parameter);
    return -10;
  }
  // The order is the order of preference: a line is offered as a line first and as a segment only
  // if that is refused.
  static constexpr std::array point_types{EntityType::point, EntityType::centroid};
  static constexpr std::array line_types{EntityType::line, EntityType::segment};
  static constexpr std::array polygon_types{EntityType::polygon};
  static constexpr std::array other_types{EntityType::segment};
  const std::span<const EntityType> types = shape.type == ShapeType::point  ? point_types
                                            : shape.type == ShapeType::line ? line_types
                                            : shape.type == ShapeType::polygon || donut
                                                ? std::span<const EntityType>(polygon_types)
                                                : std::span<const EntityType>(other_types);
  const std::int32_t answer = verify_as(feature, types);
  if (answer == server_code::ok) return 0;
  ServerLayer_ReportError(answer);
  return -10;
}

std::int32_t ServerLayer_BoxToFeature(ServerFeature& feature, Point first, Point second) {
  clear_feature(feature, 1, EntityType::polygon);
  // The first corner is repeated to close the ring: (0,0) and (4,3) give (0,0), (4,0), (4,3),
  // (0,3), (0,0).
  const std::array<Point, 5> corners{{{first.x, first.y},
                                      {second.x, first.y},
                                      {second.x, second.y},
                                      {first.x, second.y},
                                      {first.x, first.y}}};
  if (!points_to_system(corners, feature.points)) {
    ServerLayer_ReportError(server_code::bad_parameter);
    return -10;
  }
  const std::int32_t answer = client().RVX_FeatureVerify(feature);
  if (answer == server_code::ok) return 0;
  ServerLayer_ReportError(answer);
  return -10;
}

std::vector<LayerColumn> layer_columns(const ServerColumnList& list) {
  std::vector<LayerColumn> columns;
  columns.reserve(list.columns.size());
  for (const ServerColumn& column : list.columns) {
    // The range is tested on the number before the cast, so a server type outside 1 to 7 arrives
    // as unknown instead of as an invalid ColumnType.
    const auto type = static_cast<std::int32_t>(column.type);
    columns.push_back({column.name,
                       type >= 1 && type <= 7 ? static_cast<ColumnType>(type) : ColumnType::unknown,
                       column.width});
  }
  return columns;
}

void clear_values(ServerColumnList& list) {
  for (ServerColumn& column : list.columns) {
    column.value = {};
    column.indicator = 0;
  }
}

bool holds_feature_type(std::uint32_t entity_mask, std::int32_t feature_type) {
  return (entity_mask & feature_type_mask(feature_type)) != 0;
}

std::string entity_letters(std::uint32_t entity_mask) {
  static constexpr std::string_view letters = "pslrPDC";
  std::string field = "--------";
  // A mask of 49, which is 1 + 16 + 32, sets bits 0, 4 and 5 and gives "p---PD--". The seven
  // letters fill positions 0 to 6, and position 7 is left for the network flag.
  for (std::size_t bit = 0; bit < letters.size(); ++bit) {
    if ((entity_mask & (1U << bit)) != 0) field[bit] = letters[bit];
  }
  if ((entity_mask & layer_flag::network) != 0) field[7] = 'N';
  return field;
}

std::string_view dimension_text(std::uint32_t entity_mask) {
  return (entity_mask & layer_flag::three_d) != 0 ? "3D" : "2D";
}

}  // namespace zor::layers::server_detail
