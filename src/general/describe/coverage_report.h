// What &DESCRIBE and `zorexec describe` tell about a coverage: its counts, attribute sizes,
// spatial indexes, subclasses, tolerances, boundary, edit masks and topology. One description is
// kept for the process, from which the macro language answers the DSC$ variables.
//
//   if (RPTCOV(name, Printing::on) != DescribeStatus::ok) ...
//   const auto arcs = RPTINT(CoverageCount::arcs);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::describe {

enum class Printing { off = 0, on = 1 };

enum class DescribeStatus { ok = 0, failed = -1, stopped = 1 };

/// Gathers the description of `name` and keeps it; with printing also writes the report, paged.
/// A coverage that is not there leaves the kept description as it was.
[[nodiscard]] DescribeStatus RPTCOV(std::string_view name, Printing printing);

/// The whole numbers, by their traditional codes. 17 and 18 are not used.
enum class CoverageCount {
  arcs = 1,
  nodes = 2,
  segments = 3,
  polygons = 4,
  tics = 5,
  labels = 6,
  annotations = 7,
  polygon_bytes = 8,
  arc_bytes = 9,
  point_bytes = 10,
  edited = 11,
  links = 12,
  polygon_topology = 13,
  fuzzy_verified = 14,
  dangle_verified = 15,
  precision = 16,  ///< 1 single, 2 double
  route_systems = 19,
  node_bytes = 20,
  point_index = 21,
  arc_index = 22,
  polygon_index = 23,
  annotation_index = 24,
  annotation_subclasses = 25,
  region_subclasses = 26,
  polygon_state = 27,  ///< 0 none, 1 preliminary or edited, 2 with topology
};

enum class CoverageReal { fuzzy = 1, dangle, xmin, ymin, xmax, ymax };

enum class CoverageText { name = 1, path = 2 };

/// The lists, aligned by subclass and separated by commas.
enum class CoverageList {
  route_names = 1,
  routes,
  sections,
  annotation_names,
  annotation_counts,
  region_names,
  region_counts,
  region_bytes,
  region_topology,
  annotation_indexes,
  region_indexes,
};

/// A code outside these enumerations ends the program.
[[nodiscard]] std::int32_t RPTINT(CoverageCount code);
[[nodiscard]] double RPTDBL(CoverageReal code);
[[nodiscard]] std::string RPTCHR(CoverageText code);
[[nodiscard]] std::string RPTCH2(CoverageList code);

/// Whether a coverage has been described in this process.
[[nodiscard]] bool RPTSET();

/// The records in which the description travels in the macro environment. The lists, the region
/// count, the polygon state and the set flag stay behind.
void send_coverage_description();
void receive_coverage_description();

}  // namespace zor::describe
