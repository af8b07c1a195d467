// The point table of a channel: a bucket grid of at most 4368 cells over a coverage's extent that
// finds the points (tics, labels) inside a box or near a position without reading every feature.
//
//   auto points = PointTable::over_coverage(cover, 0);
//   points.add({x, y});                         // number 1, then 2 ...
//   points.start_circle({x, y}, 10);
//   while (const auto found = points.next()) use(found->number);
//
// A search visits only the cells that its box, or the circle's bounding square, touches; it
// returns the points cell by cell, row after row, and within a cell the newest first.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "display/channels/points/cell_grid.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

class PointTable {
 public:
  static constexpr std::int32_t max_cells = 4368;

  /// A grid over the coverage's bounds, or over (-1, -1) to (1, 1) when it has none. Points are
  /// handed out as their count plus `number_base`.
  [[nodiscard]] static PointTable over_coverage(std::string_view cover, std::int32_t number_base);
  PointTable(Box bounds, std::int32_t number_base);
  PointTable() : PointTable(Box{-1, -1, 1, 1}, 0) {}

  /// Adds a point and answers its number.
  std::int32_t add(Point point);
  /// Adds a point under a number of the caller's, which becomes the count of points.
  void add_as(Point point, std::int32_t number);

  using Cell = CellGrid::Cell;
  /// The cell of a position. Positions outside the extent fall in its border cells; the last
  /// column and row take only what lies at or beyond the maximum.
  [[nodiscard]] Cell cell_of(Point point) const;

  void start_box(const Box& box);
  void start_circle(Point centre, double distance);

  struct Found {
    Point point;
    std::int32_t number = 0;
  };
  /// The next point of the search; none once it is exhausted.
  [[nodiscard]] std::optional<Found> next();

  [[nodiscard]] std::int32_t columns() const { return grid_.columns(); }
  [[nodiscard]] std::int32_t rows() const { return grid_.rows(); }

 private:
  struct Entry {
    Point point;
    std::int32_t next = 0;  ///< the point added before it to the same cell
  };
  enum class Mode { box, circle };
  struct Search {
    Mode mode = Mode::box;
    Box box{};
    Point centre{};
    double squared_radius = 0;
    Cell first{};
    Cell last{};
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t chain = 0;  ///< the next point of the current cell; 0: take the next cell's
  };

  void chain_in(Point point, std::int32_t count);
  void start(const Box& cells);
  [[nodiscard]] bool accepts(Point point) const;

  CellGrid grid_;
  std::int32_t number_base_ = 0;
  std::vector<Entry> points_;        ///< by count from 1, at index count - 1
  std::vector<std::int32_t> heads_;  ///< by cell from 1, at index cell - 1
  Search search_;
};

}  // namespace zor::channels
