/*
 * Turns the labels and tics of coverages into SDTS point records. Each exporter opens and checks
 * its input, creates its modules through ObjectModules, writes one record per point through
 * write_point and ends with finish, which closes the modules and lists them. The entity points
 * take the longest path: their order comes from the PRF file and their attributes from the
 * coverage's own table or a related one, all gathered in EntityPoints before a module is created.
 * An empty label or tic file ends its export with ok and no module; a failure returns at once,
 * without finish.
 */
#include "app/sdtsbridge/export/point_modules.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/export/table_modules.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

constexpr std::string_view field_failed_in_loop = " %1%: Error on wr123fld (loop)";

/// Of the fields ATID and ARID, a module takes those that its layout has.
struct PointRecord {
  // Serves twice, as the number of the record and as the record number inside the field PNTS.
  std::int32_t number;
  std::string_view representation;
  Point point;
  // Left empty by the area points, which have no attribute module.
  Reference attributes = {};
  // Stays 0 for tics. Entity points take it from the PRF file, area points from the label itself.
  std::int32_t polygon = 0;
};

/// Where a point comes from: the feature `number` of a file of `cover`.
struct PointSource {
  std::string_view cover;
  CoverageFile file;
  std::string_view feature;
  // The number within the source file, used for reports. For an entity point it is the label,
  // which may differ from the record number, since that is the position.
  std::int32_t number;
};

// The coordinates are converted before the record is begun, so a point that cannot be placed is
// reported with its source and leaves no half-written record.
Status write_point(OutputModule& module, const Settings& settings, const PointRecord& point,
                   const PointSource& source, const RecordTexts& texts) {
  const Result<Address> address = settings.address_of(point.point);
  if (!address) {
    report_unplaced(source.cover, source.file, source.feature, source.number);
    return Status::failed;
  }
  return module.write(point.number, texts, [&](auto& record) {
    record.field("PNTS", module.name(), point.number, point.representation)
        .addresses("SADR", *address)
        .field("ATID", point.attributes.module, point.attributes.record)
        .field("ARID", polygon_module.name, point.polygon);
  });
}

// Ties a tic's record number to its user id. exp_np01 passes the number of the point record, so
// the ATID of point n leads to record n here.
Status wr_apnp_rec(OutputModule& module, std::int32_t number, const Tic& tic) {
  return module.record(number, {"wr_apnp_rec", " %1%: Error on wr123fld (%2%) "})
      .field("ATPR", module.name(), number)
      .field("ATTP", tic.id)
      .end();
}

/// A table of the point coverage whose records the points name by their user ids.
struct RelatedTable {
  TableName name;
  // Goes into the ATID of each point and into the cross-reference from NE01.
  std::string module;
};

// Has three outcomes: failure, nothing when the lookup gives an empty extension, or the table with
// the module name for it. An empty extension is no error; the points then fall back on the
// coverage's own table.
Result<std::optional<RelatedTable>> find_related_table(ExportJob& job) {
  reliniC();
  const Result<std::string> extension = exp_ne01_rcid(job.point_cover, FeatureClass::point);
  if (!extension) return Status::failed;
  if (extension->empty()) return std::nullopt;
  TableName name = coverage_table(job.point_cover, *extension);
  std::optional<std::string> module = attribute_primary_name(job, name, nullptr);
  if (!module) return Status::failed;
  return RelatedTable{std::move(name), *std::move(module)};
}

/// What the catalogue calls the table of the entity points.
std::string point_table_name(const ExportJob& job) {
  // A stated attribute coverage takes precedence over the point coverage.
  return coverage_table(job.attribute_cover.empty() ? job.point_cover : job.attribute_cover, "PAT")
      .name;
}

// Exports the related table itself. The points refer to its module by name, so this can run after
// they have been written.
Status write_related_table(ExportJob& job, const RelatedTable& related) {
  auto entry = exp_attr_primary(job, related.name, related.module, nullptr);
  if (!entry) return Status::failed;
  add_reference(job, {"NE01", "PNTS"}, {related.module, "ATPR"});
  // The cross-reference has been added by now, so a table without records still gets its row in
  // CATX but is not listed among the attribute modules.
  if (entry->record_count == 0) return Status::ok;
  entry->comment = point_table_name(job);
  job.list_attributes(*std::move(entry));
  return Status::ok;
}

// What NE01 is made from. The table and the related table are independent of each other: when both
// are present, the table supplies the user ids and no APNE is written.
struct EntityPoints {
  LabelChannel labels;
  std::vector<PointPlace> places;
  std::optional<FeatureTable> table;
  std::optional<RelatedTable> related;
};

/// The points of the point coverage `cover`.
Status write_entity_points(const Settings& settings, std::string_view cover, EntityPoints& points,
                           ObjectModules& modules) {
  // Walks the places by position, not by label. If the first place is label 3 in polygon 7, record
  // 1 takes its coordinates from label 3, its ARID from polygon 7 and its attributes from row 1 of
  // the table.
  auto& [labels, places, table, related] = points;
  // Without a table the descriptor stays unused, because the user ids then come from the labels.
  const ItemDescriptor id_item =
      table ? table->identifier(IdentifierItem::user_id) : ItemDescriptor{};
  Label label;
  for (std::int32_t position = 0; const PointPlace& place : places) {
    ++position;
    if (LABRDR(labels, place.label, label) != FeatureRead::ok) {
      NONFTL(" exp_ne: error reading LAB file.");
      return Status::failed;
    }
    // The row has to be read before the reference is built: it yields the user id for a related
    // table and, further down, the content of the APNE record.
    if (table && !table->read(position)) {
      WARN(" PAT run out record before LAB file.");
      return Status::failed;
    }
    // With a related table the reference holds a user id instead of a record number. A point at
    // position 5 with user id 1200 gets 1200 in the related module, otherwise record 5 of APNE.
    // The latter is passed even when there are no attributes, as the convmap then lacks ATID.
    const Reference attributes =
        related ? Reference{related->module, table ? table->row().integer(id_item) : label.user_id}
                : Reference{"APNE", position};
    if (write_point(
            modules.objects(), settings, {position, "NE", label.point, attributes, place.polygon},
            {cover, CoverageFile::labels, "label", place.label}, {"wr_ne01_rec"}) != Status::ok ||
        (table && modules.attributes() != nullptr &&
         wr_ap_rec(*modules.attributes(), position, table->row()) != Status::ok)) {
      return Status::failed;
    }
  }
  return Status::ok;
}

Status export_entity_points(ExportJob& job, EntityPoints points) {
  std::optional<ModulePlan> attributes;
  // A related table displaces the coverage's own: APNE is not planned then, even if the coverage
  // has a table.
  if (!points.related) {
    attributes = plan_attributes(job, points.table, FeatureClass::point, "APNE",
                                 {"exp_ne01", " Attribute module already exist: %1% "});
  }
  if (attributes) attributes->comment = point_table_name(job);
  // A related table counts as well. ATID then stays in the layout although no attribute module is
  // handed to create.
  const bool has_attributes = attributes || points.related;
  auto modules = ObjectModules::create(job,
                                       {"NE01",
                                        object_map(layouts::entity_point, has_attributes),
                                        {"exp_ne01", " Entity point module already exist: %1% "}},
                                       std::move(attributes));
  if (!modules) return Status::failed;
  announce("Entity Point module(NE)", has_attributes);

  // PC01 is listed as a reference because the ARID of the records names it.
  if (write_entity_points(job.settings, job.point_cover, points, *modules) != Status::ok ||
      modules->finish({std::ssize(points.places), {polygon_module}}) != Status::ok) {
    return Status::failed;
  }
  return points.related ? write_related_table(job, *points.related) : Status::ok;
}

}  // namespace

// Inverts the PRF file, whose record n belongs to label n and tells which position that label
// takes. With a count of 3 and records for positions 2, 0 and 1, the places hold labels 3, 1 and
// 0: the second record is out of range and nobody claims position 3. When two records claim one
// position, the later one wins.
std::optional<std::vector<PointPlace>> points_by_position(std::string_view point_cover,
                                                          std::int32_t count) {
  const auto summaries = PRFOPN<PointSummary>(point_cover);
  std::vector<PointPlace> places(static_cast<std::size_t>(count));
  std::int32_t label = 0;
  const Status read = visit_records(*summaries, [&](const PointSummary& summary) {
    // Counted before the range check, so that a skipped record does not shift the labels after it.
    ++label;
    if (summary.position < 1 || summary.position > count) return;
    places[summary.position - 1] = {label, summary.polygon};
  });
  if (read != Status::ok) return std::nullopt;
  return places;
}

Status exp_ne01(ExportJob& job) {
  const std::string& cover = job.point_cover;
  if (cover.empty()) return Status::ok;
  if (is_misplaced(cover, CoverageFile::labels)) return Status::failed;
  if (!LABEXI(cover)) {
    INFORM(" No lab file in coverage %1%.", cover);
    return Status::ok;
  }
  const auto labels = LABOPN(cover);
  if (!labels) {
    INFORM(" Unable to open lab file in coverage %1%.", cover);
    report_unreadable(cover, CoverageFile::labels);
    return Status::failed;
  }
  if (LABREC(*labels) == 0) {
    INFORM(" Empty lab file in coverage < %1% >", cover);
    return Status::ok;
  }
  // There are as many positions as label records, so NE01 gets one record for each.
  auto places = points_by_position(cover, LABREC(*labels));
  if (!places) {
    INFORM(" Error opening PRF file.");
    report_unreadable(cover, CoverageFile::summaries);
    return Status::failed;
  }
  // A coverage without a table is accepted, but a table without records fails the export.
  auto table = open_feature_table(cover, FeatureClass::point);
  if (!table) return Status::failed;
  auto related = find_related_table(job);
  if (!related) return Status::failed;
  return export_entity_points(
      job, {*labels, *std::move(places), *std::move(table), *std::move(related)});
}

Status exp_np01(ExportJob& job) {
  if (!TICEXI(job.cover)) return Status::ok;
  // Used just to name the file in reports of unplaced tics. When the precision cannot be told,
  // double is assumed.
  const CoverageFile tic_kind = tic_file(CTYPE(job.cover).value_or(Precision::double_));
  const auto tics = TICOPN(job.cover);
  if (!tics) {
    WARN(" exp_np: error open TIC file.");
    return Status::failed;
  }
  if (TICREC(*tics) == 0) return Status::ok;

  std::optional<ModulePlan> ids;
  // When the control file ignores the tics' attributes, the points are still written, but without
  // ATID and APNP.
  const bool has_ids = !class_ignored(job.control, FeatureClass::tic);
  if (has_ids) {
    constexpr auto definitions = std::to_array<std::string_view>({"The User-ID for each tic."});
    ids = {"APNP",
           cc_bld_labmap(layouts::apnp),
           {"exp_np01"},
           DABCOV(DABZOR(job.cover), FeatureClass::tic).name};
    // Has to come before create, into which ids is moved together with its name and map.
    job.define_attributes(ids->name, ids->map, definitions);
  }
  auto modules = ObjectModules::create(
      job, {"NP01", object_map(layouts::point, has_ids), {"exp_np01"}}, std::move(ids));
  if (!modules) return Status::failed;
  announce("Point module(NP)", has_ids);

  // The attribute module is dereferenced only under has_ids, since it is only then that create was
  // given a plan for it.
  for (const auto& [number, tic] : records(*tics)) {
    if (write_point(modules->objects(), job.settings, {number, "NP", tic.point, {"APNP", number}},
                    {job.cover, tic_kind, "tic", number},
                    {"exp_np01", field_failed_in_loop}) != Status::ok ||
        (has_ids && wr_apnp_rec(*modules->attributes(), number, tic) != Status::ok)) {
      return Status::failed;
    }
  }
  return modules->finish({.address_count = modules->objects().record_count()});
}

// Works on the main coverage in plain label order. The polygon comes from each label, so no PRF
// file is needed.
Status exp_na01(ExportJob& job) {
  if (is_misplaced(job.cover, CoverageFile::labels)) return Status::failed;
  if (!LABEXI(job.cover)) return Status::ok;
  const auto labels = LABOPN(job.cover);
  if (!labels) {
    INFORM("  Unable to open lab file in coverage %1%.", job.cover);
    report_unreadable(job.cover, CoverageFile::labels);
    return Status::failed;
  }
  if (LABREC(*labels) == 0) return Status::ok;
  auto modules =
      ObjectModules::create(job, {"NA01", cc_bld_labmap(layouts::area_point), {"exp_na01"}});
  if (!modules) return Status::failed;
  INFORM(" Creating Area Point module(NA)...");

  for (const auto& [number, label] : records(*labels)) {
    if (write_point(modules->objects(), job.settings,
                    {number, "NA", label.point, {}, label.polygon},
                    {job.cover, CoverageFile::labels, "label", number},
                    {"exp_na01", field_failed_in_loop}) != Status::ok) {
      return Status::failed;
    }
  }
  return modules->finish({modules->objects().record_count(), {polygon_module}});
}

}  // namespace zor::sdts
