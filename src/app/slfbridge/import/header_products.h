// What places an imported coverage on the earth: its projection file, its tics and its extent.
#pragma once

#include <string_view>

#include "app/slfbridge/import/covers.h"
#include "app/slfbridge/import/header.h"

namespace zor::slf {

/// Geographic, with the header's ellipsoid and datum. An unknown one is announced and means WGS84.
void write_projection(std::string_view cover, const Header& header);

/// Four tics at the header's corners.
void write_tics(std::string_view cover, const Header& header);

/// Stores the extent of the arcs, which the segment pass measured as it wrote them, and that of the
/// point labels.
void write_extents(const Covers& covers, const Box& arc_extent);

}  // namespace zor::slf
