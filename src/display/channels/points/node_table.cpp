#include "display/channels/points/node_table.h"

#include "platform/vkfeat/coverage/properties.h"

namespace zor::channels {

NodeTable NodeTable::over_coverage(std::string_view cover) {
  return NodeTable(BNDGET(cover).value_or(Box{-1, -1, 1, 1}));
}

NodeTable::NodeTable(Box bounds) : heads_(max_cells, 0) {
  const double dx = (bounds.xmax - bounds.xmin) / 5;
  const double dy = (bounds.ymax - bounds.ymin) / 5;
  bounds = {bounds.xmin - dx, bounds.ymin - dy, bounds.xmax + dx, bounds.ymax + dy};
  if (bounds.xmax - bounds.xmin < 1.0) bounds.xmax += 1.0;
  if (bounds.ymax - bounds.ymin < 1.0) bounds.ymax += 1.0;
  grid_ = CellGrid::fitted(bounds, max_cells);
}

void NodeTable::put(Point point, std::int32_t node, std::int32_t arc) {
  if (node < 1) return;
  auto& head = heads_[cell_of(point).cell - 1];
  ends_.push_back({{point, node, arc}, head});
  head = static_cast<std::int32_t>(ends_.size());
}

std::vector<NodeTable::End> NodeTable::near(Point centre, double distance) const {
  std::vector<End> found;
  const auto first = cell_of({centre.x - distance, centre.y - distance});
  const auto last = cell_of({centre.x + distance, centre.y + distance});
  const double squared = distance * distance;
  for (auto row = first.row; row <= last.row; ++row) {
    for (auto column = first.column; column <= last.column; ++column) {
      for (auto key = heads_[grid_.columns() * (row - 1) + column - 1]; key > 0;) {
        const auto& entry = ends_[key - 1];
        const double x = centre.x - entry.end.point.x;
        const double y = centre.y - entry.end.point.y;
        if (x * x + y * y <= squared) found.push_back(entry.end);
        key = entry.next;
      }
    }
  }
  return found;
}

}  // namespace zor::channels
