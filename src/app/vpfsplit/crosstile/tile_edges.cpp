#include "app/vpfsplit/crosstile/tile_edges.h"

#include <algorithm>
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

}  // namespace

std::unique_ptr<TileEdges> TileEdges::read(const std::string& path, std::int32_t tile,
                                           const TileBoundary& boundary, int digits) {
  auto table = vpf_open_table(path);
  if (!table) {
    NONFTL("Error opening %1%", path);
    return nullptr;
  }
  auto edges = std::make_unique<TileEdges>(*table, tile, boundary, digits);
  if (!edges->table_.has_edge_columns() && !edges->table_.has_face_columns()) return edges;

  const EdgeColumns columns(*table);
  // Any row may be kept: room for all of them saves moving the kept ones as the list grows.
  edges->edges_.reserve(static_cast<std::size_t>(std::max(table->row_count(), 0)));
  const Status status = for_each_row(*table, [&](std::int32_t number, const TableRow& row) {
    edges->keep_if_touching(number, edge_record_from_row(row, *table, columns));
  });
  if (status != Status::ok) {
    NONFTL("Error reading %1%", path);
    return nullptr;
  }
  return edges;
}

TileEdges::TileEdges(const Table& table, std::int32_t tile, const TileBoundary& boundary,
                     int digits)
    : table_(table, tile), boundary_(boundary), digits_(digits) {
  for (const auto& [edge, line] : boundary.borders) {
    borders_.try_emplace(edge, Border{&line});
    corners_.try_emplace(line.front().rounded);
    corners_.try_emplace(line.back().rounded);
  }
}

void TileEdges::keep_if_touching(std::int32_t row, EdgeRecord record) {
  if (record.coordinates.empty()) return;
  const RoundedPoint start(record.coordinates.front(), digits_);
  const RoundedPoint end(record.coordinates.back(), digits_);

  bool touches = false;
  const auto note = [&](std::vector<Touch>& list, EdgeEnds ends) {
    if (ends.any()) list.push_back({edges_.size(), ends});
    touches |= ends.any();
  };
  for (auto& [number, border] : borders_) {
    note(border.touches, {point_on_tileref_edge(start, *border.line, digits_),
                          point_on_tileref_edge(end, *border.line, digits_)});
  }
  for (auto& [corner, list] : corners_) {
    note(list, {start.rounded == corner, end.rounded == corner});
  }
  if (!touches) return;
  const bool along = edge_along_boundary(record.coordinates, boundary_.outline, digits_);
  edges_.push_back({row, std::move(record), along});
}

void TileEdges::find_edge_intersections(std::int32_t border, Nal& nal, BoundingEdgeList& along) {
  const auto& [line, touches] = borders_.at(border);
  const std::array corners{line->front().raw, line->back().raw};
  const auto is_corner = [&](Point point) {
    return edge_end_at_point(point, corners, digits_).any();
  };
  for (const auto& [index, ends] : touches) {
    const KeptEdge& edge = edges_[index];
    const std::vector<Point>& points = edge.record.coordinates;
    if (edge.along_boundary) {
      add_bounding_edge(edge, *line, along);
    } else {
      nal.nal_add_edge_ends(
          points, {&table_, edge.row},
          {ends.start && !is_corner(points.front()), ends.end && !is_corner(points.back())});
    }
  }
}

void TileEdges::add_bounding_edge(const KeptEdge& edge, const RoundedLine& border,
                                  BoundingEdgeList& along) {
  const EdgeRecord& record = edge.record;
  const bool on_left = record.left_face != universe_face;
  if (!on_left && record.right_face == universe_face) return;
  along.bounding_edge_list_add(record.coordinates.front(), record.coordinates.back(),
                               {.edge = {&table_, edge.row},
                                .face = on_left ? record.left_face : record.right_face,
                                .side = on_left ? InsideFace::left : InsideFace::right,
                                .closeness = closeness_to(border, record.coordinates, digits_)});
}

void TileEdges::find_node_intersections(Point corner, Nal& nal) {
  const auto found = corners_.find(round_to_digits(corner, digits_));
  if (found == corners_.end() || !table_.has_edge_columns()) return;
  for (const auto& [index, ends] : found->second) {
    const KeptEdge& edge = edges_[index];
    if (!edge.along_boundary) {
      nal.nal_add_edge_ends(edge.record.coordinates, {&table_, edge.row}, ends);
    }
  }
}

}  // namespace zor::vpf
