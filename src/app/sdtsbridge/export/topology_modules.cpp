/*
 * Exports a coverage's arcs and polygons as topology modules, each with an optional attribute
 * module. Both entry points hand a TopologyClass, an open feature channel and a record writer to
 * the write_features template, which walks the features and their attribute table in step; they
 * then finish the modules that it returns. The arc side also counts addresses as it writes and
 * passes the total on at the end. A failed open, read or write ends the export with
 * Status::failed.
 */
#include "app/sdtsbridge/export/topology_modules.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/sdtsbridge/export/object_modules.h"
#include "app/sdtsbridge/export/settings.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

/// What sets the export of arcs apart from that of polygons, apart from the objects' records.
struct TopologyClass {
  FeatureClass feature_class;
  ModuleRef module;
  // A reference in a constexpr object has to bind to an object of static storage, which
  // layouts::line and layouts::polygon supply.
  const ModuleLayout& layout;
  std::string_view attribute_module;
  std::string_view title;
  WriteTexts texts;
  // The first of these messages goes to open_feature_table, the other two to read_feature for each
  // feature.
  std::string_view table_empty;
  std::string_view table_short;
  std::string_view table_mismatch;
};

constexpr TopologyClass chains{FeatureClass::arc,
                               line_module,
                               layouts::line,
                               "APLE",
                               "Line module(LE)",
                               {"exp_le01", " Line module already exist: %1% "},
                               " Empty AAT, not exported",
                               " AAT run out record before ARC file.",
                               " Record mismatch between AAT and ARC file."};

constexpr TopologyClass polygons{FeatureClass::polygon,
                                 polygon_module,
                                 layouts::polygon,
                                 "APPC",
                                 "GT-Polygon module(PC)",
                                 {"exp_pc01", " Poly module already exist: %1% "},
                                 " Empty DABL file, not exported",
                                 " PAT run out record before PAL file.",
                                 " Record mismatch between PAT and PAL file."};

/// Writes every feature through `write_object`, and its attributes. The modules are yet to be
/// finished.
template <class Feature>
Result<ObjectModules> write_features(ExportJob& job, const TopologyClass& kind,
                                     FeatureChannel<Feature> features, const auto& write_object) {
  auto opened = open_feature_table(job.cover, kind.feature_class, kind.table_empty);
  if (!opened) return Status::failed;
  // A reference into `opened`, so the reset below also clears the state that the loop tests.
  std::optional<FeatureTable>& table = *opened;
  auto attributes = plan_attributes(job, table, kind.feature_class, kind.attribute_module,
                                    {kind.texts.routine, " Attribute module already exist: %1% "});
  // Without planned attributes the table is dropped before object_map is called. From here on
  // table.has_value() decides the object map, the announcement and the attribute records together;
  // a table left set without an attribute module would make the loop dereference attributes that
  // are not there.
  if (!attributes) table.reset();
  auto modules = ObjectModules::create(
      job, {std::string(kind.module.name), object_map(kind.layout, table.has_value()), kind.texts},
      std::move(attributes));
  if (!modules) return Status::failed;
  announce(kind.title, table.has_value());

  for (const auto& [number, feature] : records(features)) {
    // The object's record and its attribute record go out under the same number, so ATID can name
    // the attribute record without a lookup.
    if (write_object(modules->objects(), number, feature) != Status::ok) return Status::failed;
    if (!table) continue;
    // The order matters: wr_ap_rec writes the row that read_feature has just fetched, and is not
    // reached when the fetch fails.
    if (table->read_feature(number, kind.table_short, kind.table_mismatch) != Status::ok ||
        wr_ap_rec(*modules->attributes(), number, table->row()) != Status::ok) {
      return Status::failed;
    }
  }
  return modules;
}

Status wr_le01_rec(OutputModule& module, std::int32_t number, const Arc& arc,
                   const NodeNumbers& nodes, std::span<const std::int32_t> addresses) {
  return module.write(number, {"wr_le01_rec"}, [&](auto& record) {
    record.field("LINE", line_module.name, number, "LE")
        .field("ATID", chains.attribute_module, number)
        .field("PIDL", polygon_module.name, arc.left_polygon)
        .field("PIDR", polygon_module.name, arc.right_polygon)
        .field("SNID", node_module.name, nodes.of(arc.from_node))
        .field("ENID", node_module.name, nodes.of(arc.to_node))
        .addresses("SADR", addresses);
  });
}

// The outline is not used, since the record holds only the number, its type and the attribute
// reference; the parameter is there because write_features passes the feature to `write_object`.
Status wr_pc01_rec(OutputModule& module, std::int32_t number, const Polygon& /*outline*/) {
  return module.write(number, {"wr_pc01_rec", " %1%: Error on wr123fld (loop)"}, [&](auto& record) {
    record.field("POLY", polygon_module.name, number, number == universe_polygon ? "PW" : "PC")
        .field("ATID", polygons.attribute_module, number);
  });
}

}  // namespace

Status exp_le01(ExportJob& job, const NodeNumbers& nodes) {
  std::int64_t address_count = 0;
  std::vector<std::int32_t> addresses;
  const auto write_arc = [&](OutputModule& module, std::int32_t number, const Arc& arc) {
    // Arcs of 2 and 5 points bring the count to 7. The total is complete only when write_features
    // has returned, so it is read no earlier than finish.
    address_count += std::ssize(arc.points);
    if (job.settings.encode(arc.points, addresses) != Status::ok) {
      report_unplaced(job.cover, CoverageFile::arcs, "arc", number);
      return Status::failed;
    }
    return wr_le01_rec(module, number, arc, nodes, addresses);
  };
  auto modules = write_features(job, chains, *job.arcs, write_arc);
  // The two modules listed are those that the chain records refer to: polygons in PIDL and PIDR,
  // nodes in SNID and ENID.
  return modules ? modules->finish({address_count, {polygon_module, node_module}}) : Status::failed;
}

Status exp_pc01(ExportJob& job) {
  const auto outlines = PALOPN(job.cover);
  if (!outlines) {
    INFORM(" Unable to open PAL file.");
    report_unreadable(job.cover, CoverageFile::polygons);
    return Status::failed;
  }
  // Tested before a module is created, so a coverage without polygons succeeds and leaves no
  // polygon module.
  if (PALREC(*outlines) == 0) {
    INFORM(" Empty polygon file in coverage.");
    return Status::ok;
  }
  auto modules = write_features(job, polygons, *outlines, wr_pc01_rec);
  // Polygon records hold no addresses and refer to no other object module, so there is nothing to
  // pass.
  return modules ? modules->finish({}) : Status::failed;
}

}  // namespace zor::sdts
