/*
 * Finds the features of a layer by where-clause, envelope and spatial relation, and makes the
 * buffer polygon of a feature. search_ids narrows in steps, the cheap ones first: SQL picks ids by
 * envelope, the where-clause cuts that list down, and only then are the remaining records read and
 * their shapes tested. The id lists stay in ascending order throughout, which the intersection of
 * two lists depends on. Functions that can fail return a variant holding either the result or a
 * server code.
 */
#include "host/layerserver/searches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "display/layers/shapes/relations.h"
#include "display/layers/shapes/shapes.h"
#include "host/layerserver/datasets.h"
#include "platform/server_client/feature_checks.h"
#include "platform/server_client/wire.h"
#include "support/text.h"

namespace zor::layerserver {
namespace {

using layers::LayerShape;
using layers::ShapeType;
using layers::SpatialRelation;

// The highest method number accepted, for the search and for its filters alike. Method 0 stands
// apart: it compares envelopes only and has no relation.
constexpr std::int32_t last_method = 15;

/// Lets a where-clause read the one table it is about, and call functions; nothing else.
int only_attribute_reads(void* table, int action, const char* first, const char* /*second*/,
                         const char* /*database*/, const char* /*trigger*/) {
  // SQLite calls this while it compiles the statement, and a denial makes the compiling fail. A
  // subselect on the logs table, for example, asks for SQLITE_READ with "logs" as the first
  // argument and is denied, as it is not the layer's attribute table.
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION: return SQLITE_OK;
    case SQLITE_READ:
      return first != nullptr && *static_cast<const std::string*>(table) == first ? SQLITE_OK
                                                                                  : SQLITE_DENY;
    default: return SQLITE_DENY;
  }
}

/// The caller's condition inside our select, or not ready when it is not one condition.
Statement where_statement(Database& database, std::int32_t layer, std::string_view where) {
  // The clause stands on lines of its own, so that a comment in it ends before our parenthesis.
  const std::string sql = "SELECT \"id\" FROM " + attribute_table(layer) + " WHERE (\n" +
                          std::string(where) + "\n) ORDER BY \"id\"";
  // The authorizer gets a pointer to this string, so it must live until the authorizer is removed
  // below.
  std::string table = attribute_table_name(layer);
  sqlite3_set_authorizer(database.handle(), only_attribute_reads, &table);
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  const int prepared = sqlite3_prepare_v2(database.handle(), sql.c_str(),
                                          static_cast<int>(sql.size()), &statement, &tail);
  // Removed at once, whether or not the compiling worked: otherwise the limits would hold for the
  // server's own statements on this connection, and the pointer to the local name would outlast
  // it.
  sqlite3_set_authorizer(database.handle(), nullptr, nullptr);
  // The raw statement gets an owner before the tests, so it is not lost when they fail.
  Statement owned(statement);
  // SQLite compiles one statement and points tail at the rest. The clause "a = 1); SELECT (2" ends
  // the first statement early and leaves text in tail, so it is turned down.
  const bool single = prepared == SQLITE_OK && statement != nullptr && tail != nullptr &&
                      is_blank(std::string_view(tail)) && sqlite3_stmt_readonly(statement) != 0;
  return single ? std::move(owned) : Statement{};
}

std::variant<Ids, std::int32_t> collect(Statement& statement) {
  Ids ids;
  int result = SQLITE_ROW;
  while ((result = statement.step()) == SQLITE_ROW)
    ids.push_back(static_cast<std::int32_t>(statement.integer(0)));
  // The statement compiled, so an error while it runs, such as a function given a bad value, is
  // laid to the clause.
  if (result != SQLITE_DONE) return server_code::bad_where_clause;
  return ids;
}

// Without a box, gives the ids of the whole feature table. With one, gives those whose envelope
// meets it, edges included: for a box from x 10 to 20, an envelope from 20 to 30 is found and one
// from 21 to 30 is not.
std::variant<Ids, std::int32_t> envelope_ids(Database& database, std::int32_t layer,
                                             const std::optional<SystemEnvelope>& box) {
  Statement select =
      box ? database.prepare("SELECT id FROM " + envelope_table(layer) +
                             " WHERE xmax >= ? AND xmin <= ? AND ymax >= ? AND ymin <= ?" +
                             " ORDER BY id")
          : database.prepare("SELECT id FROM " + feature_table(layer) + " ORDER BY id");
  if (!select.ready()) return server_code::database_failed;
  if (box) {
    // The bindings cross over: the box's low edge is compared with the feature's high edge, and
    // the other way round.
    select.bind(1, std::int64_t{box->xmin}).bind(2, std::int64_t{box->xmax});
    select.bind(3, std::int64_t{box->ymin}).bind(4, std::int64_t{box->ymax});
  }
  Ids ids;
  int result = SQLITE_ROW;
  while ((result = select.step()) == SQLITE_ROW)
    ids.push_back(static_cast<std::int32_t>(select.integer(0)));
  if (result != SQLITE_DONE) return server_code::database_failed;
  return ids;
}

/// The layer interface's relation behind a server method: the inverse of the client's mapping.
SpatialRelation relation_of(std::int32_t method) {
  // Only 9 to 12 are numbered differently on the two sides; other methods keep their number. The
  // cast relies on search_ids having checked the range first.
  switch (method) {
    case 9: return SpatialRelation::containing;
    case 10: return SpatialRelation::contained_by;
    case 11: return SpatialRelation::contained_by_edge_touch;
    case 12: return SpatialRelation::contained_by_no_edge_touch;
    default: return static_cast<SpatialRelation>(method);
  }
}

// Coordinates stay in whole system units; a double holds every 32-bit integer exactly.
LayerShape shape_of(const ServerFeature& feature) {
  LayerShape shape;
  for (const SystemPoint& p : feature.points)
    shape.points.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  switch (feature.entity_type) {
    case EntityType::point:
    case EntityType::centroid: shape.type = ShapeType::point; break;
    case EntityType::polygon:
    case EntityType::donut:
      // The count of rings decides, not the stored type: a polygon with two rings becomes a donut,
      // and a donut with one ring a polygon.
      shape.type = ring_ends(feature.points).size() > 1 ? ShapeType::donut : ShapeType::polygon;
      static_cast<void>(layers::LAYER_ShapeNormalize(shape));
      break;
    default: shape.type = ShapeType::line; break;
  }
  // The extent is taken last, once the points are final.
  layers::LAYER_ShapeExtent(shape);
  return shape;
}

LayerShape box_shape(const SystemEnvelope& box) {
  LayerShape shape;
  shape.type = ShapeType::polygon;
  const double x0 = box.xmin;
  const double y0 = box.ymin;
  const double x1 = box.xmax;
  const double y1 = box.ymax;
  // The ring runs clockwise with y upward and repeats its first point to close.
  shape.points = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  layers::LAYER_ShapeExtent(shape);
  return shape;
}

// Touching edges count as meeting, the same rule as in the SQL of envelope_ids.
bool boxes_meet(const SystemEnvelope& a, const SystemEnvelope& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

/// Reads the features of `ids` one at a time for the tests that need their shapes.
class FeatureReader {
 public:
  FeatureReader(Database& database, std::int32_t layer)
      : select_(database.prepare("SELECT record FROM " + feature_table(layer) + " WHERE id = ?")) {}

  [[nodiscard]] std::optional<ServerFeature> read(std::int32_t id) {
    // One prepared statement serves every id; the reset makes it ready to be bound and run again.
    select_.reset();
    // A failed statement, a missing row and a record that cannot be decoded all give std::nullopt,
    // so the caller cannot tell them apart.
    if (!select_.ready() || select_.bind(1, std::int64_t{id}).step() != SQLITE_ROW)
      return std::nullopt;
    ByteReader in(select_.blob(0), wire_order);
    ServerFeature feature;
    if (!read_feature(in, feature)) return std::nullopt;
    return feature;
  }

 private:
  Statement select_;
};

// A search filter with its envelope and shape worked out once, so that they are not rebuilt for
// each feature tested.
struct PreparedFilter {
  std::int32_t method = 0;
  bool include = true;
  SystemEnvelope envelope;
  LayerShape shape;
};

bool passes(const PreparedFilter& filter, const ServerFeature& feature, const LayerShape& shape) {
  // Comparing with include turns the test round when it is false: a feature whose box meets the
  // filter's is then dropped, and one that lies apart is kept.
  if (filter.method == 0) return boxes_meet(filter.envelope, feature.envelope) == filter.include;
  return layers::LAYER_RelationTest(filter.shape, shape, relation_of(filter.method), 0.0,
                                    filter.include) != 0;
}

// Both lists must be in ascending order, as the selects by id deliver them: 1, 3, 5 and 3, 4, 5
// give 3, 5.
Ids intersection(const Ids& a, const Ids& b) {
  Ids both;
  std::ranges::set_intersection(a, b, std::back_inserter(both));
  return both;
}

/// The ids whose features pass the relation of `method` (none for 0) with `search` and every
/// filter.
std::variant<Ids, std::int32_t> kept_by_shape(Database& database, std::int32_t layer,
                                              const Ids& ids, std::int32_t method,
                                              const LayerShape& search,
                                              const std::vector<SearchFilter>& given) {
  std::vector<PreparedFilter> filters;
  filters.reserve(given.size());
  for (const SearchFilter& filter : given)
    filters.push_back({filter.method, filter.include, envelope_of(filter.feature.points),
                       shape_of(filter.feature)});
  FeatureReader reader(database, layer);
  Ids selected;
  for (const std::int32_t id : ids) {
    const auto feature = reader.read(id);
    // One unreadable record fails the whole search; leaving it out would pass off a short result
    // as complete.
    if (!feature) return server_code::database_failed;
    const LayerShape shape = shape_of(*feature);
    // The search shape goes first and the feature second, as in passes; swapping them would turn
    // containing into contained.
    if (method != 0 &&
        layers::LAYER_RelationTest(search, shape, relation_of(method), 0.0, true) == 0)
      continue;
    if (std::ranges::all_of(filters,
                            [&](const PreparedFilter& f) { return passes(f, *feature, shape); }))
      selected.push_back(id);
  }
  return selected;
}

}  // namespace

std::variant<Ids, std::int32_t> query_ids(Database& database, std::int32_t layer,
                                          bool has_attributes, std::string_view where) {
  // Tested before the attribute table is asked for, so a blank clause selects every feature even
  // in a layer that has no attributes.
  if (is_blank(where)) return envelope_ids(database, layer, std::nullopt);
  if (!has_attributes) return server_code::no_attribute_table;
  Statement select = where_statement(database, layer, where);
  if (!select.ready()) return server_code::bad_where_clause;
  return collect(select);
}

std::variant<Ids, std::int32_t> search_ids(Database& database, std::int32_t layer,
                                           bool has_attributes, std::int32_t method,
                                           std::string_view where, const SearchSetup& setup) {
  // These checks guard the cast in relation_of, for the search and for each filter, before the
  // database is read.
  if (method < 0 || method > last_method) return server_code::bad_search_method;
  for (const SearchFilter& filter : setup.filters)
    if (filter.method < 0 || filter.method > last_method) return server_code::bad_search_method;
  std::optional<SystemEnvelope> box = setup.envelope;
  // A search feature takes precedence: its own envelope replaces the one in the setup.
  if (setup.feature) box = envelope_of(setup.feature->points);
  auto found = envelope_ids(database, layer, box);
  if (auto* code = std::get_if<std::int32_t>(&found)) return *code;
  Ids ids = std::get<Ids>(std::move(found));
  if (!is_blank(where)) {
    auto kept = query_ids(database, layer, has_attributes, where);
    if (auto* code = std::get_if<std::int32_t>(&kept)) return *code;
    ids = intersection(ids, std::get<Ids>(kept));
  }
  // A relation needs something to be tested against; with neither a feature nor an envelope, the
  // method has no effect.
  const bool by_relation = method != 0 && box.has_value();
  // With no shape to test, the ids are already the answer and no record is read.
  if (!by_relation && setup.filters.empty()) return ids;
  // The empty shape is never tested, because without a box kept_by_shape is given method 0.
  const LayerShape search = setup.feature ? shape_of(*setup.feature)
                            : box         ? box_shape(*box)
                                          : LayerShape{};
  return kept_by_shape(database, layer, ids, by_relation ? method : 0, search, setup.filters);
}

std::variant<ServerFeature, std::int32_t> buffer_feature(const ServerFeature& source,
                                                         double distance) {
  const LayerShape shape = shape_of(source);
  // Only lines and single-ring polygons go on to be buffered, and only by a finite distance.
  if (shape.type == ShapeType::point || shape.type == ShapeType::donut || !std::isfinite(distance))
    return server_code::cannot_buffer;
  const auto around = layers::LAYER_ShapeBuffer(shape, distance, 0.0);
  if (!around) return server_code::cannot_buffer;
  ServerFeature result;
  result.layer = source.layer;
  result.entity_type = EntityType::polygon;
  for (const zor::Point& p : around->points) {
    const double x = std::round(p.x);
    const double y = std::round(p.y);
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // The range is checked before the casts, since converting a double that does not fit is
    // undefined. Written as a negated test, it also catches NaN, which fails every comparison.
    if (!(x >= low && x <= high && y >= low && y <= high)) return server_code::bad_parameter;
    const SystemPoint point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    // Rounding can bring neighbours together: (10.2, 5.1) and (9.8, 4.9) both become (10, 5),
    // which is stored once.
    if (result.points.empty() || !(result.points.back() == point)) result.points.push_back(point);
  }
  // Closes the ring when its ends differ after rounding; a ring already closed gets no second end
  // point.
  if (!result.points.empty() && !(result.points.front() == result.points.back()))
    result.points.push_back(result.points.front());
  result.envelope = envelope_of(result.points);
  return result;
}

}  // namespace zor::layerserver
