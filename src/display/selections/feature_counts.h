// How many features of a class a coverage holds, by the class's own file: what a selection's
// total must equal.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/result.h"

namespace zor::drawing::selections {

enum class CountFailure {
  none = 0,
  no_file,    ///< The feature file or attribute table cannot be opened or read.
  node_gap,   ///< Without a node table, an arc has a node number of 0.
  no_source,  ///< The class has no count of its own: tics, links, COGO points, tables.
};

/// Labels, arcs and polygons by their files' highest numbers; nodes by their table's rows, else
/// the highest node number of any arc; annotation of the subclass by its file; sections of the
/// route system; routes and regions by their attribute tables' rows.
[[nodiscard]] Result<std::int32_t, CountFailure> feature_count(std::string_view name,
                                                               std::int32_t selection_class,
                                                               std::string_view subclass);

}  // namespace zor::drawing::selections
