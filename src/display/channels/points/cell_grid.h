// The grid of square cells that the point and node tables lay over a coverage's extent: as near
// to a given number of cells as whole columns and rows allow, with a spare column and row.
//
//   const auto grid = CellGrid::fitted(widened_bounds, 8736);
//   const auto cell = grid.cell_of({x, y}, "NCTPUT");   // cell 1 .. columns * rows
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

/// Whether every coordinate of `points` is a number. A feature read with one that is not lies
/// nowhere: it has no box and no cell, and its file is damaged.
[[nodiscard]] inline bool finite_points(std::span<const Point> points) {
  return std::ranges::all_of(
      points, [](const Point& point) { return std::isfinite(point.x) && std::isfinite(point.y); });
}

/// `bounds` with a side of no length widened on each side by 5 % of its minimum, at least 1, as
/// the point and box tables take an extent.
[[nodiscard]] constexpr Box widened_where_flat(Box bounds) {
  const auto widening = [](double minimum) { return minimum * 0.05 > 1.0 ? minimum * 0.05 : 1.0; };
  if (bounds.xmax - bounds.xmin == 0) {
    const auto d = widening(bounds.xmin);
    bounds.xmin -= d;
    bounds.xmax += d;
  }
  if (bounds.ymax - bounds.ymin == 0) {
    const auto d = widening(bounds.ymin);
    bounds.ymin -= d;
    bounds.ymax += d;
  }
  return bounds;
}

/// The stored boundary of `cover`, over which a point or node table is laid; (-1, -1) to (1, 1)
/// where there is no such coverage. Nothing, with NONFTL naming the file, when the coverage's
/// boundary file cannot be read.
[[nodiscard]] std::optional<Box> table_bounds(std::string_view cover);

class CellGrid {
 public:
  struct Cell {
    std::int32_t cell = 0;  ///< columns * (row - 1) + column
    std::int32_t column = 0;
    std::int32_t row = 0;
  };

  /// A grid of about `cells` square cells over `bounds`, which must have a width and a height.
  /// A side narrower than one cell is first moved outward, so that every column and row has
  /// room.
  [[nodiscard]] static CellGrid fitted(Box bounds, std::int32_t cells);

  /// The cell of a position. Positions outside the extent fall in its border cells; the last
  /// column and row take only what lies at or beyond the maximum, and a grid of one column or
  /// row puts everything in it. FATAL "Bad cell number", with `routine` named, past the grid.
  [[nodiscard]] Cell cell_of(Point point, std::string_view routine) const;

  [[nodiscard]] const Box& bounds() const { return bounds_; }
  [[nodiscard]] double cell_size() const { return cell_; }
  [[nodiscard]] std::int32_t columns() const { return columns_; }
  [[nodiscard]] std::int32_t rows() const { return rows_; }
  [[nodiscard]] std::int32_t cells() const { return cells_; }

 private:
  Box bounds_{-1, -1, 1, 1};
  double cell_ = 1;
  std::int32_t columns_ = 1;
  std::int32_t rows_ = 1;
  std::int32_t cells_ = 1;
};

}  // namespace zor::channels
