// The action codes in the argument files of the topology programs.
#pragma once

#include <cstdint>

namespace zor {

inline constexpr std::int32_t build_polygons_action = 1;
inline constexpr std::int32_t check_regions_action = 1;
inline constexpr std::int32_t build_points_action = 2;

enum class LineAction : std::int32_t { build = 1, rebuild = 2 };

enum class NodeAction : std::int32_t {
  build = 3,  ///< also creates the node table
  renumber = 4,
  renumber_with_table = 5,
};

}  // namespace zor
