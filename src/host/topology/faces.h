// The faces into which arcs divide the plane, found in one sweep from west to east that also proves
// that the arcs meet only at their ends. The cost is n log n in the number of points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/topology/linework.h"
#include "support/result.h"

namespace zor::topology {

/// Faces count from 0, in the order in which the arcs mention them.
using Face = std::uint32_t;
inline constexpr Face outside = 0;

struct Faces {
  struct OfArc {
    Face left;
    Face right;
  };

  std::size_t count = 1;
  std::vector<OfArc> of_arcs;
  std::vector<Face> of_places;
};

/// Two arcs, or two stretches of one, have a point in common that is not an end of both.
struct Conflict {
  std::int32_t arc = 0;
  std::int32_t other_arc = 0;
  Point place;
};

/// The faces beside each arc and around each of `places`, or the first conflict from the west.
/// A place that lies on an arc gets one of the faces beside it.
[[nodiscard]] Result<Faces, Conflict> find_faces(const Linework& lines,
                                                 std::span<const Point> places);

}  // namespace zor::topology
