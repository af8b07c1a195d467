// Stroke text: how many characters of a run fit a width, and drawing them as pen strokes from the
// stroke-font store, each character turned, slanted and scaled into its cell by the modelling
// transformation. Outline fonts are handed to the outline-text engine.
//
// A character block holds commands and points: -(k × 100 + op), then its points packed as k says.
//
//   const LineMeasure m = LINSIZ(codes, room);   // m.count characters fit, m.width wide
//   EMTEXT(codes);                               // draws them from the current point
#pragma once

#include <cstdint>
#include <span>

namespace zor::drawing::text {

struct LineMeasure {
  std::int32_t count = 0;  ///< Leading characters that fit.
  float width = 0;         ///< Their width, device units.
};

/// Each character followed by one gap; `max` 0 or less is no limit. Errors of routine 17.
[[nodiscard]] LineMeasure LINSIZ(std::span<const std::int32_t> codes, float max);
/// Without the gap after the last character. Errors of routine 948.
[[nodiscard]] LineMeasure LINSIZ2(std::span<const std::int32_t> codes, float max);

/// Draws the codes from the current point with the current text state and leaves the pen after
/// the last one; the kernel's line and fill settings are as before, the modelling transformation
/// at identity. Errors of routine 294.
void EMTEXT(std::span<const std::int32_t> codes);

}  // namespace zor::drawing::text
