// Drawing a layer that may be a map-library layer: the coverage routine of its class runs once for
// each of the layer's coverages that a layer scan yields (one for a plain coverage, one for each
// tile of a library layer, kept to the tiles of the map extent for all but routes and sections),
// and the whole repeats for every map canvas. Each returns the last status of the scan's start or
// of the coverage routine; a non-zero one ends the tiles.
//
//   CLNSYM(1000);
//   const auto status = LDWARC("towns.roads", FeatureMode::symbols);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/annotation/annotation_drawing.h"
#include "display/features/arc_lines.h"
#include "display/routes/route_drawing.h"

namespace zor::layers {

using drawing::features::FeatureMode;

[[nodiscard]] std::int32_t LDWPNT(std::string_view layer, FeatureMode mode);
[[nodiscard]] std::int32_t LDWARC(std::string_view layer, FeatureMode mode);
[[nodiscard]] std::int32_t LDWPOL(std::string_view layer);
[[nodiscard]] std::int32_t LDWNOD(std::string_view layer, std::int32_t mode,
                                  std::string_view angle_item);
/// Draws nothing for a name that is no coverage and no library layer. A plain coverage without the
/// subclass is reported; library tiles without it are passed over.
[[nodiscard]] std::int32_t LDWREG(std::string_view layer, std::string_view subclass);

/// Routes and sections of every tile: the route system is first checked in each tile and the
/// segment drawing set up for all of them; a failure there is reported and draws nothing.
[[nodiscard]] std::int32_t LDWRLN(std::string_view layer, std::string_view route_system,
                                  const drawing::routes::RouteSymbols& symbols);
[[nodiscard]] std::int32_t LDWSLN(std::string_view layer, std::string_view route_system,
                                  const drawing::routes::RouteSymbols& symbols);

/// Annotation of one subclass, or "*" for every subclass that the layer's template coverage has.
/// While drawing is captured each layer gets a capture list of its own, on the first canvas only.
[[nodiscard]] std::int32_t LANTXT(std::string_view layer, std::string_view subclass,
                                  const drawing::annotation::AnnotationDrawing& how);

}  // namespace zor::layers
