// The state of the one line being inserted, shared by the line insertion and the gathering of its
// points: one line is inserted at a time in the whole program.
#pragma once

#include <cstdint>
#include <deque>

#include "tin/records/records.h"

namespace zor::tin {

/// The line type, a word the insertion does not read, and the line flags.
struct LineKindRecord {
  std::int32_t type = 0;
  std::int32_t unused = 0;
  std::int32_t flags = 0;
};

/// The bits of the line flags.
inline constexpr std::int32_t hard_line = 0x01;        ///< Clear: the soft kind.
inline constexpr std::int32_t surface_z = 0x02;        ///< New points take the surface's z.
inline constexpr std::int32_t start_z = 0x08;          ///< Nodes on the line take its start's z.
inline constexpr std::int32_t split_hull_hard = 0x10;  ///< Hull edges meeting a hard line.
inline constexpr std::int32_t split_hull_soft = 0x20;

/// What the gathering found: an existing node, a new point, or a new point on a hard edge.
inline constexpr std::int32_t new_point = 0;
inline constexpr std::int32_t new_point_on_hard_edge = -1;

struct LineState {
  LineKindRecord kind;
  PointRecord a;  ///< The start of the current stretch.
  std::int32_t current_node = 0;
  PointRecord b;  ///< The end of the line.
  std::int32_t end_node = 0;
  double dx = 0;
  double dy = 0;
  double dz = 0;  ///< The no-data z when either end has none.
  PointRecord s;  ///< The end of the segment walked.
  PointRecord previous_end;
  std::int32_t target_node = 0;
  PointRecord g;  ///< The gathered point.
  std::int32_t found_node = 0;
  double t = 0;  ///< The line parameter of the point placed by a crossing.
  bool hard_crossing = false;
  std::deque<EdgeCursor> line_edges;  ///< Edges made by swaps that no longer cross the line.
};

[[nodiscard]] LineState& line_state();

}  // namespace zor::tin
