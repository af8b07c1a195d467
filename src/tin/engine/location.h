// Point location: a cursor walks from the triangle it stands in along the straight line to a
// target, triangle by triangle across shared edges, until it reaches the triangle that holds the
// target or leaves the TIN through a hull edge. The position on the line is kept in barycentric
// weights and carried exactly across each edge. With a battery the walk starts from the cursor of
// the battery cell that holds the target, so that it stays short.
//
//   TinCursor& at = TIN_Locate(tin, {x, y});
//   if (at.vertex_hit != 0) ... else if (at.edge_hit != 0) ... else if (at.outside) ...
//   const float z = TIN_CursorZ(at);
#pragma once

#include <array>
#include <cstdint>

#include "tin/records/records.h"

namespace zor::tin {

/// A cursor with the start values: it first walks from the centroid of triangle 1.
[[nodiscard]] TinCursor TIN_NewCursor(TinEnvironment& tin);

/// Walks `cursor` to `target`. 0, or the value that an edge hook left when it ended the walk.
/// A target that is not finite is in no triangle: the cursor is left outside, on triangle 0,
/// without a walk or a call of its hooks. A triangle stored anticlockwise ends the program.
std::int32_t TIN_MoveCursor(TinCursor& cursor, std::array<double, 2> target);

/// The weights of `point` in the cursor's triangle, of nodes 1, 2 and 3.
[[nodiscard]] Weights cursor_weights(const TinCursor& cursor, std::array<double, 2> point);

/// Locates `point` with the TIN's locate slot: its main cursor, or the cursor of a battery cell.
/// A point that is not finite belongs to no cell and is located with the main cursor.
TinCursor& TIN_Locate(TinEnvironment& tin, std::array<double, 2> point);
TinCursor& TIN_LocateMain(TinEnvironment& tin, std::array<double, 2> point);
TinCursor& TIN_LocateBattery(TinEnvironment& tin, std::array<double, 2> point);
/// The battery cursor from which location of finite `point` starts; a point on the right or
/// upper border of the grid belongs to its last column or row.
[[nodiscard]] TinCursor& TIN_BatteryCell(TinBattery& battery, std::array<double, 2> point);

/// Moves the line cursor to `target` after setting its home point.
TinCursor& TIN_MoveLineCursor(TinEnvironment& tin, std::array<double, 2> home,
                              std::array<double, 2> target);
struct CursorHooks {
  CursorHook pre_move;
  EdgeHook edge;
  CursorHook post_move;
};
void TIN_SetLineHooks(TinEnvironment& tin, CursorHooks hooks);
/// Hands the line cursor's hooks back and clears them.
[[nodiscard]] CursorHooks TIN_TakeLineHooks(TinEnvironment& tin);

/// Marks for reloading the cursors standing in triangle `a` or `b`, which changed inside `box`.
void TIN_InvalidateCursors(TinEnvironment& tin, const std::array<double, 4>& box, std::int32_t a,
                           std::int32_t b);
void TIN_InvalidateAllCursors(TinEnvironment& tin);
/// Puts the cursor on node `node` (from 0) of its triangle: vertex hit, weights and target.
void settle_on_node(TinCursor& cursor, int node);
/// After a load: reads the heights of the cursor's nodes, notes a node without one, and marks the
/// cursor for reloading when its triangle reaches beyond its box.
void refresh_cursor_nodes(TinCursor& cursor);
/// Marks for reloading the main and the line cursor when they stand in triangle `a` or `b`.
void mark_cursors_standing_on(TinEnvironment& tin, std::int32_t a, std::int32_t b);

/// Whether a triangle of the data area touches node `k` (1..3) of the cursor's triangle.
[[nodiscard]] bool TIN_VertexInData(TinCursor& cursor, int k);
/// The surface z at the cursor's target; the no-data z outside the data area or beside a node
/// without z.
float TIN_CursorZ(TinCursor& cursor);
/// Sets the vertex hit to the first node that lies within the coordinate tolerance of the target.
void TIN_SnapToVertex(TinCursor& cursor);

/// An edge hook that ends a walk after its first step.
void stop_hook(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
               int previous_vertex_hit, int& passed_node);

/// Builds the battery of `tin` from its cell count and extent: 0, 0 for an empty TIN without
/// message, -2 after "Invalid Tin-Box".
std::int32_t TIN_CreateBattery(TinEnvironment& tin);
/// Walks every cell cursor to its cell's centre, each from its neighbour's triangle. 0, or -1
/// without a battery.
std::int32_t TIN_FillBattery(TinEnvironment& tin);
/// Locates the cursor's home point with the locate slot and takes over where that cursor stands.
std::int32_t TIN_LocateInto(TinCursor* cursor);

}  // namespace zor::tin
