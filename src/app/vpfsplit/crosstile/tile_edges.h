// What one coverage has at the boundary of one tile. The tile's edge table is read once; the edges
// that end on the boundary are kept, sorted by the border or the corner that they end on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/vpfsplit/crosstile/bounding_edges.h"
#include "app/vpfsplit/crosstile/nal.h"
#include "app/vpfsplit/crosstile/tile_reference.h"
#include "app/vpfsplit/crosstile/tile_table.h"
#include "app/vpfsplit/primitives/records.h"
#include "app/vpfsplit/tables/rows.h"

namespace zor::vpf {

class TileEdges {
 public:
  /// Null, after a NONFTL, when the table does not open or has a damaged row. `boundary` must
  /// outlive the result.
  [[nodiscard]] static std::unique_ptr<TileEdges> read(const std::string& path, std::int32_t tile,
                                                       const TileBoundary& boundary, int digits);

  TileEdges(const Table& table, std::int32_t tile, const TileBoundary& boundary, int digits);

  [[nodiscard]] TileTable& table() { return table_; }

  /// Takes the edges with an end on the tile reference edge `border`. Those that run along the
  /// boundary go into `along`; the ends of the others into `nal`, unless they are at a corner.
  void find_edge_intersections(std::int32_t border, Nal& nal, BoundingEdgeList& along);

  /// Puts the ends at `corner` into `nal`, but not those of edges that run along the boundary.
  void find_node_intersections(Point corner, Nal& nal);

  /// Gives back what only `find_edge_intersections(border, ...)` needs, once it has been called: the
  /// edges that no corner and no other border has, once they are half of those kept.
  void forget_border(std::int32_t border);
  /// The same for every border, once the tile has been matched along all: the edges that end at no
  /// corner.
  void forget_borders();

 private:
  /// An edge with an end on the boundary; its points are in `points_`. A table holds fewer than
  /// 2^32 points and rows.
  struct KeptEdge {
    static constexpr auto not_along = std::numeric_limits<std::uint32_t>::max();

    std::int32_t row;
    std::uint32_t first_point;
    std::uint32_t point_count;
    /// In `faces_`, for an edge that runs along the boundary.
    std::uint32_t faces = not_along;
    Point rounded_start;
    Point rounded_end;

    [[nodiscard]] bool along_boundary() const { return faces != not_along; }
  };

  /// Read only for an edge along the boundary.
  struct Faces {
    std::int32_t left;
    std::int32_t right;
  };

  struct Touch {
    std::uint32_t edge;  ///< In `edges_`.
    EdgeEnds ends;
  };

  struct Border {
    const RoundedLine* line;
    /// No segment of the line holds a point outside it.
    Extent reach;
    std::vector<Touch> touches;
  };

  Status read_rows(Table& table);
  enum class Moving { always, where_it_halves };
  /// Keeps only the edges that a border or a corner has, moving them into room of their own.
  void keep_touching(Moving moving);
  void keep_if_touching(std::int32_t row, const RoundedEdge& points, const RowLayout& fields,
                        const EdgeColumns& columns);
  [[nodiscard]] RoundedEdge points_of(const KeptEdge& edge) const;
  void add_bounding_edge(const KeptEdge& edge, const RoundedLine& border, BoundingEdgeList& along);

  TileTable table_;
  const TileBoundary& boundary_;
  int digits_;
  std::vector<KeptEdge> edges_;
  std::vector<Point> points_;
  std::vector<Faces> faces_;
  std::unordered_map<std::int32_t, Border> borders_;                  ///< By tile reference edge.
  std::unordered_map<Point, std::vector<Touch>, PointHash> corners_;  ///< By rounded point.
};

}  // namespace zor::vpf
