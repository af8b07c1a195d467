#include "app/sdtsbridge/import/import.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "app/sdtsbridge/import/annotation_import.h"
#include "app/sdtsbridge/import/attribute_modules.h"
#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/import/item_definitions.h"
#include "app/sdtsbridge/import/job.h"
#include "app/sdtsbridge/import/line_import.h"
#include "app/sdtsbridge/import/master_dictionary.h"
#include "app/sdtsbridge/import/node_polygon_import.h"
#include "app/sdtsbridge/import/point_import.h"
#include "app/sdtsbridge/import/reference_import.h"
#include "app/sdtsbridge/import/region_import.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/identification.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/spatial_reference.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "general/polygons/topology.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/staging.h"
#include "platform/vkfeat/coverage/copies.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/layout/precision.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/handle.h"
#include "support/result.h"
#include "support/rollback.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// Runs the steps in order, up to the first that fails.
Status in_turn(ImportJob& job, const auto&... steps) {
  return status_of(((steps(job) == Status::ok) && ...));
}

std::string resolved(std::string_view cover) {
  return is_blank(cover) ? "" : ANAME(cover, PathCode::dataset);
}

/// Whether the names are free for what the import is to make.
Status check_names(const ImportJob& job) {
  if (CEXIST(job.cover)) {
    NONFTL(" Coverage %1% already exist.", job.cover);
    return Status::failed;
  }
  const TableName identification = coverage_table(job.cover, "IDEN");
  if (table_exists(identification)) {
    INFORM(" DABL file %1% already exist. ", identification.name);
    return Status::failed;
  }
  return Status::ok;
}

/// Reads the catalogue and settles the layer: when none is asked for, that of the first line
/// module, which may be every layer.
Status open_layer(ImportJob& job, const ImportRequest& request) {
  Transfer& transfer = job.transfer;
  const Result<Identified> kind = open_transfer(transfer, request.transfer);
  if (!kind) return Status::failed;
  // Without either identification module there is no transfer, whose statistics would be missed
  // next without a word of where.
  if (*kind == Identified::not_at_all) {
    report_no_identification(transfer);
    return Status::failed;
  }
  transfer.layer = trim(request.layer);
  const CatalogStatus catalog = rd_stat(transfer, CatalogUse::import);
  if (catalog == CatalogStatus::no_such_layer) return Status::failed;
  if (catalog != CatalogStatus::ok) {
    INFORM(" Error reading statistics module.");
    return Status::failed;
  }
  if (transfer.layer.empty()) {
    const LocatedModule lines = first_mod_of_type(transfer, "LE");
    if (lines.entry != nullptr) transfer.layer = lines.entry->aggregate.value_or("");
  }
  if (!transfer.layer.empty()) INFORM(" Importing layer <%1%> ", transfer.layer);
  return Status::ok;
}

/// The precisions of the coverages: as the transfer tells them, else the library's default.
void imp_precision(ImportJob& job) {
  if (Result<InternalReference> iref = rd_iref(job.transfer)) job.reference = *std::move(iref);
  static_cast<void>(rd_apid_prec(job.transfer));
  const Precision standard = creation_precision();
  job.precision = job.transfer.source.precision.value_or(standard);
  job.point_precision = job.transfer.point_source.precision.value_or(standard);
}

/// Creates a coverage in the precision given, leaving the library's default as it was.
std::optional<Rollback> create_in(std::string_view cover, Precision precision) {
  const Precision standard = creation_precision();
  set_creation_precision(precision);
  std::optional<Rollback> created = create_coverage(cover);
  set_creation_precision(standard);
  return created;
}

Status read_identification(ImportJob& job) {
  return status_of(rd_iden(job.transfer, job.cover).has_value());
}

Status read_cross_references(ImportJob& job) { return rd_catx(job.transfer); }

/// The transfer-wide modules, as tables of the coverage.
Status read_global_modules(ImportJob& job) {
  const GlobalReaders readers{
      .import_attributes = [&](std::string_view module) -> Result<bool> {
        bool existed = false;
        if (imp_attr_primary(job, job.cover, FeatureClass::table, "", module, existed) !=
            Status::ok) {
          return Status::failed;
        }
        return existed;
      },
      .makes_features =
          [&](const ModuleEntry& composite) { return makes_features(job.transfer, composite); },
      .import_dlg3_header =
          [&](const ModuleEntry& composite) { return imp_dlg3_ahdr(job, composite); }};
  const MasterDictionary master =
      job.skip_dictionary ? MasterDictionary::ignored : MasterDictionary::honoured;
  return status_of(imp_masterdd(job.transfer, {job.cover, job.point_cover}, master, readers) ==
                   GlobalImportStatus::ok);
}

/// Without registration points, the tics go to the corners once the extent is known.
Status corner_tics(ImportJob& job) {
  if (find_catd_mod(job.transfer, "NP").entry != nullptr) return Status::ok;
  return imp_bnd_as_tic(job);
}

/// The PRF file of the polygons' summaries, as the topology would have written it.
void write_summaries(std::string_view cover, std::span<const PolygonSummary> summaries) {
  Owned<PolygonSummaryChannel> file = PRFCRE<PolygonSummary>(cover);
  if (!file) FATAL("CANNOT CREATE PRF FILE (RECINI)");
  for (const PolygonSummary& summary : summaries) {
    if (FeatureFile<PolygonSummary>::write(*file, summary.polygon, summary) != Status::ok) {
      FATAL("Cannot write DABL file (RECREP)");
    }
  }
  if (file.close() != Status::ok) ERROR("Cannot write the polygon files (RECEND)");
}

Status build_topology(ImportJob& job) {
  if (job.transfer.verbose) INFORM(" Creating polygon topology...");
  if (!job.polygon_topology) {
    polygons::covpalC(job.cover);
    return Status::ok;
  }
  polygons::Pit gathered = *std::move(job.polygon_topology);
  job.polygon_topology.reset();
  job.polygon_summaries = polygons::COVPAL(job.cover, std::move(gathered));
  return Status::ok;
}

/// Summaries that no reader has taken stand in the PRF file, as the topology leaves them.
void keep_summaries(ImportJob& job) {
  if (!job.polygon_summaries) return;
  write_summaries(job.cover, *job.polygon_summaries);
  job.polygon_summaries.reset();
}

Status area_joins(ImportJob& job) {
  imp_joins(job, job.cover, Filling::area);
  return Status::ok;
}

/// Keeps the relates made on the way, as the library's file and as the table COVER.RELX.
Status save_relates(std::string_view cover, RelateList& relates) {
  if (relates.empty()) return Status::ok;
  if (relsavC(relate_file_of(cover)) != Status::ok) {
    NONFTL(" Can not save the relates in %1%.", relate_file_of(cover));
    return Status::failed;
  }
  return relates.f173_relxsav(cover);
}

/// The readers, in an order that lets each find what it builds on.
Status read_area_coverage(ImportJob& job) {
  reliniC();
  job.transfer.relates.relx_clear();
  const Status read =
      in_turn(job, read_identification, rd_aidf, read_cross_references, read_global_modules,
              imp_prj, rd_spdm, imp_tic, imp_arcs, corner_tics, imp_polab, build_topology, imp_nat,
              imp_pat, imp_txt, imp_regions, area_joins);
  keep_summaries(job);
  if (read != Status::ok) return Status::failed;
  return save_relates(job.cover, job.transfer.relates);
}

Status read_point_coverage(ImportJob& job) {
  const LocatedModule points = find_catd_mod(job.transfer, "NE");
  if (!points) {
    INFORM(" NE module not in transfer, point coverage not created. ");
    return Status::failed;
  }
  if (job.transfer.verbose) INFORM("\n Creating POINT coverage <%1%>...", job.point_cover);
  if (CEXIST(job.point_cover)) {
    NONFTL(" Coverage %1% already exist.", job.point_cover);
    return Status::failed;
  }
  std::optional<Rollback> created = create_in(job.point_cover, job.point_precision);
  if (!created) {
    NONFTL(" Error Creating Point Coverage <%1%>.", job.point_cover);
    return Status::failed;
  }
  reliniC();
  job.transfer.relates.relx_clear();
  const bool made = prjcpyC(job.cover, job.point_cover) == Status::ok &&
                    imp_bnd_copy(job.cover, job.point_cover) == Status::ok &&
                    ticcpyC(job.cover, job.point_cover) == Status::ok &&
                    imp_pntlab(job) == Status::ok;
  if (made) imp_joins(job, job.point_cover, Filling::point);
  if (!made || save_relates(job.point_cover, job.transfer.relates) != Status::ok) {
    if (job.transfer.verbose) created->commit();
    imp_totals(job);
    ERROR(" Unable to create point coverage  %1% ", job.point_cover);
  }
  created->commit();
  return Status::ok;
}

Status run_import(const ImportRequest& request) {
  ImportJob job;
  job.cover = resolved(request.cover);
  job.point_cover = resolved(request.point_cover);
  job.skip_dictionary = request.skip_dictionary;
  job.transfer.verbose = request.verbose;

  if (check_names(job) != Status::ok) return Status::failed;
  if (CREIFT(job.cover) != Status::ok) {
    INFORM(" Can not import coverage. ");
    return Status::failed;
  }
  if (open_layer(job, request) != Status::ok) return Status::failed;
  imp_precision(job);
  std::optional<Rollback> created = create_in(job.cover, job.precision);
  if (!created) {
    NONFTL(" Error Creating Arc Coverage <%1%>.", job.cover);
    return Status::failed;
  }
  if (request.verbose) {
    INFORM(" Creating ARC coverage <%1%>...%2%", job.cover,
           job.precision == Precision::double_ ? "..." : " ");
    // A verbose import that fails leaves what it made, for its steps to be looked at.
    created->commit();
    if (keep_staged_on_failure() != Status::ok && is_staging()) {
      NONFTL(" A failed import can not leave what it made.");
    }
  }
  if (read_area_coverage(job) != Status::ok) {
    ERROR(" Unable to create arc coverage  %1% ", job.cover);
  }
  // The area coverage stands even when the point coverage fails.
  created->commit();
  const bool points_made = job.point_cover.empty() || read_point_coverage(job) == Status::ok;

  // Our own transfers count their entity points also when no coverage is made of them.
  const ModuleEntry* points = find_mod_type(job.transfer, "NE");
  if (job.transfer.is_own() && !job.point_count && points != nullptr) {
    job.point_count = points->record_count;
  }
  imp_totals(job);
  if (f123_force_close() != Status::ok || !points_made) return Status::failed;
  if (request.verbose) INFORM("\n End sdtsimport. ");
  return Status::ok;
}

}  // namespace

void imp_totals(const ImportJob& job) {
  const auto counts = std::to_array<std::pair<const std::optional<std::int64_t>*, const char*>>(
      {{&job.node_count, "   Nodes:    %1,-6%"},
       {&job.arc_count, "   Arcs:     %1,-6%"},
       {&job.polygon_count, "   Polygons: %1,-6%"},
       {&job.point_count, "   Point:    %1,-6%"}});
  std::int64_t total = 0;
  for (const auto& [count, text] : counts)
    total += count->value_or(0);
  INFORM(" Total Features: %1,-6%", total);
  for (const auto& [count, text] : counts) {
    if (*count) INFORM(text, **count);
  }
}

Status sdts_import(const ImportRequest& request) {
  return timed_action(request.verbose, [&] { return run_import(request); });
}

}  // namespace zor::sdts
