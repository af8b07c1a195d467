// Drawing the routes and the sections of a route system, each with its own line symbol and side
// offset when items name them, on the map or, while the stripmap switch is on, as bars on the
// strips of a stripmap graph. The layer drawing prepares the variant in use around them:
//
//   if (SWOPEN() != 0) ...;  for (cover : covers) if (SWSYS(cover, system) != 0) break;
//   (void)SWINIT();  ERRMSG(CDWRLN(cover, system, options));  SWEND();
//
// Every failure is reported, ends the drawing with -1 and closes what it opened.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/maps/symbol_tables.h"

namespace zor::drawing::routes {

/// The items that give each route or section its symbol and its offset; blank for none.
struct RouteSymbols {
  std::string_view symbol_item;
  std::string_view symbol_lookup;
  std::string_view offset_item;
  std::string_view offset_lookup;
  /// With a symbol item, each symbol drawn in `colour`.
  bool true_colour = false;
  ColorRecord colour{};
};

/// Draws the routes of `route_system`, the selected ones when a selection restricts them, and
/// of each route the selected sections. 0 when all is drawn, -1 after a failure.
[[nodiscard]] std::int32_t CDWRLN(std::string_view cover, std::string_view route_system,
                                  const RouteSymbols& symbols);
/// Draws the sections of `route_system` in the same way.
[[nodiscard]] std::int32_t CDWSLN(std::string_view cover, std::string_view route_system,
                                  const RouteSymbols& symbols);

/// Opens the variant in use.
[[nodiscard]] std::int32_t SWOPEN();
/// Checks that the route system exists and adds it to the variant: its measures to the
/// stripmap, its coverage's tolerance to the map drawing.
[[nodiscard]] std::int32_t SWSYS(std::string_view cover, std::string_view route_system);
/// Saves the environment and sets up the variant's drawing.
[[nodiscard]] std::int32_t SWINIT();
void SWEND();

}  // namespace zor::drawing::routes
