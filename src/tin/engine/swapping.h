// Keeping a TIN Delaunay after a change: the edges that a change may have spoiled wait on the
// environment's edge queue, and the optimisation takes them last in, first out, judges each by the
// edge test and swaps the diagonal of those that fail, queueing the outer edges of each swap in
// turn. A constrained or hull edge is hard: in hard-breakline mode it is never swapped; otherwise it
// is split by a point queued for insertion, or, beside a flat triangle, swapped after its
// constraint has moved onto the flat triangle's two other edges.
//
//   TIN_QueueEdge(tin, {t, 2});
//   const std::int32_t swaps = TIN_Optimize(tin);   // both queues are empty again
#pragma once

#include <cstdint>

#include "tin/records/records.h"

namespace zor::tin {

/// Works off the edge queue, then inserts the queued points; the swaps of this run.
std::int32_t TIN_Optimize(TinEnvironment& tin);
/// Whether any edge was handed to the swap.
bool TIN_SwapQueuedEdges(TinEnvironment& tin, bool queue_neighbours);
/// True to keep the edge: a hull edge, a hard one in hard-breakline mode, one whose far apex does
/// not lie strictly inside the circle of the near triangle, or one whose quadrilateral is not
/// convex. The verdict is kept in the cursor.
bool TIN_DelaunayEdgeTest(EdgeCursor& cursor);
/// Whether the quadrilateral of the cursor's two triangles is strictly convex; kept in the cursor.
bool TIN_EdgeConvex(EdgeCursor& cursor);
/// 1 when the quadrilateral is not convex; 0 after a swap, a queued split point or a kept hard edge;
/// -1 when a record write failed (reported). The cursor then names the new diagonal.
int TIN_SwapEdge(EdgeCursor& cursor, bool queue_neighbours);
/// Cursors waiting on the queue or the line-edge list that name the old edge follow it.
void TIN_RetargetQueuedEdges(TinEnvironment& tin, EdgeRef from, EdgeRef to);
/// Inserts the points of the pending-point queue; how many became nodes.
std::int32_t TIN_InsertQueuedPoints(TinEnvironment& tin);

}  // namespace zor::tin
