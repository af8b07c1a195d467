#include "app/sdtsbridge/import/line_import.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/import/foreign_attributes.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "general/polygons/topology.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/handle.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {
namespace {

constexpr std::size_t most_points = Arc::max_points;

/// `std::hypot(dx, dy)`, bit for bit. Where one side is zero that is the other's magnitude exactly,
/// which spares the call on the segments that run along an axis, as grids and parcels mostly do; a
/// NaN goes through the call, which keeps its sign.
double segment_length(double dx, double dy) {
  if (dy == 0 && !std::isnan(dx)) return std::fabs(dx);
  if (dx == 0 && !std::isnan(dy)) return std::fabs(dy);
  return std::hypot(dx, dy);
}

/// What one chain says, before it becomes arcs.
struct Chain {
  std::int64_t id = 0;
  std::int32_t from_node = 0, to_node = 0, left = 0, right = 0;
  std::vector<Point> points;
};

/// The subfields of a chain's record, looked up once for its module.
struct ChainKeys {
  explicit ChainKeys(const InputModule& lines)
      : id(lines.key("LINE", "RCID")),
        left(lines.key("PIDL", "RCID")),
        right(lines.key("PIDR", "RCID")),
        from_node(lines.key("SNID", "RCID")),
        to_node(lines.key("ENID", "RCID")) {}

  iso8211::SubfieldKey id, left, right, from_node, to_node;
};

/// Reads the coordinates and the references of a chain. False, after a message, for a reference
/// to a record that the module does not have.
bool read_chain(const ImportJob& job, const ChainKeys& keys, const iso8211::Record& record,
                Chain& chain) {
  chain.id = integer_of(record, keys.id).value_or(0);
  const auto reference = [&](const iso8211::SubfieldKey& key, const ObjectModule& module) {
    const std::int64_t id = integer_of(record, key).value_or(0);
    if (job.transfer.is_own()) {
      return id >= 0 && static_cast<std::size_t>(id) <= module.ids.size()
                 ? static_cast<std::int32_t>(id)
                 : -1;
    }
    return module.ids.find_obj_rec(id);
  };
  chain.left = reference(keys.left, job.polygons);
  chain.right = reference(keys.right, job.polygons);
  chain.from_node = reference(keys.from_node, job.nodes);
  chain.to_node = reference(keys.to_node, job.nodes);
  if (chain.left < 0 || chain.right < 0 || chain.from_node < 0 || chain.to_node < 0) {
    NONFTL(" Chain %1% refers to a polygon or node that the transfer does not have.", chain.id);
    return false;
  }
  if (!read_addresses(record, "SADR", chain.points) || !job.ground(chain.points)) {
    NONFTL(" Chain %1% has an unreadable spatial address.", chain.id);
    return false;
  }
  return true;
}

/// Writes one arc, records it at its nodes and returns its number.
Result<std::int32_t> write_arc(ImportJob& job, ArcChannel arcs, const Arc& arc) {
  const Result<std::int32_t> number = ARCWT(arcs, arc);
  if (!number) {
    NONFTL(" Error writing arc %1%.", arc.user_id);
    return Status::failed;
  }
  job.node_arcs.node_arc_min(arc.from_node, *number);
  job.node_arcs.node_arc_min(arc.to_node, *number);
  if (job.polygon_topology) {
    job.polygon_topology->add_arc(
        *number, {arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon, arc.points});
  }
  return *number;
}

/// The AAT's own items of an arc, looked up once for all the arcs.
struct ArcItems {
  ArcItems(const ImportJob& job, TableHandle aat)
      : from_node(aat, "FNODE#"),
        to_node(aat, "TNODE#"),
        left_polygon(aat, "LPOLY#"),
        right_polygon(aat, "RPOLY#"),
        length(aat, "LENGTH"),
        number(aat, job.number_item()) {}

  [[nodiscard]] bool put(Record& row, const Arc& arc, std::int32_t arc_number,
                         double arc_length) const {
    return from_node.put(row, arc.from_node) && to_node.put(row, arc.to_node) &&
           left_polygon.put(row, arc.left_polygon) && right_polygon.put(row, arc.right_polygon) &&
           length.put(row, arc_length) && number.put(row, arc_number);
  }

  StandardItem from_node, to_node, left_polygon, right_polygon, length, number;
};

bool put_arc_items(const ImportJob& job, Record& row, TableHandle aat, const Arc& arc,
                   std::int32_t number, double length) {
  return ArcItems(job, aat).put(row, arc, number, length);
}

/// The coverage's new arc file; empty, after a message, when it cannot be made.
Owned<ArcChannel> create_arcs(const ImportJob& job) {
  Owned<ArcChannel> arcs = ARCCRE(job.cover);
  if (!arcs) NONFTL(" Unable to create arc file.");
  return arcs;
}

// ---- Our own transfers ----

/// Reads chain `place` of our own transfer, which must fit an arc whole: false, after a message,
/// when it does not.
bool read_own_chain(const ImportJob& job, const ChainKeys& keys, const iso8211::Record& record,
                    std::int64_t place, Chain& chain) {
  if (!read_chain(job, keys, record, chain)) return false;
  // The arc's attribute record has the number of its id, which is the number the coverage gives
  // the arc: an id out of turn would put its attributes on another arc.
  if (chain.id < 1 || static_cast<std::size_t>(chain.id) > job.lines.ids.size()) {
    NONFTL(" Chain id %1% can not be an arc number.", chain.id);
    return false;
  }
  if (chain.id != place) {
    NONFTL(" Chain %1% is record %2% of its module: our chains are numbered in their order.",
           chain.id, place);
    return false;
  }
  if (chain.points.size() > most_points) {
    NONFTL(" More than 500 points in complete chain (LE).");
    return false;
  }
  return true;
}

/// Writes the attribute row of the arc made from chain `id`.
bool write_own_row(ArcItems& items, OwnAttributes& table, const Arc& arc, std::int64_t id) {
  const auto number = static_cast<std::int32_t>(id);
  return items.put(table.row(), arc, number, arc_length(arc.points)) &&
         table.write(number) == Status::ok;
}

/// Our own transfer's chains become one arc each, in order, so the polygons can be gathered as the
/// arcs are written, unless the polygon module has more records than the topology takes numbers.
void gather_polygons(ImportJob& job) {
  if (job.lines.ids.size() > INT32_MAX) return;
  polygons::Pit pit(static_cast<std::int32_t>(job.lines.ids.size()));
  if (std::cmp_greater(job.polygons.ids.size(), pit.highest_possible())) return;
  pit.sides.reserve(pit.side_count);
  pit.measures.reserve(job.polygons.ids.size() + 1);
  job.polygon_topology = std::move(pit);
}

Status imp_zor_arc(ImportJob& job, const LocatedModule& located) {
  auto lines = open_module(located, {"imp_zor_arc"}, needs::chains);
  if (!lines) return Status::failed;
  auto attributes =
      OwnAttributes::open(job, *lines, feature_target(job, FeatureClass::arc), "APLE");
  if (!attributes) return Status::failed;
  auto arcs = create_arcs(job);
  if (!arcs) return Status::failed;
  if (job.transfer.verbose) INFORM(" Creating arc file from %1%... ", located.entry->name);

  std::optional<ArcItems> items;
  if (*attributes) items.emplace(job, (*attributes)->table());
  gather_polygons(job);
  const ChainKeys keys(*lines);
  Chain chain;
  std::int64_t count = 0;
  while (const iso8211::Record* record = lines->next()) {
    if (!read_own_chain(job, keys, *record, count + 1, chain)) return Status::failed;
    if (*attributes && !(*attributes)->next(*record)) return Status::failed;
    const std::int64_t user_id =
        (*attributes ? (*attributes)->user_id() : std::nullopt).value_or(chain.id);
    // The points move into the arc and back, so that their memory serves every chain.
    Arc arc{static_cast<std::int32_t>(user_id),
            chain.from_node,
            chain.to_node,
            chain.left,
            chain.right,
            std::move(chain.points)};
    const bool written = write_arc(job, *arcs, arc) &&
                         (!*attributes || write_own_row(*items, **attributes, arc, chain.id));
    chain.points = std::move(arc.points);
    if (!written) return Status::failed;
    ++count;
  }
  if (lines->failed() || arcs.close() != Status::ok) return Status::failed;
  job.arc_count = count;
  return *attributes ? (*attributes)->finish() : Status::ok;
}

// ---- Other producers ----

/// Cuts a chain into arcs of at most 500 points, joined by new pseudo nodes. The first arc holds
/// points 1 to 500; each further one begins with the last point of the one before.
std::vector<Arc> split_chain(const Chain& chain, std::int32_t user_id, std::int32_t& last_node) {
  std::vector<Arc> arcs;
  std::size_t first = 0;
  std::int32_t from = chain.from_node;
  while (true) {
    const std::size_t end = std::min(chain.points.size(), first + most_points);
    const bool last = end == chain.points.size();
    const std::int32_t to = last ? chain.to_node : ++last_node;
    arcs.push_back({user_id,
                    from,
                    to,
                    chain.left,
                    chain.right,
                    {chain.points.begin() + static_cast<std::ptrdiff_t>(first),
                     chain.points.begin() + static_cast<std::ptrdiff_t>(end)}});
    if (last) return arcs;
    from = to;
    first = end - 1;
  }
}

struct PendingArc {
  Arc arc;
  std::int64_t modn_id = 0;
};

/// The AAT of another producer's chains, when they have attributes; empty when they have none.
Result<Table> foreign_aat(const ImportJob& job, ForeignAttributes& attributes) {
  if (!attributes.any()) return Table();
  if (DABEAT(job.cover, FeatureClass::arc)) {
    INFORM(" Already exist cover.AAT.");
    return Status::failed;
  }
  Table aat = attributes.feature_table(" Error creating arc feature table.");
  if (!aat) return Status::failed;
  return aat;
}

/// Writes an arc of another producer's chain, with its row of the AAT when there is one.
class ForeignArcWriter {
 public:
  ForeignArcWriter(ImportJob& job, ArcChannel arcs, const Table& aat,
                   const ForeignAttributes& attributes)
      : job_(&job), arcs_(arcs), aat_(&aat), attributes_(&attributes) {}

  [[nodiscard]] bool write(const Arc& arc, std::int64_t modn_id) const {
    const Result<std::int32_t> number = write_arc(*job_, arcs_, arc);
    if (!number) return false;
    if (!*aat_) return true;
    const TableHandle aat = **aat_;
    Record row = DABIBF(aat);
    return put_arc_items(*job_, row, aat, arc, *number, arc_length(arc.points)) &&
           put(row, aat, job_->id_item(), static_cast<double>(arc.user_id)) &&
           attributes_->put_modn_id(row, modn_id) && DABPUT(aat, *number, row) == Status::ok;
  }

 private:
  ImportJob* job_;
  ArcChannel arcs_;
  const Table* aat_;
  const ForeignAttributes* attributes_;
};

/// False, after a message, for a chain that cannot become arcs.
bool is_usable(const Chain& chain) {
  if (chain.points.empty()) {
    NONFTL(" Chain %1% has no points.", chain.id);
    return false;
  }
  if (chain.id < INT32_MIN || chain.id > INT32_MAX) {
    NONFTL(" Chain id %1% can not be a user id.", chain.id);
    return false;
  }
  return true;
}

/// Writes the first arc of every chain as it comes, and keeps the further arcs of the long ones in
/// `pending`, for after the last chain.
Status read_foreign_chains(ImportJob& job, InputModule& lines, ForeignAttributes& attributes,
                           const ForeignArcWriter& writer, std::vector<PendingArc>& pending) {
  auto last_node = static_cast<std::int32_t>(job.nodes.ids.size());
  const ChainKeys keys(lines);
  Chain chain;
  while (const iso8211::Record* record = lines.next()) {
    if (!read_chain(job, keys, *record, chain) ||
        attributes.note(*record, chain.id) != Status::ok || !is_usable(chain)) {
      return Status::failed;
    }
    std::vector<Arc> fragments = split_chain(chain, static_cast<std::int32_t>(chain.id), last_node);
    if (!writer.write(fragments.front(), attributes.modn_id())) return Status::failed;
    for (std::size_t i = 1; i < fragments.size(); ++i) {
      pending.push_back({std::move(fragments[i]), attributes.modn_id()});
    }
  }
  return status_of(!lines.failed());
}

Status imp_tvp_arc(ImportJob& job, const LocatedModule& located) {
  ForeignAttributes attributes(job, FeatureClass::arc, job.lines.attributes);
  if (job.transfer.verbose) INFORM(" Creating arc file from %1%... ", located.entry->name);
  auto lines = open_module(located, {"imp_tvp_arc"}, needs::chains);
  if (!lines) return Status::failed;
  auto arcs = create_arcs(job);
  if (!arcs) return Status::failed;
  Result<Table> aat = foreign_aat(job, attributes);
  if (!aat) return Status::failed;

  const ForeignArcWriter writer(job, *arcs, *aat, attributes);
  std::vector<PendingArc> pending;
  if (read_foreign_chains(job, *lines, attributes, writer, pending) != Status::ok) {
    return Status::failed;
  }
  for (const PendingArc& fragment : pending) {
    if (!writer.write(fragment.arc, fragment.modn_id)) return Status::failed;
  }
  job.arc_count = ARCREC(*arcs);
  if (arcs.close() != Status::ok || (*aat && aat->close() != Status::ok)) return Status::failed;
  return attributes.finish();
}

/// The ids of a module's records, by which others refer to them. Our own transfers' readers take
/// the attribute references record by record, so only other producers' are gathered ahead.
Status scan(ImportJob& job, std::string_view module, ObjectModule& into) {
  const ScanExtent extent =
      job.transfer.is_own() ? ScanExtent::ids : ScanExtent::ids_and_references;
  Result<ObjectScan, ScanStatus> found = f173_scan_mod(job.transfer, module, extent);
  if (!found) return Status::failed;
  into = *std::move(found);
  return Status::ok;
}

}  // namespace

double arc_length(std::span<const Point> points) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    length += segment_length(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  return length;
}

Status imp_arcs(ImportJob& job) {
  if (find_mod_type(job.transfer, "NO") == nullptr) {
    NONFTL(" The layer has no node module.");
    return Status::failed;
  }
  const LocatedModule lines = find_catd_mod(job.transfer, "LE");
  if (!lines) {
    NONFTL(" The layer has no line module.");
    return Status::failed;
  }
  if (scan(job, "NO", job.nodes) != Status::ok || scan(job, "PC", job.polygons) != Status::ok ||
      scan(job, "LE", job.lines) != Status::ok) {
    return Status::failed;
  }
  job.node_arcs.reserve(job.nodes.ids.size());
  job.node_count = static_cast<std::int64_t>(job.nodes.ids.size());
  job.polygon_count = static_cast<std::int64_t>(job.polygons.ids.size());
  return job.transfer.is_own() ? imp_zor_arc(job, lines) : imp_tvp_arc(job, lines);
}

}  // namespace zor::sdts
