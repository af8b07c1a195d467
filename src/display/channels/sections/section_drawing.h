// Drawing one section of a section channel while the section class draws: its part of its arc
// with its line symbol, direction arrows while the channel shows them, and its label text at its
// middle; drawn, taken off the display, or flashed. Features of recent edits stand out in the
// channel's history style. The symbols made current stay: line symbol 1002 or the section's,
// text symbol 1001 or 1.
//
//   SCTGRF(1);
//   SCTDRW(channel, FeatureDrawing::flash, 4, 0, 0, {});
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/channels/manager/feature_drawing.h"
#include "display/channels/manager/feature_history.h"

namespace zor::channels {

/// Draws section `number`, read by number, with its item symbol (0 .. 1010) or its own; a
/// positive `line_symbol` replaces either. With `colour_flag` 1 the symbols take `colour`.
void SCTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number,
            std::int32_t line_symbol, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour);

/// As `SCTDRW` for a section whose attribute record `row` and version key (the added-in version,
/// or minus the removed-in one) the caller holds; without an item symbol, `line_symbol`.
void SCTDR2(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t version,
            std::span<const char> row, std::int32_t line_symbol, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour);

/// Draws the section once, with an item symbol of 0 .. 999 or else `line_symbol`; bit 2 of
/// `options` adds the section's identifier at its middle.
void SCTDR3(std::int32_t channel, std::int32_t options, std::int32_t number, std::int32_t version,
            std::span<const char> row, std::int32_t line_symbol, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour);

/// The editing side's settings of the channel: arrows on the drawn sections, and the style of
/// recent edits.
void set_section_arrows(std::int32_t channel, bool on);
void set_section_history(std::int32_t channel, const HistoryHighlight& highlight);

}  // namespace zor::channels
