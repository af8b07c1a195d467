// Growing a triangulation one point at a time. A point is located with a cursor and then, by where
// the walk ended, matched to the node it falls on, inserted into the triangle that holds it, on the
// edge it lies on, or joined to the hull from outside by a fan of triangles over every hull edge it
// sees. Every case keeps the records of both sides of each edge in step, carries the constrained
// kinds of the edges it cuts, the mask and the data-area counts, and ends with the optimisation.
//
//   const std::int32_t node = TIN_AddPoint(tin, {x, y, z});
#pragma once

#include <cstdint>

#include "tin/records/records.h"

namespace zor::tin {

/// Locates and inserts the point; its node, or the node it coincides with.
std::int32_t TIN_AddPoint(TinEnvironment& tin, const PointRecord& point);
/// Inserts an existing node at its own position; the node, or the one it coincides with, in
/// which case the given node stays outside the triangulation.
std::int32_t TIN_AddNode(TinEnvironment& tin, std::int32_t node);

/// The same at a cursor already moved to the point.
std::int32_t TIN_InsertPoint(TinCursor& cursor, const PointRecord& point);
std::int32_t TIN_InsertNode(TinCursor& cursor, std::int32_t node, NodePair xy);

}  // namespace zor::tin
