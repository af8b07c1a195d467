// The point table of a channel: a bucket grid of at most 4368 cells over a coverage's extent that
// finds the points (tics, labels) inside a box or near a position without reading every feature.
//
//   auto points = PCTCRE(cover, 0);
//   PCTADD(points, {x, y});                     // number 1, then 2 ...
//   PCTPNT(points, {x, y}, 10);
//   while (const auto found = PCTNXT(points)) use(found->number);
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

  /// A grid over `bounds`; points are handed out as their count plus `number_base`.
  PointTable(Box bounds, std::int32_t number_base);
  PointTable() : PointTable(Box{-1, -1, 1, 1}, 0) {}

  using Cell = CellGrid::Cell;
  struct Found {
    Point point;
    std::int32_t number = 0;
  };

  [[nodiscard]] std::int32_t columns() const { return grid_.columns(); }
  [[nodiscard]] std::int32_t rows() const { return grid_.rows(); }

  friend std::int32_t PCTADD(PointTable& table, Point point);
  friend void PCTADR(PointTable& table, Point point, std::int32_t number);
  friend Cell PCTXYC(const PointTable& table, Point point);
  friend void PCTBOX(PointTable& table, const Box& box);
  friend void PCTPNT(PointTable& table, Point centre, double distance);
  friend std::optional<Found> PCTNXT(PointTable& table);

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
  /// Takes the point held under `count` out of its cell's chain, when it is in one.
  void unchain(std::int32_t count);
  void start(const Box& cells);
  [[nodiscard]] bool accepts(Point point) const;

  CellGrid grid_;
  std::int32_t number_base_ = 0;
  std::vector<Entry> points_;        ///< by count from 1, at index count - 1
  std::vector<std::int32_t> heads_;  ///< by cell from 1, at index cell - 1
  Search search_;
};

/// A table over the coverage's bounds, or over (-1, -1) to (1, 1) when there is no coverage; its
/// points are numbered from `number_base` + 1. Nothing, with NONFTL naming the file, when the
/// coverage's boundary cannot be read.
[[nodiscard]] std::optional<PointTable> PCTCRE(std::string_view cover, std::int32_t number_base);

/// Adds a point and answers its number.
std::int32_t PCTADD(PointTable& table, Point point);
/// Adds a point under a number of the caller's, which becomes the count of points when it lies
/// beyond them; a number held already has its point moved.
void PCTADR(PointTable& table, Point point, std::int32_t number);

/// The cell of a position. Positions outside the extent fall in its border cells; the last
/// column and row take only what lies at or beyond the maximum.
[[nodiscard]] PointTable::Cell PCTXYC(const PointTable& table, Point point);

/// Starts a search of the points inside `box`, or within `distance` of `centre` (inclusive).
void PCTBOX(PointTable& table, const Box& box);
void PCTPNT(PointTable& table, Point centre, double distance);
/// The next point of the search; none once it is exhausted.
[[nodiscard]] std::optional<PointTable::Found> PCTNXT(PointTable& table);

}  // namespace zor::channels
