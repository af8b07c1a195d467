/*
 * Files arc ends by grid cell and finds those near a point by walking the chains of a few cells.
 * The links are positions in one vector, counted from 1 with 0 as the end, so they stay valid when
 * the vector grows. Storing and searching share one cell mapping, which puts outlying positions in
 * border cells, so ends outside the grid can still be found.
 */
#include "display/channels/points/node_table.h"

namespace zor::channels {

std::optional<NodeTable> NCTCRE(std::string_view cover) {
  const auto bounds = table_bounds(cover);
  if (!bounds) return std::nullopt;
  return NodeTable(*bounds);
}

NodeTable::NodeTable(Box bounds) : heads_(max_cells, 0) {
  const double dx = (bounds.xmax - bounds.xmin) / 5;
  const double dy = (bounds.ymax - bounds.ymin) / 5;
  bounds = {bounds.xmin - dx, bounds.ymin - dy, bounds.xmax + dx, bounds.ymax + dy};
  // A flat side is still flat after adding a fifth of nothing, and CellGrid::fitted needs a width
  // and a height. Just the maximum moves: 0 to 0.5 becomes -0.1 to 0.6, then -0.1 to 1.6.
  if (bounds.xmax - bounds.xmin < 1.0) bounds.xmax += 1.0;
  if (bounds.ymax - bounds.ymin < 1.0) bounds.ymax += 1.0;
  grid_ = CellGrid::fitted(bounds, max_cells);
}

void NodeTable::put(Point point, std::int32_t node, std::int32_t arc) {
  if (node < 1) return;
  // heads_ has max_cells entries whatever the grid's shape, and cell_of stops with FATAL above
  // that number, so the index stays inside.
  auto& head = heads_[cell_of(point).cell - 1];
  // The old head becomes the new entry's link before it is overwritten below.
  ends_.push_back({point, node, arc, head});
  head = static_cast<std::int32_t>(ends_.size());
}

void NCTPUT(NodeTable& table, Point first, std::int32_t first_node, Point second,
            std::int32_t second_node, std::int32_t arc) {
  table.put(first, first_node, arc);
  table.put(second, second_node, arc);
}

std::vector<ArcEnd> NCTNOD(const NodeTable& table, const NodeSearch& search, const ArcAlias& alias,
                           const ArcExcluded& excluded) {
  std::vector<ArcEnd> found;
  if (search.most < 1) return found;
  const auto [x, y] = search.centre;
  const auto first = table.cell_of({x - search.distance, y - search.distance});
  const auto last = table.cell_of({x + search.distance, y + search.distance});
  const double squared = search.distance * search.distance;
  const auto columns = table.grid_.columns();
  for (auto row = first.row; row <= last.row; ++row) {
    for (auto column = first.column; column <= last.column; ++column) {
      for (auto key = table.heads_[columns * (row - 1) + column - 1]; key > 0;) {
        const auto& entry = table.ends_[key - 1];
        // Moved on before the tests, since each `continue` below would otherwise repeat the same
        // entry.
        key = entry.next;
        const auto arc = alias(entry.arc);
        // The exclusion is asked about the alias, not about the arc number stored.
        if (excluded(arc)) continue;
        const double dx = x - entry.point.x;
        const double dy = y - entry.point.y;
        if (dx * dx + dy * dy > squared) continue;
        found.push_back({arc, entry.node});
        if (std::ssize(found) >= search.most) return found;
      }
    }
  }
  return found;
}

std::vector<std::int32_t> NCTALT(const NodeTable& table, const NodeSearch& search,
                                 const ArcAlias& alias, const ArcExcluded& excluded) {
  std::vector<std::int32_t> arcs;
  // An arc with both ends in range is listed twice, as duplicates are kept.
  for (const auto& end : NCTNOD(table, search, alias, excluded))
    arcs.push_back(end.arc);
  return arcs;
}

}  // namespace zor::channels
