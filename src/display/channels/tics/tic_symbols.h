// Tic symbols and labels, and drawing single tics: each tic takes a marker symbol and an optional
// label text from its attribute record, a constant or a literal, and is drawn, erased or redrawn
// on the current map while the tic class draws (`TCTGRF`). The channel's own add, delete,
// undelete and symbol routines redraw the tics they change.
//
//   if (TCTSSL(channel, "SYMBOL", "'WELL") != 0) ...
//   TCTGRF(1);
//   TCTDRW(channel, FeatureDrawing::draw, 3, 0, 0, {});
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "display/channels/manager/feature_drawing.h"
#include "display/channels/manager/feature_symbols.h"

namespace zor::channels {

/// Sets where the symbols and texts come from: blank keeps what is set, "NONE" clears it, an
/// integer or an item of the tic table for the symbol, a quoted literal or an item for the text.
/// 0; -1 for an item not found, a constant with a point, or an item asked of a channel without a
/// tic table ("No tic attributes"); -2 for a character symbol item. Each failure is reported.
[[nodiscard]] std::int32_t TCTSSL(std::int32_t channel, std::string_view symbol,
                                  std::string_view text);

/// The symbol (-1 for none) and label text of tic `number`, the last one asked being cached; a
/// negative status when its record cannot be read.
[[nodiscard]] FeatureSymbol TCTGSL(std::int32_t channel, std::int32_t number);

/// Fills the cache from the tic's attribute record, already read, while the class draws and its
/// puts are not suppressed.
void TCTPSL(std::int32_t channel, std::int32_t number, std::string_view row);

/// Sets a tic's symbol (0 stored as 1), redrawing it while the class draws. Nothing for a number
/// below 1 or a symbol outside 0 .. 1001.
void TCTPSY(std::int32_t channel, std::int32_t number, std::int32_t symbol);

/// Draws tic `number`: mode 1 draw, 2 erase, any other erase then draw. A positive `symbol`
/// replaces its own; with `colour_flag` 1 its symbols take `colour`.
void TCTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour);

/// Draws tic `number` once, with its id beside it when bit 2 of `labels` is set.
void TCTDR2(std::int32_t channel, std::int32_t labels, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour);

/// The redraw of a tic the channel changed, in its own symbols.
void redraw_tic(std::int32_t channel, FeatureDrawing mode, std::int32_t number);

}  // namespace zor::channels
