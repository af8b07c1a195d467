// The surface along a line and at a point. The line tracer follows a polyline vertex by vertex
// with the line cursor and records every point where the line meets the triangulation: its
// vertices, each edge and node it crosses, where it enters the TIN from outside and where it
// leaves, each with the surface z there and whether it lies in the data area. The surface value at
// a point interpolates in the triangle holding it and, beside a node without z, looks along the
// triangle's edges and then a tiny step across each of them.
//
//   TIN_StartCrossings(tin);
//   TIN_TraceLine(tin, {x1, y1});
//   TIN_TraceLine(tin, {x2, y2});
//   while (const auto taken = TIN_TakeCrossing(tin)) ... taken->point ...
//   TIN_EndCrossings(tin);
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tin/records/records.h"

namespace zor::tin {

/// A record handed out: its flags and the point it stands for.
struct TakenCrossing {
  std::int32_t data = 0;
  std::int32_t inside = 0;
  std::int32_t kind = 0;
  PointRecord point;
  std::int32_t count = 0;  ///< What the list holds after the call, or 1 and 0 when iterating.
};

/// An empty list, replacing any other.
void TIN_StartCrossings(TinEnvironment& tin);
/// A zero-filled record at the end of the list, which must exist.
CrossingRecord& TIN_AppendCrossing(TinEnvironment& tin);
/// Traces the line on to `vertex`; the count of the list, negative while the vertex lies outside.
std::int32_t TIN_TraceLine(TinEnvironment& tin, std::array<double, 2> vertex);
/// Whether the segment between two points outside the TIN enters it; the entry is then recorded
/// and the line cursor placed on it.
bool TIN_LineEntry(TinEnvironment& tin, std::array<double, 2> start, std::array<double, 2> end);
/// Removes the first record; nothing when there is none. The count handed out has no sign.
[[nodiscard]] std::optional<TakenCrossing> TIN_TakeCrossing(TinEnvironment& tin);
/// The record at the iteration position, which advances; at the end nothing, and the position
/// returns to the first record.
[[nodiscard]] std::optional<TakenCrossing> TIN_NextCrossing(TinEnvironment& tin);
/// False when there was no list.
bool TIN_EndCrossings(TinEnvironment& tin);

/// The edge hook of the line tracer: one record for each step of the walk.
void TIN_RecordCrossing(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                        int previous_vertex_hit, int& passed_node);

/// The surface z at a point, or the no-data z.
[[nodiscard]] float TIN_PointZ(TinEnvironment& tin, std::array<double, 2> point);

}  // namespace zor::tin
