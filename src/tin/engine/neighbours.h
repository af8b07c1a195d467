// How the triangles of a TIN find each other: the neighbour across an edge, with the edge's kind
// or with masked triangles hidden, the turning steps about a node that the hull and boundary walks
// take, and the edge queue of edge cursors that the optimisation works off.
//
//   const EdgeRef across = TIN_Neighbor(tin, t, 2);     // (0, 3) or (0, 0): none; (0, -1): failed
//   EdgeCursor& queued = TIN_QueueEdge(tin, {t, 2});
//   if (TIN_LoadEdgeCursor(&queued) == 0 && queued.hard) ...
#pragma once

#include <cstdint>
#include <optional>

#include "tin/records/records.h"

namespace zor::tin {

/// The triangle and edge across edge `edge` (1..3) of `triangle`; (0, -1) after "Error geting
/// triangle neighbors".
[[nodiscard]] EdgeRef TIN_Neighbor(TinEnvironment& tin, std::int32_t triangle, int edge);
/// As `TIN_Neighbor`, with the edge's kind, which a failed read leaves as it was.
[[nodiscard]] EdgeRef TIN_NeighborType(TinEnvironment& tin, std::int32_t triangle, int edge,
                                       EdgeKind& kind);
/// As `TIN_Neighbor`; (0, 0) toward a masked triangle, and the triangle negated across a hard edge.
[[nodiscard]] EdgeRef TIN_NeighborMasked(TinEnvironment& tin, std::int32_t triangle, int edge);

/// One step about the node where `edge` ends: the edge of the neighbour that ends there too.
[[nodiscard]] EdgeRef TIN_TurnAboutEnd(TinEnvironment& tin, std::int32_t triangle, int edge);
/// One step about the node where `edge` starts: the edge of the neighbour that starts there too.
[[nodiscard]] EdgeRef TIN_TurnAboutStart(TinEnvironment& tin, std::int32_t triangle, int edge);

/// The hull edge reached by turning about the end node of `edge`; it starts at that node. A walk
/// longer than three turns per triangle ends the program: the neighbour records do not match.
[[nodiscard]] EdgeRef TIN_HullFromEnd(TinEnvironment& tin, std::int32_t triangle, int edge);
/// The hull edge reached by turning about the start node of `edge`; it ends at that node.
[[nodiscard]] EdgeRef TIN_HullFromStart(TinEnvironment& tin, std::int32_t triangle, int edge);

/// The triangle and edge of the last decode, for the edge-code routines of the current TIN.
[[nodiscard]] EdgeRef last_decoded_edge();
void remember_decoded_edge(EdgeRef edge);

/// Queues an edge at the tail or the head; the cursor stays where it is until taken.
EdgeCursor& TIN_QueueEdge(TinEnvironment& tin, EdgeRef edge);
EdgeCursor& TIN_PushEdgeFront(TinEnvironment& tin, EdgeRef edge);
[[nodiscard]] std::optional<EdgeCursor> TIN_TakeLastEdge(TinEnvironment& tin);
[[nodiscard]] std::optional<EdgeCursor> TIN_TakeFirstEdge(TinEnvironment& tin);

enum class CursorLoad { main, full };

/// Reads both triangles of the cursor's edge and what the edge swap needs of them; the full load
/// also reads the four triangles beyond. 0, or -1 for no cursor ("Invalid Edge cursor") or a
/// record that cannot be read.
[[nodiscard]] int TIN_LoadEdgeCursor(EdgeCursor* cursor, CursorLoad depth = CursorLoad::main);

}  // namespace zor::tin
