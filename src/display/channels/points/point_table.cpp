#include "display/channels/points/point_table.h"

#include "platform/vkfeat/coverage/properties.h"

namespace zor::channels {
PointTable PointTable::over_coverage(std::string_view cover, std::int32_t number_base) {
  return PointTable(BNDGET(cover).value_or(Box{-1, -1, 1, 1}), number_base);
}

PointTable::PointTable(Box bounds, std::int32_t number_base)
    : grid_(CellGrid::fitted(widened_where_flat(bounds), max_cells)),
      number_base_(number_base),
      heads_(max_cells, 0) {}

PointTable::Cell PointTable::cell_of(Point point) const { return grid_.cell_of(point, "PCTXYC"); }

void PointTable::chain_in(Point point, std::int32_t count) {
  if (static_cast<std::size_t>(count) > points_.size()) points_.resize(count);
  auto& head = heads_[cell_of(point).cell - 1];
  points_[count - 1] = {point, head};
  head = count;
}

std::int32_t PointTable::add(Point point) {
  const auto count = static_cast<std::int32_t>(points_.size()) + 1;
  chain_in(point, count);
  return count + number_base_;
}

void PointTable::add_as(Point point, std::int32_t number) {
  const auto count = number - number_base_;
  if (count < 1) return;
  chain_in(point, count);
  points_.resize(count);
}

void PointTable::start(const Box& cells) {
  search_.first = cell_of({cells.xmin, cells.ymin});
  search_.last = cell_of({cells.xmax, cells.ymax});
  search_.column = search_.first.column - 1;
  search_.row = search_.first.row;
  search_.chain = 0;
}

void PointTable::start_box(const Box& box) {
  start(box);
  search_.mode = Mode::box;
  search_.box = box;
}

void PointTable::start_circle(Point centre, double distance) {
  start({centre.x - distance, centre.y - distance, centre.x + distance, centre.y + distance});
  search_.mode = Mode::circle;
  search_.centre = centre;
  search_.squared_radius = distance * distance;
}

bool PointTable::accepts(Point point) const {
  if (search_.mode == Mode::circle) {
    const double dx = search_.centre.x - point.x;
    const double dy = search_.centre.y - point.y;
    return dx * dx + dy * dy <= search_.squared_radius;
  }
  const auto& box = search_.box;
  return box.xmin <= point.x && point.x <= box.xmax && box.ymin <= point.y && point.y <= box.ymax;
}

std::optional<PointTable::Found> PointTable::next() {
  if (points_.empty() && number_base_ == 0) return std::nullopt;
  for (;;) {
    while (search_.chain < 1) {
      if (search_.row > search_.last.row) return std::nullopt;
      if (++search_.column > search_.last.column) {
        search_.column = search_.first.column;
        if (++search_.row > search_.last.row) return std::nullopt;
      }
      search_.chain = heads_[grid_.columns() * (search_.row - 1) + search_.column - 1];
    }
    const auto count = search_.chain;
    if (static_cast<std::size_t>(count) > points_.size()) {
      search_.chain = 0;
      continue;
    }
    const auto& entry = points_[count - 1];
    search_.chain = entry.next;
    if (accepts(entry.point)) return Found{entry.point, count + number_base_};
  }
}

}  // namespace zor::channels
