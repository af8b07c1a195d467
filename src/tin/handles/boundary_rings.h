// The boundaries of the current TIN: the outer ring, walked from hull edge to hull edge in the
// direction of the triangles' edges, and the rings between the data area and masked triangles.
// `TINHUL` rewrites the hull records from them; `TINBXY` gives the outer ring as coordinates.
//
//   TINHUL();                                  // outer ring, then -1, a ring, 0, a ring, ...
//   const std::vector<NodePair> ring = TINBXY();
#pragma once

#include <cstdint>
#include <vector>

#include "tin/handles/current_tin.h"

namespace zor::tin {

/// One walk step: from the boundary edge (`triangle`, `edge`) turns about the node where it ends
/// to the next edge without a neighbour by `step`; `node` is the node that edge ends at. Neighbour
/// records that never lead back to a boundary end the program.
void TINSTP(std::int32_t& triangle, int& edge, std::int32_t& node, StepRoutine step);

/// The outer ring's coordinates in walk order; their count is kept as the outer ring's.
[[nodiscard]] std::vector<NodePair> TINBXY();

/// Rewrites the hull records: the outer ring, then each ring of the data area after a separator,
/// -1 before the first and 0 before the others. Keeps the outer ring's count and the total.
void TINHUL();

}  // namespace zor::tin
