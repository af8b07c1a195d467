/*
 * Runs an export from the request to the finished transfer. sdts_export times run_export, which
 * checks the prefixes, resolves the coverage names, lets prepare fill an ExportJob and then has
 * write_transfer call the module writers one after another. The job is the shared state: it
 * carries the open arcs, the control statements, the dictionary, the settings and the list of
 * modules from step to step. Later steps read what earlier ones entered there, so the order of the
 * calls is part of the logic, and the first failure ends the run.
 */
#include "app/sdtsbridge/export/export.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/dictionary/readers.h"
#include "app/sdtsbridge/export/catalog_modules.h"
#include "app/sdtsbridge/export/composite_modules.h"
#include "app/sdtsbridge/export/coverage_modules.h"
#include "app/sdtsbridge/export/dictionary_modules.h"
#include "app/sdtsbridge/export/identification_module.h"
#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/export/node_module.h"
#include "app/sdtsbridge/export/point_modules.h"
#include "app/sdtsbridge/export/quality_modules.h"
#include "app/sdtsbridge/export/readme.h"
#include "app/sdtsbridge/export/reference_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/export/table_modules.h"
#include "app/sdtsbridge/export/topology_modules.h"
#include "app/sdtsbridge/transfer/files.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/relates.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// Runs the steps in order, up to the first that fails.
Status in_turn(ExportJob& job, const auto&... steps) {
  // The fold over && stops at the first step that does not return ok, so later steps may rely on
  // what earlier ones left in the job.
  return status_of(((steps(job) == Status::ok) && ...));
}

/// Makes a step of a writer that serves both the transfer and its master data dictionary.
template <Status (*write)(ExportJob&, Catalog), Catalog catalog>
Status of(ExportJob& job) {
  return write(job, catalog);
}

std::string resolved(std::string_view cover) {
  return is_blank(cover) ? "" : ANAME(cover, PathCode::dataset);
}

// The two prefixes are held to different rules. The transfer's must pass the check outright, while
// the master's is refused only when it is too long, so an empty one, which means no master, gets
// through.
bool prefixes_are_valid(const ExportRequest& request) {
  const auto check = [](std::string_view prefix, std::string_view kind) {
    return check_transfer_prefix(upper(prefix), kind, Reporting::on);
  };
  const PrefixStatus prefix = check(transfer_location(sub_env(request.transfer)).prefix, "TVP");
  if (prefix == PrefixStatus::empty) report_no_prefix(request.transfer);
  return prefix == PrefixStatus::ok &&
         check(request.master_prefix, "Master Data Dictionary") != PrefixStatus::too_long;
}

Status check_coverages(ExportJob& job) {
  // A coverage that is not there lacks everything; that is what to say of it.
  for (const std::string& cover : {job.cover, job.point_cover, job.attribute_cover}) {
    // An empty name means that the coverage was not asked for, so it is no error here.
    if (cover.empty() || CEXIST(cover)) continue;
    // Something other than a file under the name of its tics is damage, not absence.
    if (is_misplaced(cover, CoverageFile::double_tics) ||
        is_misplaced(cover, CoverageFile::single_tics)) {
      return Status::failed;
    }
    WARN(" Coverage %1% does not exist.", cover);
    return Status::failed;
  }
  if (is_misplaced(job.cover, CoverageFile::polygons) ||
      is_misplaced(job.cover, CoverageFile::arcs)) {
    return Status::failed;
  }
  if (!PALEXI(job.cover)) {
    WARN(" Polygon topology is required in coverage %1% ", job.cover);
    return Status::failed;
  }
  // The channel stays open in the job, because write_objects reads the arcs from it and closes it.
  job.arcs = ARCOPN(job.cover);
  const Owned<ArcChannel>& arcs = job.arcs;
  // A channel that did not open has two meanings: the file is there but unreadable, or there is
  // none. Only the first is reported as damage; the second falls through to the message that arcs
  // are required, as does a file with no arcs.
  if (!arcs && ARCEXI(job.cover)) {
    INFORM(" Unable to open ARC file.");
    report_unreadable(job.cover, CoverageFile::arcs);
    return Status::failed;
  }
  if (!arcs || ARCREC(*arcs) == 0) {
    WARN(" Arc file is required in coverage %1% ", job.cover);
    return Status::failed;
  }
  if (mexistC(ANAME(job.cover, PathCode::edit_masks))) {
    INFORM(" MSK file exist. Can not export coverage. ");
    INFORM("     Coverage must be clean.");
    return Status::failed;
  }
  return Status::ok;
}

// The authority and the source for the product are set before the coverage's own definitions are
// read.
Status begin_dictionary(ExportJob& job) {
  job.dictionary.set_authority(Scope::product, {"VELK", "The maker of ZADIDOZO"});
  job.dictionary.set_srcdefinition(Scope::product, "ZADIDOZO Data Management");
  return rd_dabl_dddf(job.dictionary, job.cover, job.transfer.verbose);
}

// Relates that cannot be read cost a warning and not the export, which is why this returns
// nothing.
void read_relates(ExportJob& job) {
  for (const std::string& cover : {job.cover, job.point_cover}) {
    if (!job.transfer.relates.f173_relxrd(cover)) {
      WARN(" Can not read the relates in %1%; they are left out.", relate_file_of(cover));
    }
  }
}

// Each part needs the ones before it. The control file is read before its statements go to the
// dictionary, and prepare_transfer settles whether there is a master before rd_master_version
// looks for its file. That version may itself come from a control statement. The coverages are
// checked before prepare_transfer is called.
Status prepare(ExportJob& job, const ExportRequest& request) {
  if (in_turn(job, rd_iden_dabl, begin_dictionary, check_coverages) != Status::ok) {
    return Status::failed;
  }
  job.control = read_control_file(request.control_file, request.verbose);
  job.dictionary.apply_global_statements(job.control);

  const PrepareStatus prepared =
      prepare_transfer(job.transfer, request.transfer, request.master_prefix);
  // Having no master is a normal outcome; any other status but ok ends the export.
  if (prepared != PrepareStatus::ok && prepared != PrepareStatus::no_master) return Status::failed;
  if (job.transfer.master && rd_master_version(job) != Status::ok) return Status::failed;
  read_relates(job);

  Result<Settings> settings = conv_ctrl_globals(request, job.control);
  if (!settings) return Status::failed;
  job.settings = *std::move(settings);
  return Status::ok;
}

Status write_objects(ExportJob& job) {
  // The list is built once from the arcs and serves two writers: the nodes are written from it,
  // and the lines take their node numbers from it.
  const Result<NodeList> nodes = bld_node_arc_list(*job.arcs, job.cover);
  if (!nodes) return Status::failed;
  const auto write_nodes = [&](ExportJob&) { return exp_no01(job, *nodes); };
  // No writer reads the arcs after the lines.
  const auto write_lines = [&](ExportJob&) {
    return status_of(exp_le01(job, nodes->numbers) == Status::ok && job.arcs.close() == Status::ok);
  };
  return in_turn(job, write_nodes, exp_ne01, exp_np01, write_lines, exp_pc01, exp_na01, exp_ff);
}

Status write_other_tables(ExportJob& job) {
  return status_of(scan_attr_secondary(job, job.cover) == Status::ok &&
                   scan_attr_secondary(job, job.attribute_cover) == Status::ok);
}

Status write_catalog(ExportJob& job) {
  Transfer& transfer = job.transfer;
  // The cross references must be filled from the relates before exp_catx writes them.
  transfer.relates.relx_to_catx(transfer.cross_references);
  if (exp_catx(job) != Status::ok) return Status::failed;
  // The catalog modules are entered before any of them is written, so that they appear in the
  // order that all three are written from.
  for (const std::string_view module : {"CATD", "CATS", "STAT"}) {
    if (add_cat_entry(transfer, Catalog::transfer, module, module) != Status::ok)
      return Status::failed;
  }
  // The order holds pointers to the entries and not copies, so it is made only after the last
  // entry has been added.
  const std::vector<const ModuleEntry*> order = transfer.modules.order_mod_list();
  return status_of(exp_catd(job, Catalog::transfer, order) == Status::ok &&
                   exp_cats(job, order) == Status::ok && exp_stat(job, order) == Status::ok);
}

// Without a master this succeeds and does nothing. The directory is entered before the order is
// made, so that it lists itself. The dictionary writers have to run first, for they enter MDEF and
// MDOM in the master's list.
Status write_master(ExportJob& job) {
  constexpr Catalog master = Catalog::master;
  if (!job.transfer.master) return Status::ok;
  if (in_turn(job, of<exp_readme, master>, of<exp_iden, master>, of<exp_dq, master>) !=
          Status::ok ||
      add_cat_entry(job.transfer, master, "CATD", "MDIR") != Status::ok) {
    return Status::failed;
  }
  return exp_catd(job, master, job.transfer.master_modules.order_mod_list());
}

/// The order matters: attribute modules are catalogued and their labels defined as they come.
Status write_transfer(ExportJob& job) {
  constexpr Catalog own = Catalog::transfer;
  // The objects come before the identification, which looks through the module list for composites
  // to fill in its conformance field. The item definitions follow the last attribute tables, and
  // the dictionary modules follow the item definitions. The catalog comes after the modules it
  // lists.
  return in_turn(job, of<exp_readme, own>, exp_xref, exp_iref, exp_spdm, write_objects,
                 of<exp_iden, own>, write_other_tables, exp_itmdef, of<exp_dq, own>, exp_dddf,
                 exp_ddsh, exp_ddom, write_catalog, write_master);
}

// The request is taken by value because its coverage names are replaced by the resolved ones,
// which prepare then sees too.
Status run_export(ExportRequest request) {
  if (!prefixes_are_valid(request)) return Status::failed;
  ExportJob job;
  job.cover = request.cover = resolved(request.cover);
  job.point_cover = request.point_cover = resolved(request.point_cover);
  job.attribute_cover = request.attribute_cover = resolved(request.attribute_cover);
  job.transfer.verbose = request.verbose;

  if (prepare(job, request) != Status::ok || write_transfer(job) != Status::ok)
    return Status::failed;
  // The commit comes last, since every earlier return stands for a failed export, of which no
  // files are to remain.
  job.transfer.created.commit();
  return Status::ok;
}

}  // namespace

Status sdts_export(const ExportRequest& request) {
  return timed_action(request.verbose, [&] { return run_export(request); });
}

}  // namespace zor::sdts
