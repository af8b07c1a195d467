// The node table of an arc channel: every arc end in a grid of at most 8736 cells over the
// coverage's extent, so that the arcs ending near a point are found by visiting a few cells.
// The table is held by its arc channel and lives as long as it does.
//
//   auto nodes = NCTCRE(cover);
//   NCTPUT(nodes, arc.points.front(), arc.from_node, arc.points.back(), arc.to_node, number);
//   for (const auto& end : NCTNOD(nodes, {{x, y}, tolerance, most}, alias, excluded)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "display/channels/points/cell_grid.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

class NodeTable;

/// An arc end found by a node search: the arc (under its last alias) and the node there.
struct ArcEnd {
  std::int32_t arc = 0;
  std::int32_t node = 0;
};

/// A node search: the ends within `distance` of `centre` (inclusive), at most `most` of them.
struct NodeSearch {
  Point centre;
  double distance = 0;
  std::int32_t most = 0;
};

/// The arc an arc now is, and whether an arc is left out of a search.
using ArcAlias = std::function<std::int32_t(std::int32_t arc)>;
using ArcExcluded = std::function<bool(std::int32_t arc)>;

/// Registers the two ends of `arc`, the nodes `first_node` at `first` and `second_node` at
/// `second`; a node below 1 is not kept. Each end becomes the head of its cell.
void NCTPUT(NodeTable& table, Point first, std::int32_t first_node, Point second,
            std::int32_t second_node, std::int32_t arc);

/// The ends of the search, cell by cell, row after row, within a cell the newest first; each
/// arc taken through `alias` and skipped when `excluded` says so.
[[nodiscard]] std::vector<ArcEnd> NCTNOD(const NodeTable& table, const NodeSearch& search,
                                         const ArcAlias& alias, const ArcExcluded& excluded);
/// The arcs of `NCTNOD`'s ends.
[[nodiscard]] std::vector<std::int32_t> NCTALT(const NodeTable& table, const NodeSearch& search,
                                               const ArcAlias& alias, const ArcExcluded& excluded);

class NodeTable {
 public:
  static constexpr std::int32_t max_cells = 8736;

  /// A grid over `bounds` widened by a fifth on each side (and by 1 where a side is shorter
  /// than 1).
  explicit NodeTable(Box bounds);
  NodeTable() : NodeTable(Box{-1, -1, 1, 1}) {}

  [[nodiscard]] CellGrid::Cell cell_of(Point point) const { return grid_.cell_of(point, "NCTPUT"); }
  [[nodiscard]] const CellGrid& grid() const { return grid_; }
  [[nodiscard]] std::size_t size() const { return ends_.size(); }

  friend void NCTPUT(NodeTable& table, Point first, std::int32_t first_node, Point second,
                     std::int32_t second_node, std::int32_t arc);
  friend std::vector<ArcEnd> NCTNOD(const NodeTable& table, const NodeSearch& search,
                                    const ArcAlias& alias, const ArcExcluded& excluded);

 private:
  struct Entry {
    Point point;
    std::int32_t node = 0;
    std::int32_t arc = 0;
    std::int32_t next = 0;  ///< the end put before it into the same cell, from 1
  };

  void put(Point point, std::int32_t node, std::int32_t arc);

  CellGrid grid_;
  std::vector<Entry> ends_;
  std::vector<std::int32_t> heads_;  ///< by cell from 1, at index cell - 1
};

/// A table over the coverage's bounds, or over (-1, -1) to (1, 1) when there is no coverage.
/// Nothing, with NONFTL naming the file, when its boundary cannot be read.
[[nodiscard]] std::optional<NodeTable> NCTCRE(std::string_view cover);

}  // namespace zor::channels
