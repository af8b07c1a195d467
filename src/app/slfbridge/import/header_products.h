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

void write_extents(const Covers& covers);

}  // namespace zor::slf
