// Gathering the points of a line: while the line cursor walks a stretch of a line being inserted,
// these edge hooks decide where the stretch must end: at the first node on the line, where the
// line crosses a hard edge, or, in the default mode, at a new point placed so that the part of
// the line before it can be a Delaunay edge. The answer is left in the line state as the gathered
// point and the found node; a walk whose answer lies beyond the current triangle is redirected to it.
#pragma once

#include <array>
#include <cstdint>

#include "tin/engine/line_state.h"
#include "tin/records/records.h"

namespace zor::tin {

/// The default mode's gathering hook.
void GatherPointsToAdd(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                       int previous_vertex_hit, int& passed_node);
/// The hard-breakline mode's: only nodes on the line and hard edges end a stretch.
void GatherPointsToAddHard(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                           int previous_vertex_hit, int& passed_node);
/// The same behind a snap of a weight above 0.99999 onto its node.
void snap_then_gather(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                      int previous_vertex_hit, int& passed_node);
void snap_then_gather_hard(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                           int previous_vertex_hit, int& passed_node);

/// Gives the gathered point the line's z when it has none and the line has one.
void TIN_LineZ(TinEnvironment& tin);

/// The parameter of a point along the current stretch.
[[nodiscard]] double line_parameter(const LineState& line, double x, double y);

}  // namespace zor::tin
