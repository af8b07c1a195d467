#include "display/channels/points/point_table.h"

#include <cmath>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/properties.h"

namespace zor::channels {
namespace {

/// How far a degenerate extent is widened on each side: 5 % of its minimum, at least 1.
double widening(double minimum) {
  const double d = minimum * 0.05;
  return d > 1.0 ? d : 1.0;
}

/// The grid position along one axis, from 1: below or at the minimum, or with fewer than 2
/// cells, the first; at or beyond the maximum, the last but one; the last but one also caps the
/// others.
std::int32_t grid_index(double v, double minimum, double maximum, double cell, std::int32_t cells) {
  if (v <= minimum || cells < 2) return 1;
  if (v >= maximum) return cells - 1;
  const auto index = static_cast<std::int32_t>((v - minimum) / cell) + 1;
  return index < cells - 1 ? index : cells - 1;
}

}  // namespace

PointTable PointTable::over_coverage(std::string_view cover, std::int32_t number_base) {
  return PointTable(BNDGET(cover).value_or(Box{-1, -1, 1, 1}), number_base);
}

PointTable::PointTable(Box bounds, std::int32_t number_base)
    : bounds_(bounds), number_base_(number_base), heads_(max_cells, 0) {
  double width = bounds_.xmax - bounds_.xmin;
  double height = bounds_.ymax - bounds_.ymin;
  if (width == 0) {
    width = widening(bounds_.xmin);
    bounds_.xmin -= width;
    bounds_.xmax += width;
  }
  if (height == 0) {
    height = widening(bounds_.ymin);
    bounds_.ymin -= height;
    bounds_.ymax += height;
  }
  double cell = std::sqrt(width * height / max_cells);
  if (cell > width) {
    bounds_.xmin -= height / max_cells;
    bounds_.xmax += height / max_cells;
  }
  if (cell > height) {
    bounds_.ymin -= width / max_cells;
    bounds_.ymax += width / max_cells;
  }
  width = bounds_.xmax - bounds_.xmin;
  height = bounds_.ymax - bounds_.ymin;
  cell = std::sqrt(width * height / max_cells);
  columns_ = std::max(1, static_cast<std::int32_t>(width / cell));
  rows_ = std::max(1, static_cast<std::int32_t>(height / cell));
  if ((columns_ + 1) * rows_ <= max_cells) ++columns_;
  if (columns_ * rows_ + 1 <= max_cells) ++rows_;
  cell_width_ = cell;
  cell_height_ = cell;
}

PointTable::Cell PointTable::cell_of(Point point) const {
  const auto column = grid_index(point.x, bounds_.xmin, bounds_.xmax, cell_width_, columns_);
  const auto row = grid_index(point.y, bounds_.ymin, bounds_.ymax, cell_height_, rows_);
  const auto cell = columns_ * (row - 1) + column;
  if (cell < 1 || cell > max_cells) {
    MESRTN("PCTXYC");
    FATAL("Bad cell number");
  }
  return {cell, column, row};
}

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
      search_.chain = heads_[columns_ * (search_.row - 1) + search_.column - 1];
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
