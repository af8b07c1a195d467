#include "app/vpfsplit/crosstile/tile_edges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "platform/vkbase/messages.h"

namespace zor::vpf {
namespace {

/// The second point of a straight edge is its end, which the other edge between the same two
/// corners has on its border as well; the middle of the first segment decides then.
int closeness_to(const RoundedLine& border, std::span<const Point> edge, int digits) {
  const Point first = edge.front();
  const Point second = edge[std::min<std::size_t>(1, edge.size() - 1)];
  const Point middle{std::midpoint(first.x, second.x), std::midpoint(first.y, second.y)};
  if (!point_on_tileref_edge({second, digits}, border, digits)) return 0;
  return point_on_tileref_edge({middle, digits}, border, digits) ? 2 : 1;
}

/// An extent outside which no segment of the line holds a point: the smallest that holds its
/// rounded points, or the whole plane when one of them is not a number, for the extent of a segment
/// with such an end is that of its other end.
Extent reach_of(const RoundedLine& line) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  Extent reach{infinity, infinity, -infinity, -infinity};
  for (const RoundedPoint& point : line) {
    const auto [x, y] = point.rounded;
    if (std::isnan(x) || std::isnan(y)) return {-infinity, -infinity, infinity, infinity};
    reach = {std::min(reach.xmin, x), std::min(reach.ymin, y), std::max(reach.xmax, x),
             std::max(reach.ymax, y)};
  }
  return reach;
}

}  // namespace

std::unique_ptr<TileEdges> TileEdges::read(const std::string& path, std::int32_t tile,
                                           const TileBoundary& boundary, int digits) {
  // Every row is read: the file in one read costs less than a look into its pages for each.
  auto table = vpf_open_table(path, OpenMode::read, Storage::memory);
  if (!table) {
    NONFTL("Error opening %1%", path);
    return nullptr;
  }
  auto edges = std::make_unique<TileEdges>(*table, tile, boundary, digits);
  if (!edges->table_.has_edge_columns() && !edges->table_.has_face_columns()) return edges;
  if (edges->read_rows(*table) != Status::ok) {
    NONFTL("Error reading %1%", path);
    return nullptr;
  }
  return edges;
}

TileEdges::TileEdges(const Table& table, std::int32_t tile, const TileBoundary& boundary,
                     int digits)
    : table_(table, tile), boundary_(boundary), digits_(digits) {
  for (const auto& [edge, line] : boundary.borders) {
    borders_.try_emplace(edge, Border{&line, reach_of(line)});
    corners_.try_emplace(line.front().rounded);
    corners_.try_emplace(line.back().rounded);
  }
}

/// Only the coordinates of every row are unpacked, and the faces of an edge along the boundary.
Status TileEdges::read_rows(Table& table) {
  const EdgeColumns columns(table);
  // Any row may be kept, and touch each border once: room for all of them saves moving the kept
  // ones as the lists grow, and room for the two ends of each saves it for the points of straight
  // edges. Room that stays empty is never written, and so mostly never given memory.
  const auto rows = static_cast<std::size_t>(std::max(table.row_count(), 0));
  edges_.reserve(rows);
  points_.reserve(2 * rows);
  for (auto& [number, border] : borders_) {
    border.touches.reserve(rows);
  }
  RowLayout row(table.header());
  std::vector<Point> points;
  for (std::int32_t number = 1; number <= table.row_count(); ++number) {
    if (table.read_row_at(number, row) != Status::ok) return Status::failed;
    if (!columns.coordinates) continue;
    points.clear();
    append_edge_points(row, *columns.coordinates, points);
    if (!all_finite(points)) {
      NONFTL("Row %1% of %2% holds a coordinate that is not a finite number", number, table.path());
      return Status::failed;
    }
    if (!points.empty()) keep_if_touching(number, RoundedEdge(points, digits_), row, columns);
  }
  // The lists are kept until the tile has been matched along every border, with no room for more.
  for (auto& [number, border] : borders_) {
    border.touches.shrink_to_fit();
  }
  return Status::ok;
}

void TileEdges::keep_if_touching(std::int32_t row, const RoundedEdge& points,
                                 const RowLayout& fields, const EdgeColumns& columns) {
  const RoundedPoint& start = points.start;
  const RoundedPoint& end = points.end;
  bool touches = false;
  const auto note = [&](std::vector<Touch>& list, EdgeEnds ends) {
    list.push_back({static_cast<std::uint32_t>(edges_.size()), ends});
    touches = true;
  };
  for (auto& [number, border] : borders_) {
    const auto on_border = [&](const RoundedPoint& point) {
      return contains(border.reach, point.rounded) &&
             point_on_tileref_edge(point, *border.line, digits_);
    };
    if (const EdgeEnds ends{on_border(start), on_border(end)}; ends.any()) {
      note(border.touches, ends);
    }
  }
  for (auto& [corner, list] : corners_) {
    if (const EdgeEnds ends{start.rounded == corner, end.rounded == corner}; ends.any()) {
      note(list, ends);
    }
  }
  if (!touches) return;

  const bool along = edge_along_boundary(points, boundary_.outline, digits_);
  edges_.push_back(
      {.row = row,
       .first_point = static_cast<std::uint32_t>(points_.size()),
       .point_count = static_cast<std::uint32_t>(points.points.size()),
       .faces = along ? static_cast<std::uint32_t>(faces_.size()) : KeptEdge::not_along,
       .rounded_start = start.rounded,
       .rounded_end = end.rounded});
  points_.insert(points_.end(), points.points.begin(), points.points.end());
  if (!along) return;
  RowField face;
  const auto face_in = [&](const std::optional<std::size_t>& column) {
    if (!column) return universe_face;
    fields.decode(*column, face);
    return reference_id(face).value_or(universe_face);
  };
  faces_.push_back({.left = face_in(columns.left_face), .right = face_in(columns.right_face)});
}

RoundedEdge TileEdges::points_of(const KeptEdge& edge) const {
  return {std::span(points_).subspan(edge.first_point, edge.point_count), edge.rounded_start,
          edge.rounded_end};
}

void TileEdges::find_edge_intersections(std::int32_t border, Nal& nal, BoundingEdgeList& along) {
  const auto& [line, reach, touches] = borders_.at(border);
  const std::array corners{line->front().rounded, line->back().rounded};
  const auto is_corner = [&](const RoundedPoint& point) {
    return std::ranges::find(corners, point.rounded) != corners.end();
  };
  // Mostly one node for each edge, which the edge of the other tile shares.
  nal.reserve(touches.size());
  for (const auto& [index, ends] : touches) {
    const KeptEdge& edge = edges_[index];
    if (edge.along_boundary()) {
      add_bounding_edge(edge, *line, along);
    } else {
      const RoundedEdge points = points_of(edge);
      nal.nal_add_edge_ends(
          points, {&table_, edge.row},
          {ends.start && !is_corner(points.start), ends.end && !is_corner(points.end)});
    }
  }
}

void TileEdges::add_bounding_edge(const KeptEdge& edge, const RoundedLine& border,
                                  BoundingEdgeList& along) {
  const auto [left_face, right_face] = faces_[edge.faces];
  const bool on_left = left_face != universe_face;
  if (!on_left && right_face == universe_face) return;
  const RoundedEdge points = points_of(edge);
  along.bounding_edge_list_add(points.start.raw, points.end.raw,
                               {.edge = {&table_, edge.row},
                                .face = on_left ? left_face : right_face,
                                .side = on_left ? InsideFace::left : InsideFace::right,
                                .closeness = closeness_to(border, points.points, digits_)});
}

void TileEdges::forget_border(std::int32_t border) {
  borders_.erase(border);
  // Moving what is kept costs about what it takes; done only where that halves it, all the moves
  // of a tile together cost no more than its edges took when they were read.
  keep_touching(Moving::where_it_halves);
}

void TileEdges::forget_borders() {
  borders_.clear();
  keep_touching(Moving::always);
}

void TileEdges::keep_touching(Moving moving) {
  const auto for_each_touch = [&](auto use) {
    for (auto& [number, other] : borders_) {
      std::ranges::for_each(other.touches, use);
    }
    for (auto& [corner, touches] : corners_) {
      std::ranges::for_each(touches, use);
    }
  };
  constexpr auto not_kept = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> kept_as(edges_.size(), not_kept);
  for_each_touch([&](const Touch& touch) { kept_as[touch.edge] = 0; });
  std::uint32_t kept = 0;
  std::size_t kept_points = 0;
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    if (kept_as[i] == not_kept) continue;
    kept_as[i] = kept++;
    kept_points += edges_[i].point_count;
  }
  if (moving == Moving::where_it_halves && 2 * std::size_t{kept} > edges_.size()) return;

  std::vector<KeptEdge> edges;
  std::vector<Point> points;
  std::vector<Faces> faces;
  edges.reserve(kept);
  points.reserve(kept_points);
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    if (kept_as[i] == not_kept) continue;
    KeptEdge edge = edges_[i];
    const auto first = points_.begin() + edge.first_point;
    edge.first_point = static_cast<std::uint32_t>(points.size());
    points.insert(points.end(), first, first + edge.point_count);
    if (edge.along_boundary()) {
      faces.push_back(faces_[edge.faces]);
      edge.faces = static_cast<std::uint32_t>(faces.size() - 1);
    }
    edges.push_back(edge);
  }
  for_each_touch([&](Touch& touch) { touch.edge = kept_as[touch.edge]; });
  edges_ = std::move(edges);
  points_ = std::move(points);
  faces_ = std::move(faces);
}

void TileEdges::find_node_intersections(Point corner, Nal& nal) {
  const auto found = corners_.find(round_to_digits(corner, digits_));
  if (found == corners_.end() || !table_.has_edge_columns()) return;
  for (const auto& [index, ends] : found->second) {
    const KeptEdge& edge = edges_[index];
    if (!edge.along_boundary()) nal.nal_add_edge_ends(points_of(edge), {&table_, edge.row}, ends);
  }
}

}  // namespace zor::vpf
