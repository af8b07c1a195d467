/*
 * Pairs the boundary edges of neighbouring tiles and writes for each the face on the other's side.
 * Edges are entered first, under a key that both copies share, and the closest candidate of a tile
 * replaces its weaker ones. The references are written from the finished pairs, so all edges have
 * to be entered before that.
 */
#include "app/vpfsplit/crosstile/bounding_edges.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"

namespace zor::vpf {
namespace {

void report_extra_edge() {
  INFORM(" Error, more than two boundary edges have the same");
  INFORM(" boundary coordinates.  Either something is wrong");
  INFORM(" with the library or overlap tolerance is too high.");
  INFORM(" Try increasing the significant digits parameter.");
}

/// The column for the face beyond the boundary.
ReferenceColumn outside_column(const BoundingEdge& edge) {
  return edge.side == InsideFace::left ? ReferenceColumn::right_face : ReferenceColumn::left_face;
}

/// Nothing for a coverage without faces, whose tables have no face columns at all.
void refer_to(const BoundingEdge& edge, const BoundingEdge& other) {
  // The table must be present here, since it is used without a test.
  TileTable& table = *edge.edge.table;
  if (table.has(outside_column(edge))) {
    table.add({edge.edge.id, outside_column(edge), other.edge.tile(), other.face});
  }
}

void write_crosstile_face_pair(const BoundingEdge& first, const BoundingEdge& second) {
  // Each call writes to the table of its first argument alone, so a pair takes both.
  refer_to(first, second);
  refer_to(second, first);
}

void dump_edge(const BoundingEdge& edge, int which) {
  fmt::print("\tedge_id_{}: {}\n", which, edge.edge.id);
  fmt::print("\ttile_id_{}: {}\n", which, edge.edge.tile());
  fmt::print("\ttile_edg_path_{} {}\n", which, edge.edge.table->path());
  fmt::print("\tface_{}: {}\n", which, edge.face);
  fmt::print("\tleft_right_face_{}: {}\n", which, static_cast<int>(edge.side));
}

}  // namespace

void BoundingEdgeList::bounding_edge_list_add(Point first, Point last, const BoundingEdge& edge) {
  const Point p = round_to_digits(first, digits_);
  const Point q = round_to_digits(last, digits_);
  // Taking the smaller of the two orders makes direction irrelevant: an edge from (5, 2) to (1, 9)
  // and its reverse both get the key {1, 9, 5, 2}.
  const Key key = std::min(Key{p.x, p.y, q.x, q.y}, Key{q.x, q.y, p.x, p.y});
  const auto [found, is_new] = entries_.try_emplace(key, Entry{edge});
  if (is_new) return;

  auto& [first_edge, second_edge] = found->second;
  const bool of_first_tile = edge.edge.tile() == first_edge.edge.tile();
  if (!of_first_tile && !second_edge) {
    second_edge = edge;
    return;
  }
  // `second_edge` is set whenever it is dereferenced here, as an edge of another tile that found
  // it empty has already returned.
  BoundingEdge& rival = of_first_tile ? first_edge : *second_edge;
  // A closeness of 3 replaces a 1, and a 1 that comes after a 3 is dropped silently. On a tie the
  // earlier edge stays and the message is written.
  if (edge.closeness > rival.closeness) {
    rival = edge;
  } else if (edge.closeness == rival.closeness) {
    report_extra_edge();
  }
}

void BoundingEdgeList::write_crosstile_faces() const {
  for (const auto& [key, entry] : entries_) {
    // An edge that found no partner gets no reference.
    if (entry.second) write_crosstile_face_pair(entry.first, *entry.second);
  }
}

void BoundingEdgeList::bounding_edge_list_dump() const {
  fmt::print("Output of bounding edge list:\n");
  for (const auto& [key, entry] : entries_) {
    fmt::print("ENTRY:\n\tno_of_edges: {}\n", entry.second ? 2 : 1);
    fmt::print("\tx1: {:f}\n\ty1: {:f}\n\tx2: {:f}\n\ty2: {:f}\n", key[0], key[1], key[2], key[3]);
    dump_edge(entry.first, 1);
    if (entry.second) dump_edge(*entry.second, 2);
  }
}

}  // namespace zor::vpf
