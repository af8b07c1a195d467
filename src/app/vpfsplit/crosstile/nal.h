// The node adjacency list: the edges that meet at each point, in counterclockwise order.
//
//   Nal nal(digits);
//   nal.nal_add_edge_start(points, {table, row});
//   write_crosstile_edges(nal);
#pragma once

#include <cstddef>
#include <memory_resource>
#include <ranges>
#include <span>
#include <unordered_map>
#include <vector>

#include "app/vpfsplit/crosstile/rounding.h"
#include "app/vpfsplit/crosstile/tile_table.h"

namespace zor::vpf {

/// Whether an edge starts at a node or ends there.
enum class FromTo { from = 0, to = 1 };

struct NalEntry {
  TileEdge edge;
  FromTo fromto;
  /// The direction in which the edge leaves the node, in radians clockwise from the +y axis.
  double azimuth;
  /// The direction to its first vertex that lies off that line; it orders edges that begin alike.
  double second_azimuth;
};

struct NalNode {
  /// As given for the first edge, not rounded.
  Point point;
  /// By descending azimuths; of two that are equal in both, the later comes first.
  std::pmr::vector<NalEntry> entries;

  /// The entry after entry `index`, counterclockwise.
  [[nodiscard]] const NalEntry& successor(std::size_t index) const {
    return entries[(index + 1) % entries.size()];
  }
};

class Nal {
 public:
  explicit Nal(int digits) : digits_(digits) {}
  Nal(const Nal&) = delete;
  Nal& operator=(const Nal&) = delete;

  [[nodiscard]] int digits() const { return digits_; }
  /// The newest node first.
  [[nodiscard]] auto nodes() const { return std::views::reverse(nodes_); }

  /// Makes room for at least `nodes` nodes, so that entering them moves none of those entered.
  void reserve(std::size_t nodes);

  /// Enters an edge at its first point, its last, or both. One without points is passed over.
  void nal_add_edge_start(std::span<const Point> points, TileEdge edge);
  void nal_add_edge_end(std::span<const Point> points, TileEdge edge);
  void nal_add_edge_ends(std::span<const Point> points, TileEdge edge,
                         EdgeEnds ends = {true, true});
  /// The same for an edge whose ends have been rounded.
  void nal_add_edge_ends(const RoundedEdge& points, TileEdge edge, EdgeEnds ends);

 private:
  void nal_add_edge(const RoundedPoint& node, const NalEntry& entry);

  int digits_;
  /// Where the entries and the index of the nodes are kept; it is given back whole with the list.
  std::pmr::monotonic_buffer_resource arena_;
  std::vector<NalNode> nodes_;
  std::pmr::unordered_map<Point, std::size_t, PointHash> node_at_{&arena_};  ///< By rounded point.
};

[[nodiscard]] double edge_azimuth(Point from, Point to);

/// Gives every edge whose successor at a node lies in another tile a reference to it: as LEFT_EDGE
/// when the edge starts at the node, as RIGHT_EDGE when it ends there.
void write_crosstile_edges(const Nal& nal);

/// Prints the list on standard output.
void nal_dump(const Nal& nal);

}  // namespace zor::vpf
