#include "app/sdtsbridge/import/node_polygon_import.h"

#include <algorithm>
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
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// The polygon that an own transfer's id names, or that of another producer's record id; -1 for
/// one that the polygon module does not have.
std::int32_t polygon_of(const ImportJob& job, std::int64_t id) {
  if (!job.transfer.is_own()) return job.polygons.ids.find_obj_rec(id);
  return id >= 0 && static_cast<std::size_t>(id) <= job.polygons.ids.size()
             ? static_cast<std::int32_t>(id)
             : -1;
}

/// Gives every label the user id of the polygon whose number it carries; others keep theirs.
Status relabel(const ImportJob& job, const std::vector<std::int64_t>& polygon_ids) {
  if (!LABEXI(job.cover)) return Status::ok;
  auto labels = LABOPN(job.cover, FeatureAccess::update);
  if (!labels) {
    INFORM("  Unable to open lab file in coverage %1%.", job.cover);
    return Status::failed;
  }
  std::int32_t number = 0;
  Label label;
  std::vector<std::pair<std::int32_t, Label>> changed;
  changed.reserve(static_cast<std::size_t>(std::max(FeatureFile<Label>::count(*labels), 0)));
  FeatureRead outcome = FeatureRead::ok;
  while ((outcome = LABRD(*labels, number, label)) == FeatureRead::ok) {
    if (label.polygon < 1 || static_cast<std::size_t>(label.polygon) >= polygon_ids.size())
      continue;
    label.user_id = static_cast<std::int32_t>(polygon_ids[static_cast<std::size_t>(label.polygon)]);
    changed.emplace_back(number, label);
  }
  if (outcome != FeatureRead::end) return Status::failed;
  for (const auto& [at, relabelled] : changed) {
    if (LABWTR(*labels, at, relabelled) != Status::ok) return Status::failed;
  }
  return labels.close();
}

/// Notes that record `place` of `module` holds the object `id`, which our own transfers number as
/// the coverage did: false, after a message, when an earlier record held it, as the later one
/// would then write over that one's row and leave a row of the table without attributes.
bool first_of_its_id(std::vector<std::int64_t>& places, std::string_view module, std::int64_t id,
                     std::int64_t place) {
  std::int64_t& first = places[static_cast<std::size_t>(id)];
  if (first != 0) {
    NONFTL(" Records %1% and %2% of %3% have the same id %4%.", first, place, module, id);
    return false;
  }
  first = place;
  return true;
}

/// The polygon records that the topology left in the PRF file, polygon n at n - 1.
Result<std::vector<PolygonSummary>> read_summaries(const ImportJob& job) {
  auto prf = PRFOPN<PolygonSummary>(job.cover);
  if (!prf) {
    INFORM(" Error opening PRF file.");
    return Status::failed;
  }
  std::vector<PolygonSummary> summaries;
  for (std::int32_t n = 1; n <= FeatureFile<PolygonSummary>::count(*prf); ++n) {
    PolygonSummary summary;
    if (PRFRDR(*prf, n, summary) != FeatureRead::ok) {
      INFORM(" Error reading PRF file.");
      return Status::failed;
    }
    summaries.push_back(summary);
  }
  if (prf.close() != Status::ok) return Status::failed;
  return summaries;
}

/// The summaries of the polygons, polygon n at n - 1: those that the topology handed over, else
/// those of the PRF file that it wrote, which `from_file` then holds.
Result<std::span<const PolygonSummary>> polygon_summaries(const ImportJob& job,
                                                          std::vector<PolygonSummary>& from_file) {
  if (job.polygon_summaries) return std::span<const PolygonSummary>(*job.polygon_summaries);
  Result<std::vector<PolygonSummary>> read = read_summaries(job);
  if (!read) return Status::failed;
  from_file = *std::move(read);
  return std::span<const PolygonSummary>(from_file);
}

/// Once the PAT holds the summaries, the coverage keeps no PRF file.
Status drop_summaries(ImportJob& job) {
  if (std::exchange(job.polygon_summaries, std::nullopt)) return Status::ok;
  return PRFDEL(job.cover);
}

/// The PAT's own items of a polygon, looked up once for all the polygons.
struct PolygonItems {
  PolygonItems(const ImportJob& job, TableHandle pat)
      : area(pat, "AREA"), perimeter(pat, "PERIMETER"), number(pat, job.number_item()) {}

  [[nodiscard]] bool put(Record& row, const PolygonSummary& summary,
                         std::int32_t polygon_number) const {
    return area.put(row, summary.area) && perimeter.put(row, summary.perimeter) &&
           number.put(row, polygon_number);
  }

  StandardItem area, perimeter, number;
};

Status imp_zor_pat(ImportJob& job, const LocatedModule& located) {
  auto polygons = open_module(located, {"imp_zor_pat"}, needs::polygons);
  if (!polygons) return Status::failed;
  auto attributes =
      OwnAttributes::open(job, *polygons, feature_target(job, FeatureClass::polygon), "APPC");
  if (!attributes) return Status::failed;
  if (!*attributes) return Status::ok;
  std::vector<PolygonSummary> from_file;
  const Result<std::span<const PolygonSummary>> summaries = polygon_summaries(job, from_file);
  if (!summaries) return Status::failed;
  if (job.transfer.verbose) INFORM(" Creating PAT scan from %1%... ", "APPC");

  OwnAttributes& table = **attributes;
  const PolygonItems items(job, table.table());
  std::vector<std::int64_t> ids(summaries->size() + 1);
  std::vector<std::int64_t> places(ids.size());
  std::int64_t place = 0;
  const iso8211::SubfieldKey id_key = polygons->key("POLY", "RCID");
  while (const iso8211::Record* record = polygons->next()) {
    const std::int64_t id = integer_of(*record, id_key).value_or(0);
    if (id < 1 || static_cast<std::size_t>(id) > summaries->size()) {
      NONFTL(" Polygon %1% is not among the polygons of the coverage.", id);
      return Status::failed;
    }
    if (!first_of_its_id(places, located.entry->name, id, ++place)) return Status::failed;
    if (!table.next(*record)) return Status::failed;
    const auto number = static_cast<std::int32_t>(id);
    ids[static_cast<std::size_t>(id)] = table.user_id().value_or(id);
    if (!items.put(table.row(), (*summaries)[static_cast<std::size_t>(id) - 1], number) ||
        table.write(number) != Status::ok) {
      return Status::failed;
    }
  }
  if (polygons->failed() || table.finish() != Status::ok) return Status::failed;
  if (drop_summaries(job) != Status::ok) return Status::failed;
  return relabel(job, ids);
}

/// How the PAT refers to attribute records. A polygon without references of its own takes those
/// of the area point that lies in it, so the points' references count for such polygons alone.
References polygon_references(const ImportJob& job) {
  const ObjectModule& scan = job.polygons;
  std::size_t most = scan.most_attributes;
  NamLst modules = scan.attribute_modules;
  for (const auto& [polygon, references] : job.area_point_references) {
    const auto at = static_cast<std::size_t>(polygon - 1);
    if (at < scan.referring.size() && scan.referring[at]) continue;
    most = std::max(most, references.size());
    for (const HeldReference& reference : references)
      AddNew_NamLst(upper(reference.module), modules);
  }
  return references_of(most, modules.size());
}

/// The references of the polygon at `position`: its own, else those of its area point.
void references_of_polygon(const ImportJob& job, const iso8211::Record& record,
                           std::size_t position, std::vector<Reference>& out) {
  read_references(record, "ATID", out);
  if (!out.empty()) return;
  const auto found = job.area_point_references.find(static_cast<std::int32_t>(position));
  if (found == job.area_point_references.end()) return;
  for (const HeldReference& reference : found->second)
    out.push_back({reference.module, reference.record});
}

/// The PAT is written whenever there are polygons, so that their topology is complete, even when
/// neither they nor their area points refer to attributes.
Status imp_tvp_pat(ImportJob& job, const LocatedModule& located) {
  ForeignAttributes attributes(job, FeatureClass::polygon, polygon_references(job));
  std::vector<PolygonSummary> from_file;
  const Result<std::span<const PolygonSummary>> summaries = polygon_summaries(job, from_file);
  if (!summaries) return Status::failed;
  auto polygons = open_module(located, {"imp_tvp_pat"}, needs::polygons);
  if (!polygons) return Status::failed;
  if (job.transfer.verbose) INFORM(" Creating PAT scan from %1%... ", located.entry->name);
  Table pat = attributes.feature_table(" Error creating coverage polygon attribute table.");
  if (!pat) return Status::failed;

  std::vector<std::int64_t> ids(summaries->size() + 1);
  std::vector<Reference> references;
  const PolygonItems items(job, *pat);
  const Record blank = DABIBF(*pat);
  Record row;
  std::size_t n = 0;
  while (const iso8211::Record* record = polygons->next()) {
    if (++n > summaries->size()) {
      NONFTL(" The polygon module has more records than the coverage has polygons.");
      return Status::failed;
    }
    const std::int64_t record_id = integer_of(*record, "POLY", "RCID").value_or(0);
    const bool universe = n == 1 && trim(text_of(*record, "POLY", "OBRP")) == "PW";
    ids[n] = universe ? 0 : record_id;
    references_of_polygon(job, *record, n, references);
    if (attributes.note(references, record_id) != Status::ok) return Status::failed;
    row = blank;
    const auto number = static_cast<std::int32_t>(n);
    const PolygonSummary& summary = (*summaries)[n - 1];
    if (!items.put(row, summary, summary.polygon) ||
        !put(row, *pat, job.id_item(), static_cast<double>(ids[n])) ||
        !attributes.put_modn_id(row, attributes.modn_id()) ||
        DABPUT(*pat, number, row) != Status::ok) {
      return Status::failed;
    }
  }
  if (polygons->failed() || pat.close() != Status::ok) return Status::failed;
  if (drop_summaries(job) != Status::ok || relabel(job, ids) != Status::ok) return Status::failed;
  return attributes.finish();
}

Status imp_zor_nat(ImportJob& job, const LocatedModule& located) {
  auto nodes = open_module(located, {"imp_zor_nat"}, needs::points);
  if (!nodes) return Status::failed;
  auto attributes =
      OwnAttributes::open(job, *nodes, feature_target(job, FeatureClass::node), "APNO");
  if (!attributes) return Status::failed;
  if (!*attributes) return Status::ok;
  if (job.transfer.verbose) INFORM(" Creating NAT scan from %1%... ", "APNO");
  OwnAttributes& table = **attributes;
  std::vector<std::int64_t> places(job.nodes.ids.size() + 1);
  std::int64_t place = 0;
  const iso8211::SubfieldKey id_key = nodes->key("PNTS", "RCID");
  while (const iso8211::Record* record = nodes->next()) {
    const std::int64_t id = integer_of(*record, id_key).value_or(0);
    if (id < 1 || static_cast<std::size_t>(id) > job.nodes.ids.size()) {
      NONFTL(" Node %1% is not among the nodes of the transfer.", id);
      return Status::failed;
    }
    if (!first_of_its_id(places, located.entry->name, id, ++place)) return Status::failed;
    if (!table.next(*record)) return Status::failed;
    const auto number = static_cast<std::int32_t>(id);
    if (!put(table.row(), table.table(), "ARC#", job.node_arcs.of(id)) ||
        !put(table.row(), table.table(), job.number_item(), number) ||
        table.write(number) != Status::ok) {
      return Status::failed;
    }
  }
  return status_of(!nodes->failed() && table.finish() == Status::ok);
}

Status imp_tvp_nat(ImportJob& job, const LocatedModule& located) {
  ForeignAttributes attributes(job, FeatureClass::node, job.nodes.attributes);
  if (!attributes.any()) return Status::ok;
  auto nodes = open_module(located, {"imp_tvp_nat"}, needs::points);
  if (!nodes) return Status::failed;
  if (job.transfer.verbose) INFORM(" Creating NAT scan from %1%... ", located.entry->name);
  Table nat = attributes.feature_table(" Error creating node feature table.");
  if (!nat) return Status::failed;
  std::int32_t n = 0;
  while (const iso8211::Record* record = nodes->next()) {
    ++n;
    const std::int64_t record_id = integer_of(*record, "PNTS", "RCID").value_or(0);
    if (attributes.note(*record, record_id) != Status::ok) return Status::failed;
    Record row = DABIBF(*nat);
    if (!put(row, *nat, "ARC#", job.node_arcs.of(n)) || !put(row, *nat, job.number_item(), n) ||
        !put(row, *nat, job.id_item(), static_cast<double>(record_id)) ||
        !attributes.put_modn_id(row, attributes.modn_id()) || DABPUT(*nat, n, row) != Status::ok) {
      return Status::failed;
    }
  }
  if (nodes->failed() || nat.close() != Status::ok) return Status::failed;
  return attributes.finish();
}

/// The attribute module that the area points take their user ids from, read in step with them: the
/// one that the first point names. Nothing when they name none.
Result<std::optional<InputModule>> label_attributes(const Transfer& transfer, InputModule& points) {
  if (!f123_seek_fld(points.ddr(), "ATID", "MODN")) return std::optional<InputModule>();
  const iso8211::Reader::Position start = points.reader().position();
  const iso8211::Record* first = points.next();
  // A damaged first record is reported once, here; going back would forget it and read it again.
  if (points.failed()) return Status::failed;
  const std::string module = first ? std::string(trim(text_of(*first, "ATID", "MODN"))) : "";
  points.reader().restore(start);
  if (module.empty()) return std::optional<InputModule>();
  auto opened = open_module(find_catd_file(transfer, module), {"imp_polab"});
  if (!opened) return Status::failed;
  return std::optional<InputModule>(*std::move(opened));
}

/// Keeps the attribute references of the first area point in `polygon` that has any, for the
/// polygon to take when it has none of its own.
void hold_area_point_references(ImportJob& job, const iso8211::Record& record, std::int32_t polygon,
                                std::vector<Reference>& scratch) {
  if (polygon < 1 || job.area_point_references.contains(polygon)) return;
  read_references(record, "ATID", scratch);
  if (scratch.empty()) return;
  std::vector<HeldReference>& held = job.area_point_references[polygon];
  for (const Reference& reference : scratch)
    held.push_back({std::string(reference.module), reference.record});
}

/// Makes the labels of the area points, one after the other.
class AreaPointReader {
 public:
  /// Of the records of `points`; `attributes`, when there are any, give the user ids.
  AreaPointReader(const ImportJob& job, const InputModule& points,
                  std::optional<InputModule> attributes)
      : job_(&job),
        attributes_(std::move(attributes)),
        number_key_(points.key(iso8211::record_identifier_tag, {})),
        area_key_(points.key("ARID", "RCID")) {
    if (attributes_) user_id_key_.emplace(attributes_->key("ATTP", job.cover_name() + "_ID"));
  }

  /// The label of the next area point. Nothing, after a message, for one out of sequence, without
  /// a place, in no polygon of the transfer, or with a user id too large.
  std::optional<Label> label_of(const iso8211::Record& record) {
    if (!take_number(record)) return std::nullopt;
    if (!read_addresses(record, "SADR", addresses_) || addresses_.empty() ||
        !job_->ground(std::span(addresses_).first(1))) {
      NONFTL(" Area point %1% has no readable spatial address.", current_);
      return std::nullopt;
    }
    const std::int64_t area = integer_of(record, area_key_).value_or(0);
    const std::int32_t polygon = polygon_of(*job_, area);
    if (polygon < 0) {
      NONFTL(" Area point %1% names polygon %2%, which the transfer does not have.", current_,
             area);
      return std::nullopt;
    }
    const std::int64_t user_id = next_user_id(area);
    if (user_id < INT32_MIN || user_id > INT32_MAX) {
      NONFTL(" Area point %1% has the user id %2%, which is too large.", current_, user_id);
      return std::nullopt;
    }
    return Label::at(static_cast<std::int32_t>(user_id), polygon, addresses_.front());
  }

 private:
  /// The records may skip numbers, but not go back; the first may have any. One without a number
  /// counts as the next.
  bool take_number(const iso8211::Record& record) {
    const std::optional<std::int64_t> number = integer_of(record, number_key_);
    if (number && numbered_ && *number <= current_) {
      INFORM(" Error reading NA module invalid record sequent at %1%.", *number);
      return false;
    }
    if (number) {
      current_ = *number;
    } else if (!numbered_) {
      current_ = 1;
    } else if (current_ < INT64_MAX) {
      ++current_;
    }
    numbered_ = true;
    return true;
  }

  /// The user id in the next attribute record, else that of the polygon's area.
  std::int64_t next_user_id(std::int64_t area) {
    if (!attributes_) return area;
    const iso8211::Record* row = attributes_->next();
    const std::int64_t own = row ? integer_of(*row, *user_id_key_).value_or(0) : 0;
    if (row == nullptr) attributes_.reset();
    return own != 0 ? own : area;
  }

  const ImportJob* job_;
  std::optional<InputModule> attributes_;
  // Looked up once for all the records of their modules.
  iso8211::SubfieldKey number_key_, area_key_;
  std::optional<iso8211::SubfieldKey> user_id_key_;  // while there are attributes
  std::vector<Point> addresses_;
  std::int64_t current_ = 0;  // the number of the record being read
  bool numbered_ = false;     // once the first record is read
};

}  // namespace

Status imp_polab(ImportJob& job) {
  const LocatedModule located = find_catd_mod(job.transfer, "NA");
  if (located.entry == nullptr) return Status::ok;
  if (job.transfer.verbose) INFORM(" Creating label file from %1%... ", located.entry->name);
  auto points = open_module(located, {"imp_polab"}, needs::area_points);
  if (!points) return Status::failed;
  auto labels = LABCRE(job.cover);
  if (!labels) {
    INFORM(" Unable to create label file. ");
    return Status::failed;
  }
  Result<std::optional<InputModule>> found = label_attributes(job.transfer, *points);
  if (!found) return Status::failed;
  AreaPointReader reader(job, *points, *std::move(found));
  std::vector<Reference> references;
  while (const iso8211::Record* record = points->next()) {
    const std::optional<Label> label = reader.label_of(*record);
    if (!label) return Status::failed;
    const Result<std::int32_t> number = LABWT(*labels, *label);
    if (!number) return Status::failed;
    if (job.polygon_topology)
      job.polygon_topology->add_label({*number, label->polygon, label->user_id});
    if (!job.transfer.is_own())
      hold_area_point_references(job, *record, label->polygon, references);
  }
  return status_of(!points->failed() && labels.close() == Status::ok);
}

Status imp_nat(ImportJob& job) {
  const LocatedModule located = find_catd_mod(job.transfer, "NO");
  if (!located) return Status::ok;
  return job.transfer.is_own() ? imp_zor_nat(job, located) : imp_tvp_nat(job, located);
}

Status imp_pat(ImportJob& job) {
  const LocatedModule located = find_catd_mod(job.transfer, "PC");
  if (!located) return Status::ok;
  return job.transfer.is_own() ? imp_zor_pat(job, located) : imp_tvp_pat(job, located);
}

}  // namespace zor::sdts
