// The two ways to make a tiling scheme: regular, and cut where a coverage's points are dense.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"
#include "zorlib/libraries/tiling_file.h"
#include "zorlib/libraries/tilings.h"

namespace zor {
namespace {

// The root has depth 0, so a cell at this depth has a node number of at most 2^21 - 1 = 2097151.
constexpr std::int32_t deepest_cut = 20;

// The text goes in as an argument, so a "%" in it is not read as a placeholder.
[[noreturn]] void refuse(std::string_view routine, std::string_view text) {
  MESRTN(routine);
  FATAL("%1%", text);
}

struct WeightedPoint {
  double x = 0;
  double y = 0;
  std::int64_t weight = 0;
};

/// A cell of the adaptive partition, with the points that fall in it.
struct Cell {
  Box box;
  // The root is 1, and the halves of node n are 2n and 2n + 1, so a number alone tells where its
  // cell lies.
  std::int32_t node = 1;
  std::int32_t depth = 0;
  // The axis of the next cut, 0 for x and 1 for y.
  std::int32_t axis = 0;
  bool may_merge = true;
  std::vector<WeightedPoint> points;

  [[nodiscard]] std::int64_t weight() const {
    std::int64_t sum = 0;
    for (const auto& point : points)
      sum += point.weight;
    return sum;
  }
  // A cell with a single point is never open, however heavy, because no cut could spread its
  // weight.
  [[nodiscard]] bool open(std::int64_t threshold) const {
    return points.size() >= 2 && weight() > threshold;
  }
};

struct Tolerance {
  double x;
  double y;
};

/// Folds every point into an earlier one that lies within the tolerances, nearest first, adding its
/// weight there. Done once in a cell and never again below it. True when one point is left.
bool merge_duplicates(Cell& cell, const Tolerance& tolerance) {
  if (!cell.may_merge) return false;
  // Cleared before the work, and copied into both halves at a cut, which is what keeps cells
  // further down from merging again.
  cell.may_merge = false;
  std::vector<WeightedPoint> kept;
  for (const auto& point : cell.points) {
    // The search runs from the point kept last, so "nearest" is by order and not by distance. With
    // a tolerance of 1 and points at x 0, 1.5 and 0.6, the third joins 1.5, though 0 is closer.
    const auto twin = std::find_if(kept.rbegin(), kept.rend(), [&](const WeightedPoint& earlier) {
      return std::abs(earlier.x - point.x) < tolerance.x &&
             std::abs(earlier.y - point.y) < tolerance.y;
    });
    if (twin != kept.rend()) {
      // The earlier point keeps its place and only gains weight, so merging never changes the sum
      // of the cell.
      twin->weight += point.weight;
    } else {
      kept.push_back(point);
    }
  }
  cell.points = std::move(kept);
  return cell.points.size() == 1;
}

/// Cuts `cell` in two along its axis; the cut cell keeps the upper half. Answers the lower half,
/// or nothing when the cut is undone because one side would hold a single merged point only.
std::optional<Cell> cut(Cell& cell, const Tolerance& tolerance) {
  // Kept whole so that the cut can be undone, and as the source of the points for the lower half.
  const Cell before = cell;
  const bool along_x = cell.axis == 0;
  const double middle =
      along_x ? (cell.box.xmin + cell.box.xmax) / 2 : (cell.box.ymin + cell.box.ymax) / 2;
  Cell lower = cell;
  // The upper half takes the even number: node 1 gives 2 above and 3 below. The search and the
  // tile boxes of a loaded tiling read node numbers the same way, so the two must change together.
  lower.node = 2 * cell.node + 1;
  cell.node = 2 * cell.node;
  (along_x ? lower.box.xmax : lower.box.ymax) = middle;
  (along_x ? cell.box.xmin : cell.box.ymin) = middle;
  for (Cell* half : {&cell, &lower}) {
    half->axis = 1 - before.axis;
    half->depth = before.depth + 1;
  }
  // A point exactly on the middle belongs to the upper half.
  const auto below = [&](const WeightedPoint& p) { return (along_x ? p.x : p.y) < middle; };
  lower.points.clear();
  std::ranges::copy_if(before.points, std::back_inserter(lower.points), below);
  std::erase_if(cell.points, below);
  // Merging is tried only when the other half is empty, that is, when the cut has separated
  // nothing. If more than one point is left, the cut stands, and the empty half becomes a tile of
  // its own so that no hole is left.
  const bool lone_lower = cell.points.empty() && merge_duplicates(lower, tolerance);
  const bool lone_upper = !lone_lower && lower.points.empty() && merge_duplicates(cell, tolerance);
  if (lone_lower || lone_upper) {
    auto survivors = lone_lower ? std::move(lower.points) : std::move(cell.points);
    cell = before;
    // The cell gets back its box, node and depth but keeps the merged point, which carries the
    // full weight.
    cell.points = std::move(survivors);
    cell.may_merge = false;
    return std::nullopt;
  }
  return lower;
}

/// The finished cells, each a tile, marked in `tiles`; the largest node number.
std::int32_t subdivide(Cell root, std::int64_t threshold, const Tolerance& tolerance,
                       Bitmap tiles) {
  // Ends up as the node count in the header, which no tile node may exceed.
  std::int32_t largest = 0;
  const auto finish = [&](const Cell& cell) {
    if (cell.node < 1) refuse("Tiling_Adaptive", MESSUB("Illegal node ID (%1%).", cell.node));
    static_cast<void>(BITSET(tiles, cell.node, true));
    largest = std::max(largest, cell.node);
  };
  // Used as a stack. The order in which cells finish does not matter, since tiles are numbered
  // later by their place in the bitmap.
  std::vector<Cell> open;
  if (root.open(threshold)) {
    open.push_back(std::move(root));
  } else {
    finish(root);
  }
  while (!open.empty()) {
    Cell cell = std::move(open.back());
    open.pop_back();
    // At the depth limit a cell becomes a tile even if its weight is still above the threshold;
    // otherwise points crowded closely together would go on being cut.
    if (cell.depth >= deepest_cut || cell.points.size() < 2) {
      finish(cell);
      continue;
    }
    auto lower = cut(cell, tolerance);
    if (!lower) {
      finish(cell);
      continue;
    }
    for (Cell* half : {&cell, &*lower}) {
      if (half->open(threshold)) {
        open.push_back(std::move(*half));
      } else {
        finish(*half);
      }
    }
  }
  return largest;
}

/// The label points with the integer part of `item` for each, from the attribute record of the
/// label's number.
struct PointsRead {
  TilingCode code = TilingCode::ok;
  std::vector<WeightedPoint> points;
};
PointsRead weighted_points(std::string_view cover, std::string_view item) {
  auto labels = LABOPN(cover);
  if (!labels) return {TilingCode::not_opened, {}};
  auto table = DABOAT(cover, FeatureClass::point);
  // A missing attribute table and a missing item give the same code.
  const auto descriptor = table ? DABEXI(*table, item) : std::nullopt;
  if (!descriptor) return {TilingCode::no_item, {}};
  PointsRead read;
  Record row = DABIBF(*table);
  Label label;
  std::int32_t number = 0;
  FeatureRead outcome = FeatureRead::ok;
  while ((outcome = FeatureFile<Label>::read_next(*labels, number, label)) == FeatureRead::ok) {
    if (DABGET(*table, number, row) != ReadStatus::ok) return {TilingCode::points_not_read, {}};
    const double value = row.number(*descriptor);
    // Checked before the conversion, which is undefined for values a 64-bit integer cannot hold.
    // The fraction is dropped towards zero: 2.9 counts as 2.
    if (!std::isfinite(value) || std::abs(value) > 1e15) return {TilingCode::points_not_read, {}};
    read.points.push_back({label.point.x, label.point.y, static_cast<std::int64_t>(value)});
  }
  // The loop stops at anything but a good read, and only the proper end of the labels makes the
  // set complete.
  if (outcome != FeatureRead::end) return {TilingCode::points_not_read, {}};
  return read;
}

}  // namespace

// Every tile lies at the same depth. For level 3 the leaves are nodes 8 to 15, which makes 8 tiles
// and a node count of 15. An extent of no width or height passes; only a maximum below its minimum
// is refused.
TilingCode Tiling_Default(std::string_view path, std::string_view location, const Box& extent,
                          std::int32_t level) {
  if (trim_right(location).empty()) refuse("Tiling_Default", "Blank location.");
  if (extent.ymax < extent.ymin || extent.xmax < extent.xmin) {
    refuse("Tiling_Default", "Empty Extent.");
  }
  if (level < 0 || level > most_tiling_level) refuse("Tiling_Default", "Illegal level.");
  const std::int32_t first_leaf = std::int32_t{1} << level;
  auto leaves = BITCRE();
  for (std::int32_t node = first_leaf; node < 2 * first_leaf; ++node)
    static_cast<void>(BITSET(*leaves, node, true));
  const TilingHeader header{extent, level, 2 * first_leaf - 1};
  return write_tiling_file(path, header, *leaves, first_leaf) == Status::ok
             ? TilingCode::ok
             : TilingCode::not_created;
}

TilingCode Tiling_Adaptive(std::string_view path, std::string_view location, std::string_view cover,
                           std::string_view item, std::int32_t threshold, const Box& extent) {
  auto read = weighted_points(cover, item);
  // The points are read before the location is checked, so an unreadable coverage returns its code
  // even when the location is blank.
  if (read.code != TilingCode::ok) return read.code;
  if (trim_right(location).empty()) refuse("Tiling_Adaptive", "Blank location.");
  const double width = extent.xmax - extent.xmin;
  const double height = extent.ymax - extent.ymin;
  // The first cut goes across the longer side, and across x when both are equal. `derive_cells`
  // works out the same axis from the extent on loading, as the file does not store it; a different
  // rule here would misplace every tile.
  Cell root{.box = extent, .axis = height > width ? 1 : 0, .points = std::move(read.points)};
  auto tiles = BITCRE();
  // Points closer than 1/1024 of the extent along both axes count as duplicates.
  const std::int32_t largest =
      subdivide(std::move(root), threshold, {width / 1024, height / 1024}, *tiles);
  // The level is the depth of the deepest tile: a largest node of 13 has 4 bits, hence level 3.
  const auto level =
      static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(largest))) - 1;
  const TilingHeader header{extent, level, largest};
  return write_tiling_file(path, header, *tiles, BITCNT(*tiles, largest)) == Status::ok
             ? TilingCode::ok
             : TilingCode::not_created;
}

}  // namespace zor
