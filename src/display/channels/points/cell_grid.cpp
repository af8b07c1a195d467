#include "display/channels/points/cell_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/layout/precision.h"

namespace zor::channels {
namespace {

/// The grid position along one axis, from 1: below or at the minimum, not a number, or with fewer
/// than 2 cells, the first; at or beyond the maximum, the last but one; the last but one also caps
/// the others, but never below the first.
std::int32_t grid_index(double v, double minimum, double maximum, double cell, std::int32_t cells) {
  if (!(v > minimum) || cells < 2) return 1;
  const auto last_used = std::max(1, cells - 1);
  if (v >= maximum) return last_used;
  const auto index = static_cast<std::int32_t>((v - minimum) / cell) + 1;
  return std::min(index, last_used);
}

}  // namespace

std::optional<Box> table_bounds(std::string_view cover) {
  if (const auto bounds = BNDGET(cover)) return bounds;
  if (!CTYPE(cover)) return Box{-1, -1, 1, 1};
  NONFTL("%1% of coverage %2% cannot be read.", EFILE(coverage_file(cover, CoverageFile::boundary)),
         EFILE(cover));
  return std::nullopt;
}

CellGrid CellGrid::fitted(Box bounds, std::int32_t cells) {
  CellGrid grid;
  grid.cells_ = cells;
  double width = bounds.xmax - bounds.xmin;
  double height = bounds.ymax - bounds.ymin;
  double cell = std::sqrt(width * height / cells);
  if (cell > width) {
    bounds.xmin -= height / cells;
    bounds.xmax += height / cells;
  }
  if (cell > height) {
    bounds.ymin -= width / cells;
    bounds.ymax += width / cells;
  }
  width = bounds.xmax - bounds.xmin;
  height = bounds.ymax - bounds.ymin;
  cell = std::sqrt(width * height / cells);
  grid.columns_ = std::max(1, static_cast<std::int32_t>(width / cell));
  grid.rows_ = std::max(1, static_cast<std::int32_t>(height / cell));
  if ((grid.columns_ + 1) * grid.rows_ <= cells) ++grid.columns_;
  if (grid.columns_ * grid.rows_ + 1 <= cells) ++grid.rows_;
  grid.bounds_ = bounds;
  grid.cell_ = cell;
  return grid;
}

CellGrid::Cell CellGrid::cell_of(Point point, std::string_view routine) const {
  const auto column = grid_index(point.x, bounds_.xmin, bounds_.xmax, cell_, columns_);
  const auto row = grid_index(point.y, bounds_.ymin, bounds_.ymax, cell_, rows_);
  const auto cell = columns_ * (row - 1) + column;
  if (cell < 1 || cell > cells_) {
    MESRTN(routine);
    FATAL("Bad cell number");
  }
  return {cell, column, row};
}

}  // namespace zor::channels
