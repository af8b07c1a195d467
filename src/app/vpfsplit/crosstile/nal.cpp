/*
 * Gathers edges around the rounded points where they start or end, keeps those at each node sorted
 * by direction, and links neighbours that lie in different tiles. Nodes are found through a hash
 * index beside the node vector; its slots hold positions, so they survive a move of the nodes.
 * Enter all edges before writing references, because a later edge can come between two neighbours
 * and change a successor.
 */
#include "app/vpfsplit/crosstile/nal.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

namespace zor::vpf {
namespace {

// Not quite two pi; the order of edges that leave a node almost due north depends on it.
constexpr double full_turn = 6.283185308;

/// The entry of an edge whose points, from the node on, are `first` to `last`.
template <class Iterator>
NalEntry entry_for(Iterator first, Iterator last, TileEdge edge, FromTo fromto) {
  // The iterators run away from the node, so both directions are those of leaving it. For (0,0),
  // (0,1), (1,1) the azimuth is 0 and the second about 0.785. A straight edge keeps both equal,
  // and a single point gets 0 for both.
  const Point node = *first++;
  const double azimuth = first == last ? 0 : edge_azimuth(node, *first++);
  double second_azimuth = azimuth;
  while (first != last && second_azimuth == azimuth) {
    second_azimuth = edge_azimuth(node, *first++);
  }
  return {edge, fromto, azimuth, second_azimuth};
}

void nal_insert_edge(NalNode& node, const NalEntry& entry) {
  // Entries stay sorted only because each is placed here: 2.0 goes between 3.0 and 1.0. The strict
  // comparison stops at an equal entry, which puts the new one before it.
  const auto place = std::ranges::find_if_not(node.entries, [&](const NalEntry& other) {
    return std::tie(other.azimuth, other.second_azimuth) >
           std::tie(entry.azimuth, entry.second_azimuth);
  });
  node.entries.insert(place, entry);
}

void write_crosstile_edge(const NalEntry& entry, const NalEntry& other) {
  const auto column =
      entry.fromto == FromTo::from ? ReferenceColumn::left_edge : ReferenceColumn::right_edge;
  TileTable* const table = entry.edge.table;
  // An edge without a table or column gets no reference itself, but can still be named as the
  // neighbour of another.
  if (table && table->has(column)) {
    table->add({entry.edge.id, column, other.edge.tile(), other.edge.id});
  }
}

void link_nal_neighbour(const NalNode& node, std::size_t index) {
  const NalEntry& entry = node.entries[index];
  const NalEntry& next = node.successor(index);
  // A lone edge is its own successor, so the tiles are equal and nothing is written.
  if (entry.edge.tile() != next.edge.tile()) write_crosstile_edge(entry, next);
}

}  // namespace

void Nal::reserve(std::size_t nodes) {
  nodes_.reserve(nodes);
  if (2 * nodes > slots_.size()) spread_index(nodes);
}

void Nal::spread_index(std::size_t nodes) {
  std::size_t size = 16;
  // For 20 nodes the size goes from 16 to 64, the first power of two that is at least 40. The mask
  // needs a power of two, and the free half makes every probe end.
  while (size < 2 * nodes)
    size *= 2;
  slots_.assign(size, Slot{});
  const std::size_t mask = size - 1;
  for (std::size_t node = 0; node < nodes_.size(); ++node) {
    const std::size_t hash = PointHash{}(nodes_[node].rounded);
    std::size_t at = hash & mask;
    // The nodes have distinct points, so any free slot will do and no points are compared.
    while (slots_[at].node != empty_slot)
      at = (at + 1) & mask;
    slots_[at] = {static_cast<std::uint32_t>(node), static_cast<std::uint32_t>(hash >> 32)};
  }
}

NalNode& Nal::node_at(const RoundedPoint& node) {
  // Growth comes before the mask and the probe, since it moves every slot. The reference returned
  // holds only until another node is entered.
  if (2 * (nodes_.size() + 1) > slots_.size()) spread_index(nodes_.size() + 1);
  const std::size_t mask = slots_.size() - 1;
  const std::size_t hash = PointHash{}(node.rounded);
  const auto check = static_cast<std::uint32_t>(hash >> 32);
  std::size_t at = hash & mask;
  for (; slots_[at].node != empty_slot; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.check == check && nodes_[slot.node].rounded == node.rounded) return nodes_[slot.node];
  }
  // The size before the `push_back` is the position that the new node will get.
  slots_[at] = {static_cast<std::uint32_t>(nodes_.size()), check};
  // Mostly an edge from each side of a boundary.
  nodes_.push_back({node.raw, node.rounded, std::pmr::vector<NalEntry>(&arena_)});
  // The arena takes nothing back before it is destroyed, so growing from one entry to two would
  // leave the first block unused.
  nodes_.back().entries.reserve(2);
  return nodes_.back();
}

void Nal::nal_add_edge_start(std::span<const Point> points, TileEdge edge) {
  if (points.empty()) return;
  nal_add_edge_ends(RoundedEdge(points, digits_), edge, {.start = true});
}

void Nal::nal_add_edge_end(std::span<const Point> points, TileEdge edge) {
  if (points.empty()) return;
  nal_add_edge_ends(RoundedEdge(points, digits_), edge, {.end = true});
}

void Nal::nal_add_edge_ends(std::span<const Point> points, TileEdge edge, EdgeEnds ends) {
  if (points.empty() || !ends.any()) return;
  nal_add_edge_ends(RoundedEdge(points, digits_), edge, ends);
}

void Nal::nal_add_edge_ends(const RoundedEdge& points, TileEdge edge, EdgeEnds ends) {
  const std::span<const Point> line = points.points;
  if (ends.start) {
    nal_add_edge(points.start, entry_for(line.begin(), line.end(), edge, FromTo::from));
  }
  // Walking the points backwards makes the last one the node. An edge that closes on itself is
  // thus entered twice at one node, once for each end.
  if (ends.end) nal_add_edge(points.end, entry_for(line.rbegin(), line.rend(), edge, FromTo::to));
}

void Nal::nal_add_edge(const RoundedPoint& node, const NalEntry& entry) {
  nal_insert_edge(node_at(node), entry);
}

double edge_azimuth(Point from, Point to) {
  // With x as the first argument the angle runs clockwise from +y: due east gives about 1.571, and
  // due west gives -1.571, which becomes 4.712.
  const double azimuth = std::atan2(to.x - from.x, to.y - from.y);
  return azimuth < 0 ? azimuth + full_turn : azimuth;
}

void write_crosstile_edges(const Nal& nal) {
  for (const NalNode& node : nal.nodes()) {
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
      link_nal_neighbour(node, i);
    }
  }
}

void nal_dump(const Nal& nal) {
  fmt::print("Output of nal:      significant digits is {}\n", nal.digits());
  for (const NalNode& node : nal.nodes()) {
    fmt::print("node at {:f}, {:f} :\n", node.point.x, node.point.y);
    for (const NalEntry& entry : node.entries) {
      fmt::print("\tedgeid: {}\n\ttileid: {}\n\tfromto: {}\n", entry.edge.id, entry.edge.tile(),
                 static_cast<int>(entry.fromto));
      fmt::print("\tazimuth: {:f}\n\tsecond_azimuth: {:f}\n\n", entry.azimuth,
                 entry.second_azimuth);
    }
  }
}

}  // namespace zor::vpf
