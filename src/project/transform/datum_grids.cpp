/*
 * Shifts points between datums by bilinear interpolation in grids read from a family's two files.
 * shift opens the family at its first use, finds the first area around the point, locates the cell
 * on both axes, reads the four corner nodes and blends them. unshift has no formula of its own: it
 * calls shift repeatedly until the result lands on the wanted point. The areas are parsed once
 * into areas_, while the nodes stay as raw bytes in nodes_ and are decoded for each point.
 */
#include "project/transform/datum_grids.h"

#include <algorithm>
#include <cmath>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::project {
namespace {

constexpr std::size_t area_name_width = 16;
// Two big-endian floats, the west shift and then the north shift.
constexpr std::size_t node_size = 8;
constexpr double seconds_per_degree = 3600;
constexpr double hair = 1e-10;  // Degrees.

std::optional<std::string> read_data_file(std::string_view family, std::string_view extension) {
  const auto path = resolve_path(EEXTND(ANAME(family, PathCode::data), extension));
  return path ? read_whole_file(*path) : std::nullopt;
}

/// Between the values at the south-west, north-west, north-east and south-east corners.
double DTUINT(double sw, double nw, double ne, double se, double east, double north) {
  // Bilinear: east and north are fractions of the cell. Corners sw 0, nw 2, ne 6 and se 4 give 0 +
  // 0.25 * 0 + 0.5 * 2 + 0.5 * 4 = 3 in the middle, their mean.
  return sw + east * north * (sw + ne - nw - se) + north * (nw - sw) + east * (se - sw);
}

/// The step that takes a value on either end of a range a hair inside it; 0 for any other value.
double inward(double value, double low, double high) {
  if (std::abs(value - low) <= hair) return hair;
  return std::abs(value - high) <= hair ? -hair : 0;
}

bool touches(double value, double low, double high) {
  return value >= low - hair && value <= high + hair;
}

}  // namespace

/// Loads the nodes and gives the records of the areas.
std::optional<std::string> DatumGrid::DTUOPN() {
  auto areas = read_data_file(name_, "def");
  if (!areas) {
    INFORM("DTUOPN: DEF-file open error (%1%).", name_);
    return std::nullopt;
  }
  auto nodes = read_data_file(name_, "dat");
  if (!nodes) {
    INFORM("DTUOPN: DAT-file open error (%1%).", name_);
    return std::nullopt;
  }
  // Stored once both files have been read, so a missing file leaves nodes_ as it was.
  nodes_ = *std::move(nodes);
  return areas;
}

bool DatumGrid::DTUDEF(std::string_view records) {
  ByteReader reader(records, std::endian::big);
  while (reader.remaining() > 0) {
    reader.skip(area_name_width);
    const auto first_node = reader.read<std::int32_t>();
    // Braces make the four reads run from left to right, in file order; as arguments in
    // parentheses their order would be unspecified.
    const Box bounds{reader.read<float>(), reader.read<float>(), reader.read<float>(),
                     reader.read<float>()};
    const auto columns = reader.read<std::int32_t>();
    const auto rows = reader.read<std::int32_t>();
    const Point size{bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin};
    // Fewer than two columns or rows would make the spacing below divide by zero or less. The sum
    // is finite only if both sizes are.
    if (!reader.ok() || columns < 2 || rows < 2 || !std::isfinite(size.x + size.y)) {
      INFORM("DTUDEF: DEF-file read error.");
      return false;
    }
    // The spacing lies between nodes: 5 columns across 2 degrees make 4 steps of 0.5.
    areas_.push_back(
        {first_node, bounds, columns, rows, {size.x / (columns - 1), size.y / (rows - 1)}});
  }
  return true;
}

// The first match in file order wins where areas overlap. The comparisons are strict, so a point
// exactly on an edge is in no area unless it was nudged before. The pointer leads into areas_ and
// dies with close().
const DatumGrid::Area* DatumGrid::DTUDAT(Point point) const {
  const auto found = std::ranges::find_if(areas_, [&](const Area& area) {
    const Box& box = area.bounds;
    return box.xmin < point.x && point.x < box.xmax && box.ymin < point.y && point.y < box.ymax;
  });
  return found == areas_.end() ? nullptr : &*found;
}

DatumGrid::Cell DatumGrid::DTUSWP(double offset, double spacing, std::int32_t nodes) {
  // In single precision a point just inside the far edge rounds to the last node, which begins no
  // cell.
  const auto node = std::min<std::int64_t>(
      static_cast<std::int64_t>(static_cast<float>(offset / spacing)), nodes - 2);
  // The fraction comes from the unrounded quotient. With spacing 0.5, offset 1.2 gives 2.4, so
  // node 2 and fraction 0.4. Just short of an inner node the float may round up, and the fraction
  // is then slightly negative.
  return {node, offset / spacing - static_cast<double>(node)};
}

std::optional<DatumGrid::NodeShift> DatumGrid::DTURDD(const Area& area, std::int64_t column,
                                                      std::int64_t row) const {
  // Nodes run along a row from west to east, and rows from south to north. With first_node 1 and 5
  // columns, row 2 and column 3 give node 14, at byte 13 * 8 = 104.
  const std::int64_t number = area.first_node + row * area.columns + column;
  if (number < 1 || static_cast<std::uint64_t>(number) > nodes_.size() / node_size) {
    return std::nullopt;
  }
  ByteReader reader(nodes_, std::endian::big);
  reader.seek(static_cast<std::size_t>(number - 1) * node_size);
  const NodeShift node{reader.read<float>(), reader.read<float>()};
  return std::isfinite(node.west + node.north) ? std::optional(node) : std::nullopt;
}

// Goes on past an area that holds the point well inside, since the point may still lie on the edge
// of a later one.
Point DatumGrid::nudged_off_edges(Point point) const {
  for (const Area& area : areas_) {
    const Box& box = area.bounds;
    if (!touches(point.x, box.xmin, box.xmax) || !touches(point.y, box.ymin, box.ymax)) continue;
    const Point step{inward(point.x, box.xmin, box.xmax), inward(point.y, box.ymin, box.ymax)};
    if (step != Point{}) return {point.x + step.x, point.y + step.y};
  }
  return point;
}

// close() resets was_opened_, so the flag is set after it. An opened family without areas makes
// later shifts return ok and leave the point alone.
Status DatumGrid::give_up() {
  close();
  was_opened_ = true;
  return Status::failed;
}

Status DatumGrid::open() {
  // Without this a second open would append the same areas again.
  close();
  const auto areas = DTUOPN();
  if (!areas || !DTUDEF(*areas)) return give_up();
  was_opened_ = true;
  return Status::ok;
}

void DatumGrid::close() { *this = DatumGrid(name_, edges_); }

Status DatumGrid::shift(Point& point) {
  if (!was_opened_ && open() != Status::ok) return Status::failed;
  const Point at = edges_ == Edges::inside ? nudged_off_edges(point) : point;
  const Area* area = DTUDAT(at);
  if (area == nullptr) return Status::ok;

  const auto [column, east] = DTUSWP(at.x - area->bounds.xmin, area->spacing.x, area->columns);
  const auto [row, north] = DTUSWP(at.y - area->bounds.ymin, area->spacing.y, area->rows);
  const auto sw = DTURDD(*area, column, row);
  const auto nw = DTURDD(*area, column, row + 1);
  const auto ne = DTURDD(*area, column + 1, row + 1);
  const auto se = DTURDD(*area, column + 1, row);
  if (!sw || !nw || !ne || !se) {
    INFORM("DTURDD: DAT-file read error.");
    return give_up();
  }
  // The nodes hold westward seconds while longitude counts east, hence the minus: 3.6 seconds west
  // take -100 degrees to -100.001.
  point = {
      at.x - DTUINT(sw->west, nw->west, ne->west, se->west, east, north) / seconds_per_degree,
      at.y + DTUINT(sw->north, nw->north, ne->north, se->north, east, north) / seconds_per_degree};
  return Status::ok;
}

// If the shift adds 0.001 and 10 is wanted, the first try reaches 10.001, the miss of 0.001 moves
// the estimate to 9.999, and that reaches 10. A point outside the areas misses by 0 and stops at
// once. On failure the point is untouched.
Status DatumGrid::unshift(Point& point) {
  constexpr int most_iterations = 100;
  Point estimate = point;
  for (int i = 0; i < most_iterations; ++i) {
    Point reached = estimate;
    if (shift(reached) != Status::ok) return Status::failed;
    const Point miss{reached.x - point.x, reached.y - point.y};
    if (std::abs(miss.x) <= hair && std::abs(miss.y) <= hair) break;
    estimate = {estimate.x - miss.x, estimate.y - miss.y};
  }
  point = estimate;
  return Status::ok;
}

}  // namespace zor::project
