// The feature loaders: one coverage feature at a time into the layer of the open load, and the
// annotation inserts.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/layers/server/ring_merging.h"
#include "display/layers/server/server_driver.h"
#include "display/layers/server/server_loading.h"
#include "display/layers/server/server_messages.h"
#include "display/layers/server/server_state.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/line_placement.h"
#include "platform/vkfeat/features/record_packing.h"
#include "platform/vkfeat/tables/record.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::layers {

using namespace server_detail;

namespace {

constexpr std::int32_t not_connected = -2;
constexpr std::int32_t no_load = -3;
constexpr std::int32_t failed = -10;

constexpr std::array point_types{EntityType::point};
constexpr std::array line_types{EntityType::line, EntityType::segment};

/// The open load, or the loaders' code.
LoadSession* open_load(std::int32_t& status) {
  ServerState& s = state();
  status = !s.connected ? not_connected : !s.load ? no_load : 0;
  return status == 0 ? s.load.get() : nullptr;
}

/// The feature of the load made ready for `points`: 0, or -10 after the message when a point
/// cannot be converted.
std::int32_t fill_feature(LoadSession& load, std::span<const Point> points, EntityType type) {
  ServerFeature& feature = load.feature;
  clear_feature(feature, load.layer.number, type);
  feature.points.clear();
  feature.points.reserve(points.size());
  for (const Point& point : points) {
    const auto system = to_system(point);
    if (!system) {
      ServerLayer_ReportError(server_code::bad_parameter);
      return failed;
    }
    feature.points.push_back(*system);
  }
  return 0;
}

/// Inserts the load's feature as it stands, with the load's columns when it has them.
std::int32_t insert_feature(LoadSession& load, std::int32_t& id) {
  ServerFeature& feature = load.feature;
  std::int32_t code =
      load.columns ? client().RVX_InsertWithAttributes(feature) : client().RVX_Insert(feature);
  if (reported(code)) return failed;
  id = feature.id;
  code = ServerLayer_LoadCommitStep(load);
  if (reported(code)) return failed;
  return 0;
}

/// Verifies the load's feature as each type in turn and inserts it.
std::int32_t verify_and_insert(LoadSession& load, std::span<const EntityType> types,
                               std::int32_t& id) {
  const std::int32_t code = verify_as(load.feature, types);
  if (reported(code)) return failed;
  return insert_feature(load, id);
}

std::int32_t load_points(std::span<const Point> points, std::span<const EntityType> types,
                         std::int32_t& id) {
  std::int32_t status = 0;
  LoadSession* load = open_load(status);
  if (load == nullptr) return status;
  status = fill_feature(*load, points, types.front());
  return status != 0 ? status : verify_and_insert(*load, types, id);
}

Arc read_arc(ArcChannel arcs, std::int32_t number) {
  Arc arc;
  if (ARCRDR(arcs, number, arc) != FeatureRead::ok) FATAL("Error in reading ARC");
  return arc;
}

/// The rings of an arc list, each reversed, and where each ring after the first begins.
struct AssembledRings {
  std::vector<Point> points;
  std::vector<std::int32_t> separators;
};

/// Appends the arcs of a list in the order and direction it gives, one ring after another.
class RingAssembly {
 public:
  explicit RingAssembly(ArcChannel arcs) : arcs_(arcs) {}

  void add(std::int32_t entry) {
    if (entry == 0) {
      end_ring();
      rings_.separators.push_back(static_cast<std::int32_t>(rings_.points.size()));
      return;
    }
    // The lowest number has no positive counterpart: it names no arc.
    const Arc arc =
        read_arc(arcs_, entry == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(entry));
    // An arc with the polygon on both sides adds nothing to its outline.
    if (arc.left_polygon == arc.right_polygon || arc.points.empty()) return;
    auto& points = rings_.points;
    const bool continues = points.size() != ring_start_;
    if (entry > 0) {
      points.insert(points.end(), arc.points.begin() + (continues ? 1 : 0), arc.points.end());
    } else {
      points.insert(points.end(), arc.points.rbegin() + (continues ? 1 : 0), arc.points.rend());
    }
  }

  /// The rings; the last is closed off as a separator would.
  AssembledRings finish() {
    end_ring();
    return std::move(rings_);
  }

 private:
  void end_ring() {
    std::reverse(rings_.points.begin() + static_cast<std::ptrdiff_t>(ring_start_),
                 rings_.points.end());
    ring_start_ = rings_.points.size();
  }

  ArcChannel arcs_;
  AssembledRings rings_;
  std::size_t ring_start_ = 0;
};

/// Loads an assembled polygon: verified as it is, merged and verified again when the server
/// finds its rings touching, then inserted.
std::int32_t load_rings(LoadSession& load, const AssembledRings& rings, std::int32_t id_for_merge,
                        std::int32_t& id) {
  std::int32_t status = fill_feature(load, rings.points, EntityType::polygon);
  if (status != 0) return status;
  ServerFeature& feature = load.feature;
  std::int32_t code = client().RVX_FeatureVerify(feature);
  if (code == server_code::not_verified) {
    // The boundaries count in the converted points, which stand where the world points did.
    feature.id = id_for_merge;
    feature.points = merge_touching_rings(feature.points, rings.separators);
    feature.id = 0;
    code = client().RVX_FeatureVerify(feature);
  }
  if (reported(code)) return failed;
  return insert_feature(load, id);
}

std::int32_t load_arc_list(std::span<const std::int32_t> entries, ArcChannel arcs,
                           std::int32_t id_for_merge, std::int32_t& id) {
  std::int32_t status = 0;
  LoadSession* load = open_load(status);
  if (load == nullptr) return status;
  RingAssembly assembly(arcs);
  for (const std::int32_t entry : entries)
    assembly.add(entry);
  return load_rings(*load, assembly.finish(), id_for_merge, id);
}

/// The annotation value of a record in the machine's order, put into the binary column that
/// `session` stores annotations in; the value goes when the insert is done.
class AnnotationValue {
 public:
  AnnotationValue(LoadSession& session, std::string_view record) : session_(session) {
    if (session_.columns && session_.annotation_column)
      column().value.blob.data = annotation_value(record);
  }
  AnnotationValue(const AnnotationValue&) = delete;
  AnnotationValue& operator=(const AnnotationValue&) = delete;
  ~AnnotationValue() {
    if (session_.columns && session_.annotation_column) column().value.blob.data.clear();
  }

 private:
  ServerColumn& column() { return session_.columns->columns[*session_.annotation_column]; }

  LoadSession& session_;
};

std::int32_t insert_annotation(LoadSession& session, const Annotation& note,
                               std::string_view record, std::int32_t& id) {
  const std::span<const Point> points = ANNGLN(note);
  const std::span<const EntityType> types =
      points.size() == 1 ? std::span<const EntityType>(point_types) : line_types;
  std::int32_t status = fill_feature(session, points, types.front());
  if (status != 0) return status;
  const std::int32_t code = verify_as(session.feature, types);
  if (reported(code)) return failed;
  const AnnotationValue value(session, record);
  return insert_feature(session, id);
}

}  // namespace

std::int32_t ServerLayer_LoadPoint(LabelChannel labels, std::int32_t number, std::int32_t& id) {
  std::int32_t status = 0;
  if (open_load(status) == nullptr) return status;
  Label label;
  if (LABRDR(labels, number, label) != FeatureRead::ok) FATAL("Error in reading ARC");
  return load_points(std::span(&label.point, 1), point_types, id);
}

std::int32_t ServerLayer_LoadLine(ArcChannel arcs, std::int32_t number, std::int32_t& id) {
  std::int32_t status = 0;
  if (open_load(status) == nullptr) return status;
  const Arc arc = read_arc(arcs, number);
  return load_points(arc.points, line_types, id);
}

std::int32_t ServerLayer_LoadShape(std::span<const char> arc_record, std::int32_t& id) {
  std::int32_t status = 0;
  if (open_load(status) == nullptr) return status;
  const std::string_view bytes(arc_record.data(), arc_record.size());
  ByteReader in(bytes, std::endian::native);
  in.skip(5 * sizeof(std::int32_t));
  const auto count = in.read<std::int32_t>();
  if (!in.ok() || count < 0 || static_cast<std::size_t>(count) > Arc::max_points ||
      !in.holds(count, 2 * sizeof(double)))
    return failed;
  std::vector<Point> points(static_cast<std::size_t>(count));
  for (Point& point : points) {
    point.x = in.read<double>();
    point.y = in.read<double>();
  }
  return load_points(points, line_types, id);
}

std::int32_t ServerLayer_LoadPolygon(PolygonChannel polygons, ArcChannel arcs, std::int32_t number,
                                     std::int32_t& id) {
  std::int32_t status = 0;
  if (open_load(status) == nullptr) return status;
  Polygon polygon;
  std::vector<std::int32_t> entries;
  if (PALRDR(polygons, number, polygon) == FeatureRead::ok) {
    entries.reserve(polygon.arcs.size());
    for (const PolygonArc& step : polygon.arcs)
      entries.push_back(step.arc);
  }
  return load_arc_list(entries, arcs, number, id);
}

std::int32_t ServerLayer_LoadRegion(std::span<const std::int32_t> arc_numbers, ArcChannel arcs,
                                    std::int32_t& id) {
  return load_arc_list(arc_numbers, arcs, 0, id);
}

std::int32_t ServerLayer_LoadNode(TableHandle nodes, ArcChannel arcs, std::int32_t record,
                                  std::int32_t& id) {
  std::int32_t status = 0;
  if (open_load(status) == nullptr) return status;
  Record row = DABIBF(nodes);
  const auto arc_item = DABEXI(nodes, "ARC#");
  if (!arc_item || DABGET(nodes, record, row) != ReadStatus::ok) return -4;
  if (!DABDEC(std::as_const(row).bytes(), *arc_item)) return -4;
  // A number no arc can have reads as 0, which names no arc either.
  const Arc arc = read_arc(arcs, std::as_const(row).integer(*arc_item));
  const Point at = arc.from_node == record ? arc.points.front() : arc.points.back();
  return load_points(std::span(&at, 1), point_types, id);
}

std::int32_t ServerLayer_LoadTic(TicChannel tics, std::int32_t number, std::int32_t& id) {
  std::int32_t status = 0;
  if (open_load(status) == nullptr) return status;
  Tic tic;
  if (TICRDR(tics, number, tic) != FeatureRead::ok) return -4;
  return load_points(std::span(&tic.point, 1), point_types, id);
}

std::int32_t ServerLayer_LoadAnno(AnnotationChannel notes, std::int32_t number, std::int32_t& id) {
  std::int32_t status = 0;
  LoadSession* load = open_load(status);
  if (load == nullptr) return status;
  Annotation note;
  if (ANNRDR(notes, number, note) != FeatureRead::ok) FATAL("Error in reading ANNotation");
  std::string record;
  if (RecordPacking<Annotation>::pack(note, Precision::double_, record) != Status::ok)
    return failed;
  return insert_annotation(*load, note, record, id);
}

std::int32_t ServerLayer_AnnoStart(const LayerDef& layer, std::string_view column) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  static_cast<void>(ServerLayer_AnnoEnd());
  auto session = std::make_unique<LoadSession>();
  std::int32_t code = ServerLayer_LayerInfo(layer, session->layer);
  if (reported(code)) return -5;
  ServerColumnList list;
  code = resolved_code(client().RVX_DescribeNamedColumn(session->layer.number, list, column));
  if (code != server_code::ok) return code == server_code::no_attribute_table ? -9 : -13;
  if (list.columns.empty() || list.columns.front().type != ServerColumnType::binary) return -13;
  clear_values(list);
  session->columns = std::move(list);
  session->annotation_column = 0;
  code = client().RVX_SetAttributeMask(session->layer.number, &*session->columns,
                                       AttributeMask::write);
  if (reported(code)) return -13;
  static_cast<void>(client().RVX_FeatureAlloc(session->feature));
  session->transaction_mode = client().RVX_BeginTransaction() == server_code::ok;
  s.annotation_inserts = std::move(session);
  return 0;
}

std::int32_t ServerLayer_AnnoEnd() {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  if (!s.annotation_inserts) return 0;
  LoadSession& session = *s.annotation_inserts;
  if (session.transaction_mode && session.since_commit > 0) {
    const std::int32_t code = client().RVX_Commit();
    if (reported(code)) return -2;
  }
  client().RVX_FeatureFree(session.feature);
  static_cast<void>(
      client().RVX_SetAttributeMask(session.layer.number, nullptr, AttributeMask::write));
  s.annotation_inserts.reset();
  return 0;
}

std::int32_t ServerLayer_AnnoInsert(std::span<const std::int32_t> record, std::int32_t& id) {
  ServerState& s = state();
  if (!s.connected) return not_connected;
  if (!s.annotation_inserts) return no_load;
  std::string bytes(record.size() * sizeof(std::int32_t), '\0');
  for (std::size_t i = 0; i < record.size(); ++i)
    store(bytes.data() + i * sizeof(std::int32_t), record[i], std::endian::native);
  Annotation note;
  if (RecordPacking<Annotation>::unpack(bytes, Precision::double_, note) != Status::ok)
    return failed;
  return insert_annotation(*s.annotation_inserts, note, bytes, id);
}

}  // namespace zor::layers
