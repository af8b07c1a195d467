// Fills `Index::segments`: points first, then lines, then areas. Two sources that claim one segment
// id fail the conversion.
#pragma once

#include "app/slfbridge/export/index.h"
#include "app/slfbridge/export/membership.h"

namespace zor::slf {

void S2FPNT(Index& index, const Membership& points);

/// The arcs that repeat a user id all belong to that id's features.
void S2FLIN(Index& index, const Membership& lines, const ArcIds& arcs);

/// With a join table or without. Returns the outlines it has read.
[[nodiscard]] Outlines S2FPOL(Index& index, const Membership& areas);

}  // namespace zor::slf
