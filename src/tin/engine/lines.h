// Inserting a line as a chain of triangle edges along it, marked with the line's constraint kind.
// The line is worked off stretch by stretch, each from the current start to the next node on the
// line: an existing node met on the way, or a new one that the gathering adds where the line
// crosses a hard edge or, in the default mode, where a Delaunay-conforming split is needed. In the
// default mode a stretch is then already an edge chain and is marked; in hard-breakline mode the
// edges crossing it are swapped away first. Either ends with an optimisation of the edges made.
//
//   std::int32_t start = 0, end = 0;
//   TIN_AddLine(tin, {x1, y1, z1}, {x2, y2, z2}, kind, start, end);
#pragma once

#include <cstdint>

#include "tin/engine/line_state.h"
#include "tin/records/records.h"

namespace zor::tin {

/// Adds both points as nodes, then the line between them.
void TIN_AddLine(TinEnvironment& tin, const PointRecord& p, const PointRecord& q,
                 const LineKindRecord& kind, std::int32_t& start_node, std::int32_t& end_node);
void TIN_AddLineBetweenNodes(TinEnvironment& tin, const LineKindRecord& kind,
                             std::int32_t start_node, std::int32_t end_node);

/// Enforce the stretch from `a` to `e`: marking its edges, or swapping away those that cross it
/// first.
void TIN_MarkLinePiece(TinEnvironment& tin, const PointRecord& a, const PointRecord& e);
void TIN_SwapLinePiece(TinEnvironment& tin, const PointRecord& a, const PointRecord& e);
/// Swaps the queued crossing edges; true when the recovery must start over.
bool TIN_SwapCrossingEdges(TinEnvironment& tin);
/// Whether the cursor's other diagonal P3-P4 keeps to one side of the line.
[[nodiscard]] bool TIN_DiagonalClearOfLine(const EdgeCursor& cursor);

/// Edge hooks of the line cursor.
void TIN_QueueCrossedEdge(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                          int previous_vertex_hit, int& passed_node);
void TIN_MarkLineEdge(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                      int previous_vertex_hit, int& passed_node);

}  // namespace zor::tin
