/*
 * Writes a point record for each node and, where there are attributes, a matching attribute record
 * under the same number. bld_node_arc_list comes first and decides whether the nodes are
 * renumbered; exp_no01 then takes its result and plans both modules. With a node attribute table,
 * the table's rows drive the export and name an arc that gives the place. Without one, the
 * node-arc table supplies the nodes, and renumbered nodes can keep their old number as their
 * attribute. The modules are catalogued only once all records are written.
 */
#include "app/sdtsbridge/export/node_module.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/conversion/attribute_maps.h"
#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::sdts {
namespace {

constexpr std::string_view attribute_module = "APNO";
constexpr WriteTexts node_texts{.routine = "exp_no01",
                                .close_failed = " %1%: NO error on end123file."};
constexpr WriteTexts attribute_texts{.routine = "exp_no01",
                                     .close_failed = " %1%: AP error on end123file."};
constexpr std::string_view corrupted = " exp_no01: Corrupted NAT, Unable to export coverage.";

ModulePlan plan_user_ids(ExportJob& job) {
  ConvMap map = cc_bld_labmap(layouts::apnp);
  // The last entry is the user ID subfield. It gets a label made from the coverage's name, and
  // define_attributes gives its single definition to that same last entry.
  map.entries.back().label.label = user_id_label(EFILE(job.cover));
  MESLIN("\n add user ID ");
  job.define_attributes(attribute_module, map, {&user_id_definition, 1});
  return {std::string(attribute_module), std::move(map), attribute_texts};
}

/// `node` is the node's number in the coverage, `number` its record's.
Status wr_no01_rec(OutputModule& module, const ExportJob& job, std::int32_t node,
                   std::int32_t number, Point point) {
  // The address is worked out before the record is begun, so a node that cannot be placed writes
  // nothing.
  const Result<Address> address = job.settings.address_of(point);
  if (!address) {
    report_unplaced(job.cover, CoverageFile::arcs, "node", node);
    return Status::failed;
  }
  // ATID repeats the record's own number, so the attribute record has to be written with the same
  // one. It is named here even when there are no attributes, because object_map has then left it
  // out of the map.
  return module.write(number, {"wr_no01_rec", " %1%: Error on wr123fld (loop)"}, [&](auto& record) {
    record.field("PNTS", module.name(), number, "NO")
        .addresses("SADR", *address)
        .field("ATID", attribute_module, number);
  });
}

/// `put_values` fills the field ATTP. Without a module there is nothing to write.
Status wr_apno_rec(OutputModule* module, std::int32_t number, const auto& put_values) {
  if (module == nullptr) return Status::ok;
  return module->write(number, {"wr_apno_rec", " %1%: Error on wr123fld (%2%) "},
                       [&](auto& record) {
                         put_values(record.field("ATPR", attribute_module, number).field("ATTP"));
                       });
}

/// Where the arc that the node table names for `node` meets it: the node-arc table knows when the
/// arcs agree at their nodes, and the arc itself tells otherwise. Nothing, after a message, for an
/// arc that is not there or does not meet the node.
std::optional<Point> place_of(const NodeArcTable& nodes, ArcChannel arcs, std::int32_t node,
                              std::int32_t arc_number) {
  // Agreement holds for the table as a whole, so one pair of arcs that differ sends every node to
  // the arc file. The walk through the node's arcs also proves that the named arc belongs here; if
  // it does not, the arc is read below and the mismatch reported.
  if (nodes.ends_agree() && nodes.meets(node, arc_number)) return nodes.PTNGET(node);
  Arc arc;
  if (ARCRDR(arcs, arc_number, arc) != FeatureRead::ok) {
    WARN(" Error reading record %1% from ARC file.", arc_number);
    return std::nullopt;
  }
  if (arc.from_node != node && arc.to_node != node) {
    WARN(corrupted);
    return std::nullopt;
  }
  // An arc that closes on this node gives its first point, the same end that the node-arc table
  // keeps.
  return arc.from_node == node ? arc.points.front() : arc.points.back();
}

Status write_tabled_nodes(ExportJob& job, ObjectModules& modules, FeatureTable& table,
                          const NodeArcTable& nodes) {
  const ItemDescriptor arc_item = table.item("ARC#");
  // The larger count is used so that neither side can run short unnoticed. With 12 nodes and 10
  // rows, reading row 11 fails; with 10 nodes and 12 rows, row 11 must still name an arc that
  // meets node 11.
  const std::int32_t last = std::max(nodes.highest_node(), record_count(table.handle()));
  for (std::int32_t node = 1; node <= last; ++node) {
    if (table.read_feature(node, corrupted, corrupted) != Status::ok) return Status::failed;
    const std::optional<Point> point =
        place_of(nodes, *job.arcs, node, table.row().integer(arc_item));
    if (!point) return Status::failed;
    const auto put_row = [&](auto& record) { record.items(table.row()); };
    // The node's number serves as the record number too, for bld_node_arc_list does not renumber
    // when there is an attribute table.
    if (wr_no01_rec(modules.objects(), job, node, node, *point) != Status::ok ||
        wr_apno_rec(modules.attributes(), node, put_row) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

Status write_bare_nodes(ExportJob& job, ObjectModules& modules, const NodeList& nodes) {
  for (std::int32_t node = 1; node <= nodes.table.highest_node(); ++node) {
    const std::int32_t number = nodes.numbers.of(node);
    // A renumbered node without arcs has number 0 and gets no record, so the records stay
    // consecutive.
    if (number == 0) continue;
    // The attribute is the number in the coverage, not the new one: if node 5 becomes record 3,
    // record 3 carries 5.
    const auto put_id = [&](auto& record) { record.put(node); };
    if (wr_no01_rec(modules.objects(), job, node, number, nodes.table.PTNGET(node)) != Status::ok ||
        wr_apno_rec(modules.attributes(), number, put_id) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

}  // namespace

Result<NodeList> bld_node_arc_list(ArcChannel arcs, std::string_view cover) {
  auto table = NodeArcTable::NATBLS(arcs, {}, PointOrder::by_record);
  if (!table) {
    INFORM(" Can not build extended node arc list. ");
    return Status::failed;
  }
  NodeNumbers numbers;
  // The highest number exceeds the count of nodes with arcs exactly when some number is unused. An
  // attribute table refers to nodes by number, so its presence keeps them as they are.
  if (table->highest_node() > table->node_count() && !DABEAT(cover, FeatureClass::node)) {
    std::int32_t count = 0;
    // The loop starts at 0 so that the list can be indexed by node number; node 0 has no arcs and
    // gets 0. If only nodes 1, 2 and 5 have arcs, the list is 0, 1, 2, 0, 0, 3.
    for (std::int32_t node = 0; node <= table->highest_node(); ++node) {
      numbers.renumbered.push_back(table->NDAGET(node) != 0 ? ++count : 0);
    }
  }
  return NodeList{*std::move(table), std::move(numbers)};
}

Status exp_no01(ExportJob& job, const NodeList& nodes) {
  auto opened = open_feature_table(job.cover, FeatureClass::node);
  // A coverage without a node attribute table passes this test with an empty optional; only a
  // table that is there but has no records fails.
  if (!opened) return Status::failed;
  std::optional<FeatureTable>& table = *opened;
  auto attributes =
      plan_attributes(job, table, FeatureClass::node, attribute_module, attribute_texts);
  // Renumbering happens only without an attribute table, so there is no plan from plan_attributes
  // to lose here.
  if (!nodes.numbers.renumbered.empty() && !class_ignored(job.control, FeatureClass::node)) {
    attributes = plan_user_ids(job);
  }

  const bool has_attributes = attributes.has_value();
  auto modules = ObjectModules::create(
      job, {std::string(node_module.name), object_map(layouts::point, has_attributes), node_texts},
      std::move(attributes));
  if (!modules) return Status::failed;
  announce("Node module(NO)", has_attributes);

  const Status written = table ? write_tabled_nodes(job, *modules, *table, nodes.table)
                               : write_bare_nodes(job, *modules, nodes);
  // Returning before finish keeps both modules out of the catalogue.
  if (written != Status::ok) return Status::failed;
  // Transfers have always counted one address here, however many nodes there are.
  return modules->finish({.address_count = 1});
}

}  // namespace zor::sdts
