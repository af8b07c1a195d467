// Builds the polygons of a coverage from the positions of its arcs and labels.
#pragma once

#include <string_view>

namespace zor::topology {

/// Makes the coverage `target` a complete copy of `cover` with polygon topology, leaving `cover` as
/// it is. Whatever has been copied into `target` beforehand is not copied again. Failures end the
/// command with an ERROR.
void build_polygons(std::string_view cover, std::string_view target);

/// An ERROR unless every region of `cover` will be made of the same polygons after a build.
void check_regions(std::string_view cover);

}  // namespace zor::topology
