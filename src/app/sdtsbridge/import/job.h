// All that one import knows, shared by its readers.
//
// A reader fails, after a message, whenever what it makes of its modules is not complete; a
// transfer that lacks its modules gives nothing to read, which is no failure. What the import
// creates is removed with the job unless it is committed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/spatial_reference.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "general/polygons/topology.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/precision.h"

namespace zor::sdts {

/// For each node, the smallest number of the arcs that begin or end there.
class NodeArcs {
 public:
  void reserve(std::size_t nodes) { arcs_.reserve(nodes + 1); }
  /// Nodes below 1 are not recorded.
  void node_arc_min(std::int64_t node, std::int32_t arc);
  /// 0 for a node that no arc touches.
  [[nodiscard]] std::int32_t of(std::int64_t node) const;

 private:
  std::vector<std::int32_t> arcs_;
};

/// What the scans of one object module found.
using ObjectModule = ObjectScan;

/// An attribute reference that outlives its record.
struct HeldReference {
  std::string module;
  std::int64_t record = 0;
};

struct ImportJob {
  /// The coverage's name in upper case: "PARCELS" for ".../parcels".
  [[nodiscard]] std::string cover_name() const;
  /// "PARCELS#" and "PARCELS-ID".
  [[nodiscard]] std::string number_item() const { return cover_name() + '#'; }
  [[nodiscard]] std::string id_item() const { return cover_name() + "-ID"; }

  /// The coordinates of a spatial address.
  [[nodiscard]] Point decode(Point address) const { return reference.decode(address); }
  /// Turns spatial addresses into coordinates, in place. False when one of them is no finite
  /// number once scaled: addresses that overflow the scale and origin of the internal spatial
  /// reference are damage, which would make features that no reader can take.
  [[nodiscard]] bool ground(std::span<Point> addresses) const;

  // Absolute; the second is empty when there is none.
  std::string cover;
  std::string point_cover;
  /// Neither an external master data dictionary nor the definitions and domains are read.
  bool skip_dictionary = false;

  Transfer transfer;
  ConvCtrl control;  ///< There is no control file on import; its rules are the defaults.
  InternalReference reference;
  Precision precision = Precision::double_;
  Precision point_precision = Precision::double_;

  NodeArcs node_arcs;
  // The scans of other producers' modules, for the readers that resolve references.
  ObjectModule lines;
  ObjectModule polygons;
  ObjectModule nodes;
  /// Of other producers' area points: the attribute references of the first point in each
  /// polygon, by the polygon's position in its module.
  std::map<std::int32_t, std::vector<HeldReference>> area_point_references;
  /// What the polygon files are made from, gathered while the arcs and the labels are written, so
  /// that the arcs need not be read back. Nothing where they are read back.
  std::optional<polygons::Pit> polygon_topology;
  /// The summaries of the polygons that the topology made of what was gathered, polygon n at
  /// n - 1, held while no PRF file holds them: the PAT takes them from here, and the file is
  /// written only where the coverage keeps it.
  std::optional<std::vector<PolygonSummary>> polygon_summaries;
  /// How many records the readers found, for the totals; nothing for a module not read.
  std::optional<std::int64_t> node_count, arc_count, polygon_count, point_count;
};

/// The subfields without which the readers cannot take the records of their modules.
namespace needs {

inline constexpr auto chains = std::to_array<NeededSubfield>(
    {{"LINE", "RCID"}, {"PIDL", "RCID"}, {"PIDR", "RCID"}, {"SNID", "RCID"}, {"ENID", "RCID"}});
inline constexpr auto points = std::to_array<NeededSubfield>({{"PNTS", "RCID"}});
inline constexpr auto area_points = std::to_array<NeededSubfield>({{"ARID", "RCID", true}});
inline constexpr auto polygons = std::to_array<NeededSubfield>({{"POLY", "RCID"}});
inline constexpr auto composites = std::to_array<NeededSubfield>({{"COMP", "RCID"}});
/// A section names its route by a reference of its own.
inline constexpr auto sections =
    std::to_array<NeededSubfield>({{"COMP", "RCID"}, {"CPID", "RCID", true}});

}  // namespace needs

/// Informs of the features that the import has made.
void imp_totals(const ImportJob& job);

/// Ids from a transfer become record numbers: they must lie in 1 to 2^31 - 1.
[[nodiscard]] bool is_record_number(std::int64_t id);

/// What the COMP/RCID of a composite's records become when they are record numbers.
struct CompositeIds {
  std::int64_t records = 0;  ///< In the module.
  /// Of the first record, from 1, whose id is none of 1 to `records`; 0 when there is none.
  std::int64_t stray_place = 0;
  std::int64_t stray_id = 0;
};

/// Reads a composite through and back to its first record, so that no id sizes a table before it
/// is known to lie among the records. Nothing when the module is damaged, which its reader reports.
[[nodiscard]] std::optional<CompositeIds> scan_composite_ids(InputModule& module);

}  // namespace zor::sdts
