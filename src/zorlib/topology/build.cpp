/*
 * Builds or renumbers the topology of a coverage by running separate programs on it. A routine
 * first checks the coverage and the class, then lists the arguments, starting with ARGSND, and
 * runs the program, whose result decides whether anything more is done. Lines, points, nodes and
 * annotation are built in the coverage itself, while polygons and regions are built in a temporary
 * coverage that is then exchanged with the original. After a success the spatial indexes are
 * deleted, except for annotation, and the log entry is closed.
 */
#include "zorlib/topology/build.h"

#include <string>

#include "platform/vkbase/files.h"
#include "platform/vkbase/log.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/coverage/copies.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/interrupt.h"
#include "zorlib/arguments/sub_program.h"
#include "zorlib/topology/actions.h"
#include "zorlib/topology/carried_data.h"
#include "zorlib/topology/spatial_indexes.h"

namespace zor {
namespace {

using enum TopologyStatus;

// Reports and yields the status in one expression, so that a failed check is a single return
// statement. The values fill %1%, %2% and so on in their order.
template <class... Values>
TopologyStatus refuse(TopologyStatus status, std::string_view form, const Values&... values) {
  NONFTL(form, values...);
  return status;
}

// Any outcome but ok becomes program_failed, so callers cannot tell one program failure from
// another.
TopologyStatus run(std::string_view program) {
  return ARGEXE(program) == ProgramStatus::ok ? ok : program_failed;
}

// To be asked before a path is sent. It measures the same shortest spelling that `send_path` hands
// over, so a long path passes if its short form fits.
bool can_be_sent(std::string_view path) { return check_path_fits(shortest_spelling(path)); }

void send_path(std::string_view path) { ARGSCH(shortest_spelling(path)); }

// Takes the enumerations and the plain constants alike: NodeAction::build is sent as 3,
// build_points_action as 2. The path goes before the action.
template <class Action>
void send_job(std::string_view path, Action action) {
  ARGSND();
  send_path(path);
  ARGSIN(static_cast<std::int32_t>(action));
}

/// Removes a file that the build has made stale, if it is there.
void discard(std::string_view path, PathCode code) { static_cast<void>(VDELET(ANAME(path, code))); }

// The programs for lines, points and nodes store the new boundary themselves, as part of their
// edit.

TopologyStatus build_lines(std::string_view path) {
  INFORM(" Building lines...");
  // Looked up before the program runs, since the answer chooses the action: 2 (rebuild) when the
  // file of arc references is there, otherwise 1.
  const bool built_before = VEXIST(ANAME(path, PathCode::arc_references)) == Status::ok;
  send_job(path, built_before ? LineAction::rebuild : LineAction::build);
  return run("JOINFIX");
}

TopologyStatus build_points(std::string_view path) {
  INFORM(" Building points...");
  send_job(path, build_points_action);
  const TopologyStatus status = run("PNTMAKE");
  // Only a successful build gets this far, and a failed CNTDEL does not turn it into a failure.
  if (status == ok) static_cast<void>(CNTDEL(path));
  return status;
}

TopologyStatus build_nodes(std::string_view path) {
  INFORM(" Building nodes...");
  send_job(path, NodeAction::build);
  return run("NODEFIX");
}

// No action code is sent, only the path and the subclass. `TOPOMAKE` has already refused an empty
// subclass.
TopologyStatus build_annotation(std::string_view path, std::string_view subclass) {
  INFORM(" Building annotation...");
  ARGSND();
  send_path(path);
  ARGSCH(subclass);
  return run("TABMAKE");
}

/// A new coverage in the precision of `model`; the session's own setting stays.
std::optional<Rollback> create_like(std::string_view model, std::string_view name) {
  // The capture reads the precision before CMODEC changes it, and the restoring runs on every way
  // out, also when the coverage cannot be created. The two lines must keep this order.
  const Rollback restore([before = creation_precision()] { set_creation_precision(before); });
  CMODEC(model);
  return create_coverage(name);
}

// False means either that the check found fault or that the program failed; the caller reports
// bad_regions for both.
bool regions_hold(std::string_view path, std::string_view temporary) {
  INFORM(" Checking regions...");
  ARGSND();
  ARGSRE();
  send_path(path);
  send_path(temporary);
  ARGSIN(check_regions_action);
  return run("REGIONCHECK") == ok;
}

/// Copies all that a polygon build leaves as it is. What the coverage lacks is no failure.
bool carry_over(std::string_view from, std::string_view to) {
  // The loop variable has one type, so a function added to this list must have the same signature
  // as the others. The table copies return another status and have their own loop.
  for (const auto copy : {PRJCPY, TICCPY, ANNCPY, TATCPY, GRPCPY, TOLCPY, LNKCPY}) {
    if (copy(from, to) != Status::ok) return false;
  }
  for (const auto copy : {CPYADD, CPYTRN}) {
    const TableCopyStatus status = copy(from, to);
    if (status != TableCopyStatus::ok && status != TableCopyStatus::no_table) return false;
  }
  const std::string log = ANAME(from, PathCode::log);
  if (aexistC(log) && ACOPY(log, ANAME(to, PathCode::log)) != Status::ok) return false;
  return ASCOPY_HIST(from, to) == HistoryStatus::ok;
}

/// Puts the built coverage in the place of the original, or leaves the original where it is.
/// `built_guard` is released as soon as the temporary name may hold the only good copy.
TopologyStatus replace(std::string_view cover, const std::string& path, const std::string& built,
                       Rollback& built_guard) {
  // A signal between the exchange of the directories and the renaming of the tables would leave
  // the two out of step.
  const InterruptShield shield;
  // From here on `path` names the new coverage and `built` the original.
  if (exchange_directories(built, path) != Status::ok) {
    return refuse(cannot_rename, "Unable to rename %1% to %2%", built, cover);
  }
  if (rename_coverage_tables(built, path) != Status::ok) {
    NONFTL("Unable to rename %1% to %2%", built, cover);
    // The second exchange puts the original back, and the guard stays armed to remove the
    // temporary coverage. If that exchange fails too, the original exists only under the temporary
    // name, so the guard must be released.
    if (exchange_directories(built, path) == Status::ok) return cannot_rename;
    built_guard.commit();
    return refuse(cannot_rename, "The original coverage is now %1%", built);
  }
  // The guard must not act on the name any more: it now holds the original, whose deletion is
  // tried and reported below.
  built_guard.commit();
  if (DDELET(built) != Status::ok) {
    return refuse(cannot_delete, "Unable to delete original coverage %1%", built);
  }
  return ok;
}

TopologyStatus build_polygons(std::string_view cover, const std::string& path) {
  const std::string temporary = GENNAM(EDIR(path), " ");
  // The length is checked before anything is created. Until `replace` commits it, the guard in
  // `created` removes the temporary coverage on every early return.
  auto created = can_be_sent(temporary) ? create_like(path, temporary) : std::nullopt;
  if (!created) return refuse(cannot_start, "Unable to create temporary coverage %1%", temporary);
  // Regions are checked before the copying, so that bad ones cost no more than an empty coverage.
  if (REGEXI(path, "*") && !regions_hold(path, temporary)) return bad_regions;

  INFORM(" Building polygons...");
  if (!carry_over(path, temporary)) {
    return refuse(cannot_start, "Unable to copy %1% into temporary coverage %2%", cover, temporary);
  }
  // This program takes its action before the paths, so `send_job` does not fit. The order is 1,
  // the original, a blank text, the temporary coverage.
  ARGSND();
  ARGSIN(build_polygons_action);
  send_path(path);
  ARGSCH(" ");
  send_path(temporary);
  if (run("TOPOMAKE") != ok) return program_failed;

  // Once the built coverage is in place, what is left only tidies up: a signal must not make the
  // finished build look like a failure.
  const InterruptShield finishing;
  const TopologyStatus status = replace(cover, path, temporary, *created);
  if (status != ok) return status;
  if (IEXIST(ANAME(path, PathCode::aat)) == Status::ok) INFORM(" Re-building AAT...");
  discard(path, PathCode::arc_cross_references);
  discard(path, PathCode::label_cross_references);
  discard(path, PathCode::polygon_cross_references);
  return ok;
}

// Regions go through the polygon build, which checks them on its way. The default is met by
// classes that FC2COD knows but that cannot be built.
TopologyStatus build(std::string_view cover, const std::string& path, const ClassName& name) {
  switch (name.feature_class) {
    case FeatureClass::polygon:
    case FeatureClass::region: return build_polygons(cover, path);
    case FeatureClass::arc: return build_lines(path);
    case FeatureClass::point: return build_points(path);
    case FeatureClass::node: return build_nodes(path);
    case FeatureClass::annotation: return build_annotation(path, name.subclass);
    default: return refuse(bad_class, " Invalid coverage type.");
  }
}

}  // namespace

TopologyStatus NODEFIX(std::string_view cover, std::string_view text2, std::string_view text3) {
  const ClassState nodes = CFCEXI(cover, FeatureClass::node);
  if (nodes == ClassState::no_coverage) {
    return refuse(no_coverage, "Coverage %1% does not exist", cover);
  }
  if (nodes == ClassState::absent) {
    return refuse(cannot_start, "Coverage %1% has no ARC file.", cover);
  }
  const std::string path = ANAME(cover, PathCode::directory);
  if (!can_be_sent(path)) return program_failed;

  STALOG("NODEFIX");
  // A node class that is present sends 4; one in any state left after the checks above sends 5.
  send_job(path,
           nodes == ClassState::present ? NodeAction::renumber : NodeAction::renumber_with_table);
  ARGSCH(text2);
  ARGSCH(text3);
  if (run("NODEFIX") != ok) return program_failed;
  // The renumbering is already stored, so an index that cannot be deleted is reported by `BINDEL`
  // but does not change the result.
  static_cast<void>(BINDEL(path, IndexKind::all));
  ENDLOG(path, "NODEFIX");
  return ok;
}

// Must agree with the switch in `build` and with the subclass check in `TOPOMAKE`; a class added
// there has to be added here. Annotation without a subclass gives false.
bool is_buildable_class(std::string_view feature_class) {
  const auto name = FC2COD(feature_class);
  if (!name) return false;
  switch (name->feature_class) {
    case FeatureClass::polygon:
    case FeatureClass::region:
    case FeatureClass::arc:
    case FeatureClass::point:
    case FeatureClass::node: return true;
    case FeatureClass::annotation: return !name->subclass.empty();
    default: return false;
  }
}

TopologyStatus TOPOMAKE(std::string_view cover, std::string_view feature_class) {
  if (!CEXIST(cover)) return refuse(no_coverage, "Coverage %1% does not exist", cover);
  const std::string path = ANAME(cover, PathCode::dataset);
  const auto name = FC2COD(feature_class);
  if (!name) return refuse(bad_class, "Illegal feature class %1%", feature_class);
  // The comparison leans on the order of ClassState: present and whatever ranks above it count as
  // a polygon coverage.
  if (name->feature_class == FeatureClass::point &&
      CFCEXI(path, FeatureClass::polygon) >= ClassState::present) {
    return refuse(bad_class, "You can not run TOPOMAKE w/POINT on a polygon coverage. ");
  }
  if (name->feature_class == FeatureClass::annotation && name->subclass.empty()) {
    return refuse(bad_class, "Can only create attributes for subclassed annotation.");
  }
  if (!can_be_sent(path)) return program_failed;

  STALOG("TOPOMAKE");
  // Whatever needs the table directory reports it when that cannot be made.
  static_cast<void>(CREIFT(path));
  if (const TopologyStatus status = build(cover, path, *name); status != ok) return status;
  // The build is in place; what follows only tidies up, and a signal must not undo its success.
  const InterruptShield finishing;
  // Annotation keeps its edit masks and indexes; every other class loses them, because they
  // describe the features as they were before the build.
  if (name->feature_class != FeatureClass::annotation) {
    discard(path, PathCode::edit_masks);
    static_cast<void>(BINDEL(path, IndexKind::all));
  }
  ENDLOG(path, "TOPOMAKE");
  return ok;
}

}  // namespace zor
