// Fills `Index::features`: points first, then lines, then areas. Two features with one id, and a
// feature of more segments than SLF permits, fail the conversion.
#pragma once

#include "app/slfbridge/export/index.h"
#include "app/slfbridge/export/membership.h"

namespace zor::slf {

void F2SPNT(Index& index, Membership points);

/// The arcs of a line are chained by their nodes. Where they form no chain, the join table has to
/// give their directions, and its order holds.
void F2SLIN(Index& index, Membership lines, const ArcIds& arcs);

/// With a join table or without, from the outlines that `S2FPOL` has read. Rings run with their
/// polygon on the left.
void F2SPOL(Index& index, Membership areas, Outlines& outlines);

}  // namespace zor::slf
