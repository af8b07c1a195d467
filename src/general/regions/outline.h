// The outline of a set of polygons: their arcs without those that lie between two of them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "general/polygons/measures.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::regions {

/// Polygons that hang together by shared arcs, or several such sets taken as one.
struct Outline {
  std::vector<std::int32_t> polygons;
  std::vector<PolygonArc> arcs;  ///< the outer ring first; no adjacent polygons
  polygons::Measures measures;

  /// Takes in another set, whose rings follow after a separator.
  void append(const Outline& other);
};

/// The connected parts of `members`, in the order of their first polygons. Dangling arcs are left
/// out. A polygon or an arc that cannot be read is FATAL.
[[nodiscard]] std::vector<Outline> RXAWT(PolygonChannel polygons, ArcChannel arcs,
                                         std::span<const std::int32_t> members);

}  // namespace zor::regions
