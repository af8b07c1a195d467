// The node adjacency list: the edges that meet at each point, in counterclockwise order.
//
//   Nal nal(digits);
//   nal.nal_add_edge_start(points, {table, row});
//   write_crosstile_edges(nal);
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory_resource>
#include <ranges>
#include <span>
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
  /// What the node is found by.
  Point rounded;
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
  /// A place in the index of the nodes by their rounded points.
  struct Slot {
    std::uint32_t node = empty_slot;  ///< In `nodes_`.
    /// The high half of the hash of the node's point, which spares most looks at nodes elsewhere.
    std::uint32_t check = 0;
  };
  static constexpr std::uint32_t empty_slot = std::numeric_limits<std::uint32_t>::max();

  void nal_add_edge(const RoundedPoint& node, const NalEntry& entry);
  /// The node at the rounded point, entered as the newest when there is none yet.
  NalNode& node_at(const RoundedPoint& node);
  /// Spreads the index over enough slots to keep at most half of them taken by `nodes` nodes.
  void spread_index(std::size_t nodes);

  int digits_;
  /// Where the entries of the nodes are kept; it is given back whole with the list.
  std::pmr::monotonic_buffer_resource arena_;
  std::vector<NalNode> nodes_;
  /// Open addressing by `PointHash`, a power of two of them; two points that compare equal meet.
  /// Small, for most lookups find a place in it that no other has touched lately.
  std::vector<Slot> slots_;
};

[[nodiscard]] double edge_azimuth(Point from, Point to);

/// Gives every edge whose successor at a node lies in another tile a reference to it: as LEFT_EDGE
/// when the edge starts at the node, as RIGHT_EDGE when it ends there.
void write_crosstile_edges(const Nal& nal);

/// Prints the list on standard output.
void nal_dump(const Nal& nal);

}  // namespace zor::vpf
