// The bounding edge list: the edges of two tiles that run along their boundaries, paired by their
// rounded end points. The two of a pair are the tiles' copies of one edge, and each gets the face
// that the other has inside its tile.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "app/vpfsplit/crosstile/rounding.h"
#include "app/vpfsplit/crosstile/tile_table.h"

namespace zor::vpf {

/// The side of a boundary edge on which its tile lies.
enum class InsideFace { left = 0, right = 1 };

struct BoundingEdge {
  TileEdge edge;
  std::int32_t face;
  InsideFace side;
  /// How closely the edge follows the tile reference edge being matched; 0 is not at all. A
  /// boundary made of just two edges has both between the same points, and this tells them apart.
  int closeness;
};

class BoundingEdgeList {
 public:
  explicit BoundingEdgeList(int digits) : digits_(digits) {}

  /// Enters an edge under its two end points, in either order. Only an edge of another tile
  /// completes a pair; of several of one tile the closest is kept, and a tie is reported.
  void bounding_edge_list_add(Point first, Point last, const BoundingEdge& edge);

  /// Gives both edges of every pair their references, where their tables have face columns.
  void write_crosstile_faces() const;

  /// Prints the list on standard output.
  void bounding_edge_list_dump() const;

 private:
  /// x and y of the smaller end point, then of the other.
  using Key = std::array<double, 4>;

  struct Entry {
    BoundingEdge first;
    std::optional<BoundingEdge> second;
  };

  int digits_;
  std::map<Key, Entry> entries_;
};

}  // namespace zor::vpf
