// Joining the tiles of a VPF library: edges and faces that meet at a tile boundary are given
// references to each other in LEFT_EDGE, RIGHT_EDGE, LEFT_FACE and RIGHT_FACE.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor::vpf {

inline constexpr int default_significant_digits = 4;

/// Joins the tiles of every coverage, comparing coordinates to `digits` decimal places, or to the
/// default when that is negative. A library without a tile reference has nothing to join.
///
/// Fails when the matching could not be completed or a reference could not be written. What was
/// matched until then is written, every table stays whole, and another run does the rest.
Status generate_crosstile_topology(std::string_view library, int digits);

}  // namespace zor::vpf
