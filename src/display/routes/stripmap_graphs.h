// The stripmap: every route of the route systems drawn becomes one horizontal strip of a graph,
// measure along x and the strip number up y, and each section or event is drawn on its route's
// strip between its measures. The routes are collected first, then numbered in the order of
// their identifiers, strip 1 at the top.
//
//   (void)SGOPN();  for (system : systems) (void)SGSYS(cover, system);  (void)SGINIT();
//   if (const auto strip = SEGIDX(id)) (void)SEGGLN(from, to, *strip, symbol, 0, false, turn);
//   SGEND();
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/routes/segment_drawing.h"

namespace zor::drawing::routes {

/// Forgets the routes collected before and resets the measure range.
[[nodiscard]] std::int32_t SGOPN();
/// Collects the routes of one route system and widens the measure range by theirs; -1, with
/// "Error getting stripmap extent", when they cannot be read.
[[nodiscard]] std::int32_t SGSYS(std::string_view cover, std::string_view route_system);

/// The measure range collected.
struct MeasureSpan {
  float low = 1.0E35F;
  float high = -1.0E35F;
};
/// Collects the routes of `route_system` (the selected ones when the route selection is active)
/// not met before, each given strip `next` in turn, and widens `span` by their measures.
[[nodiscard]] std::int32_t SECEXT(std::string_view cover, std::string_view route_system,
                                  std::int32_t& next, MeasureSpan& span);

/// Numbers the strips by identifier, makes the stripmap the current graph and draws in page
/// units; the environment before is saved.
[[nodiscard]] std::int32_t SGINIT();
/// Puts back the graph and the environment that `SGINIT` found.
void SGEND();

/// The strip of route identifier `id`; none for a route never collected.
[[nodiscard]] std::optional<std::int32_t> SEGIDX(std::int32_t id);

/// Draws a section or event from measure `from` to `to` on strip `strip`: a marker for an event
/// when `markers`, else a bar; `offset` in page units moves it up the page.
[[nodiscard]] std::int32_t SEGGLN(float from, float to, std::int32_t strip, std::int32_t symbol,
                                  double offset, bool markers, MarkerTurn turn);

/// The measures held to the range collected.
struct Clipped {
  float from;
  float to;
};
[[nodiscard]] Clipped SEGCLP(float from, float to);
/// One thousandth of the measure range.
[[nodiscard]] float SEGTOL();

/// The strip count: the number of routes collected, plus 1.
[[nodiscard]] double strip_count();

}  // namespace zor::drawing::routes
