// Drawing the features of one coverage on the current map with the symbols the caller has made
// current: its arcs, its polygons as the arcs that bound them, its nodes, its label points and the
// regions of one subclass. Each honours the selected set of its class, passes over features
// outside the map extent, gives hidden features the hidden-feature symbol and stops at the user's
// break; line symbol 1000, which holds the drawing's line symbol, is current afterwards. Files
// and sets are opened and closed within the call; cost is linear in the features read.
//
//   CLNSYM(1000);  CTXSYM(1);
//   const auto status = FDWARC("lots", FeatureMode::symbols_and_numbers);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/features/arc_lines.h"
#include "display/features/drawing_status.h"

namespace zor::drawing::features {

/// The plot-file writer draws arcs polygon by polygon (`FDWARP`), shared boundaries once.
[[nodiscard]] DrawingStatus FDWARC(std::string_view cover, FeatureMode mode);
[[nodiscard]] DrawingStatus FDWPOL(std::string_view cover);
/// A negative mode draws the markers and the internal node numbers, without identifiers. An angle
/// item turns each node's marker by its value.
[[nodiscard]] DrawingStatus FDWNOD(std::string_view cover, std::int32_t mode,
                                   std::string_view angle_item);
[[nodiscard]] DrawingStatus FDWPNT(std::string_view cover, FeatureMode mode);
[[nodiscard]] DrawingStatus FDWREG(std::string_view cover, std::string_view subclass);

/// Which selection a polygon-order walk follows.
enum class WalkClass : std::int32_t { arcs = 2, polygons = 3 };

/// Draws every arc once, polygon by polygon, each in the direction of the ring being walked,
/// moving on to the lowest-numbered neighbour not yet walked. ok; arc_read_failed;
/// no_arc_file; no_polygon_file when the polygon file cannot be opened or read.
[[nodiscard]] DrawingStatus FDWARP(WalkClass walk, std::string_view cover, FeatureMode mode);

}  // namespace zor::drawing::features
