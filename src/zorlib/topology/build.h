// Builds the topology of a coverage by running the topology programs on it. Both routines report
// their failures (NONFTL) and never stop the program.
#pragma once

#include <string_view>

namespace zor {

enum class [[nodiscard]] TopologyStatus {
  ok = 0,
  no_coverage = -1,
  /// `NODEFIX`: there are no arcs. `TOPOMAKE`: the temporary coverage cannot be made or filled.
  cannot_start = -2,
  cannot_delete = -3,  ///< the original, which the built coverage has replaced
  cannot_rename = -4,
  bad_class = -5,
  bad_regions = -6,
  program_failed = -10,
};

/// Gives arc ends that coincide one node number, in the arcs and their tables. The two texts are
/// handed to the program as they are.
TopologyStatus NODEFIX(std::string_view cover, std::string_view text2 = " ",
                       std::string_view text3 = " ");

/// Builds one feature class and its attribute table: "POLY", "LINE", "POINT", "NODE",
/// "ANNO.subclass" or "REGION". Polygons are built in a temporary coverage, which takes the place
/// of the original only when it is complete. No channel or table of the coverage may be open.
TopologyStatus TOPOMAKE(std::string_view cover, std::string_view feature_class);

/// Whether `TOPOMAKE` builds a class of that name, whatever the coverage: one of poly, line,
/// point, node and region, or anno.SUBCLASS, in either letter case.
[[nodiscard]] bool is_buildable_class(std::string_view feature_class);

}  // namespace zor
