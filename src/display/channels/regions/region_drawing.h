// Drawing a region of a region channel: the outline of its arcs with the region's line symbol and
// its label text once in each of its polygons, through the map display's drawing calls. The
// region routines draw what they write and take off the display what they delete while the
// region class draws (`RGTGRF`).
//
//   RGTGRF(1);
//   RGTDRW(channel, RegionDrawing::flash, 3, 0, 0, {});
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor::channels {

enum class RegionDrawing : std::int32_t { draw = 1, remove = 2, flash = 3 };

/// Draws region `number`, takes it off the display, or makes it flash three times. A positive
/// `line_symbol` replaces the region's own; with `colour_flag` 1 the symbols take `colour`.
/// Nothing while the region class does not draw or for a number below 1.
void RGTDRW(std::int32_t channel, RegionDrawing mode, std::int32_t number, std::int32_t line_symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour);

/// Draws the arcs of region `number`'s outline with `line_symbol`, or each with its own symbol
/// when that is 0. Nothing when the outline cannot be read; FATAL "Error in reading region.PAL
/// %1%" when a later block of it cannot.
void RGTDAR(std::int32_t channel, std::int32_t number, std::int32_t line_symbol);

/// Writes `text` centred in a box of each polygon of region `number`, with text symbol 1 (given
/// `colour` when `colour_flag` is 1). Nothing for a blank text.
void RGTDLB(std::int32_t channel, std::int32_t number, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour, std::string_view text);

}  // namespace zor::channels
