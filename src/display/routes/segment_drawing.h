// Drawing the segments of routes and sections on the map: a route's geometry between two
// measures, or a point event, each with its own symbol and an optional side offset. The state
// lives from `SDOPN` to `SDEND`; the drawing environment saved by `SDINIT` comes back at `SDEND`.
//
//   SDOPN();  for (cover : covers) (void)SDSYS(cover);  (void)SDINIT();
//   for (segment : segments) (void)SEGDLN(segment.points, segment.length, ...);
//   SDEND();
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "display/maps/services.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::routes {

/// How a point event's marker turns with the route.
enum class MarkerTurn : std::int32_t { none = 0, along = 1, across = 2 };

/// Symbol 1000 keeps the symbol that is current.
inline constexpr std::int32_t current_symbol = 1000;

/// 1 while the stripmap variant draws routes and sections. Nothing of this system sets it.
[[nodiscard]] std::int32_t SMSTAT();
/// Sets the stripmap switch; the layer drawing leaves it 0.
void set_stripmap(bool on);

/// Resets the segment tolerance to its largest value; the environment counts as not saved.
[[nodiscard]] std::int32_t SDOPN();
/// Lowers the segment tolerance to the coverage's fuzzy tolerance; -1 when that cannot be read.
[[nodiscard]] std::int32_t SDSYS(std::string_view cover);
/// Saves the symbols and units, draws in map units and takes over the line symbols' thinning.
[[nodiscard]] std::int32_t SDINIT();
/// Puts back what `SDINIT` saved.
void SDEND();
/// The segment tolerance, in map units.
[[nodiscard]] double SDTOL();

/// Draws one segment: a line through `points`, or with `length` 0 a point event given as the
/// event point between its two neighbours. `markers` draws point events as markers turned as
/// `turn` says; `offset` (page units) moves the drawing to the left of the route. -1 for a point
/// event not given as three points; 0 once drawn, whatever the symbol engines said.
[[nodiscard]] std::int32_t SEGDLN(std::vector<Point>& points, double length, bool markers,
                                  MarkerTurn turn, std::int32_t symbol, double offset);

/// Thins `points` in place while the segment drawing has taken over the line symbols' thinning;
/// the first point always stays.
void WEDPTS(std::vector<Point>& points);

/// The weed tolerance in map units; 0 while the segment drawing does not thin.
[[nodiscard]] double weed_tolerance();

/// The map display's answers to the runtime, with the thinning of route lines done here.
[[nodiscard]] const maps::MapServices& route_services();

/// Makes `route_services` the runtime's display, and gives the channels the numbering of lines.
void install_route_drawing();

}  // namespace zor::drawing::routes
