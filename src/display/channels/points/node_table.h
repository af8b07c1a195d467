// The node table of an arc channel: every arc end in a grid of at most 8736 cells over the
// coverage's extent, so that the arcs ending near a point are found by visiting a few cells.
//
//   auto nodes = NodeTable::over_coverage(cover);
//   nodes.put(arc.points.front(), arc.from_node, number);
//   nodes.put(arc.points.back(), arc.to_node, number);
//   for (const auto& end : nodes.near({x, y}, tolerance)) use(end.arc, end.node);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "display/channels/points/cell_grid.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

class NodeTable {
 public:
  static constexpr std::int32_t max_cells = 8736;

  /// Over the coverage's bounds widened by a fifth on each side (and by 1 where a side is
  /// shorter than 1), or over (-1, -1) to (1, 1) so widened when it has none.
  [[nodiscard]] static NodeTable over_coverage(std::string_view cover);
  explicit NodeTable(Box bounds);
  NodeTable() : NodeTable(Box{-1, -1, 1, 1}) {}

  /// Registers the end of `arc` at `point` that is node `node`; a node below 1 is not kept.
  void put(Point point, std::int32_t node, std::int32_t arc);

  struct End {
    Point point;
    std::int32_t node = 0;
    std::int32_t arc = 0;
  };
  /// The ends within `distance` of `centre` (inclusive), cell by cell, row after row, and within
  /// a cell the newest first.
  [[nodiscard]] std::vector<End> near(Point centre, double distance) const;

  [[nodiscard]] CellGrid::Cell cell_of(Point point) const { return grid_.cell_of(point, "NCTPUT"); }
  [[nodiscard]] const CellGrid& grid() const { return grid_; }
  [[nodiscard]] std::size_t size() const { return ends_.size(); }

 private:
  struct Entry {
    End end;
    std::int32_t next = 0;  ///< the end put before it into the same cell, from 1
  };

  CellGrid grid_;
  std::vector<Entry> ends_;
  std::vector<std::int32_t> heads_;  ///< by cell from 1, at index cell - 1
};

}  // namespace zor::channels
