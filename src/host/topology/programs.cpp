#include "host/topology/programs.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "host/topology/attribute_rows.h"
#include "host/topology/coverage_edit.h"
#include "host/topology/numbering.h"
#include "host/topology/polygon_build.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/topology/actions.h"

namespace zor::topology {
namespace {

void begin(std::string_view program) {
  MESIAM(program);
  ARGRCV();
}

template <class Action>
Action read_action(std::initializer_list<Action> known) {
  const std::int32_t code = ARGRIN();
  if (std::ranges::count(known, Action{code}) == 0) {
    ERROR("Invalid action code %1% (%2%)", code, MESWHO());
  }
  return Action{code};
}

void require_coverage(std::string_view cover) {
  if (!CEXIST(cover)) ERROR("Coverage %1% does not exist", cover);
}

void store_boundary(CoverageEdit& edit, std::string_view cover) {
  edit.will_change(CoverageFile::boundary);
  edit.will_change(FeatureClass::boundary);
  if (EXTCOV(cover) != Status::ok) ERROR("Unable to write the boundary of %1%.", cover);
}

/// Numbers the nodes, and refreshes the arc and node tables that exist and the one that is wanted.
void build_lines(std::string_view cover, std::optional<FeatureClass> wanted_table) {
  require_coverage(cover);
  Linework lines = Linework::read(cover);
  number_nodes(lines, cover);

  CoverageEdit edit(cover);
  edit.will_change(CoverageFile::arcs);
  lines.write(cover);
  const auto refresh = [&](FeatureClass table, const auto& refresh_table) {
    if (table != wanted_table && !DABEAT(cover, table)) return;
    edit.will_change(table);
    refresh_table(cover, lines);
  };
  refresh(FeatureClass::arc, [](std::string_view name, const Linework& linework) {
    refresh_arc_table(name, linework);
  });
  refresh(FeatureClass::node, refresh_node_table);
  if (wanted_table) store_boundary(edit, cover);
  edit.commit();
}

void write_point_summaries(std::string_view cover, const Labels& labels) {
  auto summaries = PRFCRE<PointSummary>(cover);
  const auto written = [&](const Numbered<Label>& numbered) {
    const auto& [number, label] = numbered;
    const PointSummary summary{label.point, number, label.user_id, number, label.polygon};
    return FeatureFile<PointSummary>::write(*summaries, number, summary) == Status::ok;
  };
  if (!summaries || !std::ranges::all_of(labels, written) || summaries.close() != Status::ok) {
    ERROR("Unable to write the PRF file of %1%.", cover);
  }
}

void build_points(std::string_view cover) {
  require_coverage(cover);
  if (!LABEXI(cover)) ERROR("Coverage %1% has no LAB file.", cover);
  const Labels labels = read_labels(cover);

  CoverageEdit edit(cover);
  edit.will_change(FeatureClass::point);
  AttributeRows rows(cover, FeatureClass::point);
  for (const auto& [number, label] : labels)
    rows.refresh(number, {0, 0, number}, label.user_id);
  rows.finish();
  edit.will_change(CoverageFile::summaries);
  write_point_summaries(cover, labels);
  store_boundary(edit, cover);
  edit.commit();
}

void build_annotation(std::string_view cover, std::string_view subclass) {
  require_coverage(cover);
  const auto notes = ANNOPN(cover, subclass);
  if (!notes) ERROR("Unable to open annotation subclass %1% of %2%.", subclass, cover);

  CoverageEdit edit(cover);
  edit.will_change(FeatureClass::annotation, subclass);
  AttributeRows rows(cover, FeatureClass::annotation, subclass);
  for (const auto& [number, note] : records(*notes))
    rows.refresh(number, {number}, note.id);
  rows.finish();
  edit.commit();
}

}  // namespace

void topomake() {
  begin("TOPOMAKE");
  read_action({build_polygons_action});
  const std::string cover = ARGRCH();
  static_cast<void>(ARGRCH());
  const std::string target = ARGRCH();
  ARGEND();
  require_coverage(cover);
  require_coverage(target);
  build_polygons(cover, target);
}

void nodefix() {
  begin("NODEFIX");
  const std::string cover = ARGRCH();
  const auto action =
      read_action({NodeAction::build, NodeAction::renumber, NodeAction::renumber_with_table});
  if (action != NodeAction::build) {
    static_cast<void>(ARGRCH());
    static_cast<void>(ARGRCH());
  }
  ARGEND();
  build_lines(cover,
              action == NodeAction::build ? std::optional(FeatureClass::node) : std::nullopt);
}

void joinfix() {
  begin("JOINFIX");
  const std::string cover = ARGRCH();
  read_action({LineAction::build, LineAction::rebuild});
  ARGEND();
  build_lines(cover, FeatureClass::arc);
}

void pntmake() {
  begin("PNTMAKE");
  const std::string cover = ARGRCH();
  read_action({build_points_action});
  ARGEND();
  build_points(cover);
}

void tabmake() {
  begin("TABMAKE");
  const std::string cover = ARGRCH();
  const std::string subclass = ARGRCH();
  ARGEND();
  build_annotation(cover, subclass);
}

void regioncheck() {
  begin("REGIONCHECK");
  ARGRRE();
  const std::string cover = ARGRCH();
  static_cast<void>(ARGRCH());
  read_action({check_regions_action});
  ARGEND();
  check_regions(cover);
}

}  // namespace zor::topology
