// Leader lines: a polyline from a moved symbol back to its place, drawn with the leader's line
// symbol and, when asked, arrow heads at its ends. The leader settings start all zero, so
// that no leader is drawn until they are set.
//
//   leader_settings().leaders = 1;
//   std::array<double, 4> xy{x, y, x0, y0};
//   (void)LDRLIN(xy);
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "display/maps/line_engine.h"

namespace zor::drawing::maps {

/// The leader block.
struct LeaderSettings {
  float minimum_length = 0;  ///< Shorter leaders (in the current units) are not drawn.
  float arrow_length = 0;
  float arrow_angle = 0;  ///< Degrees.
  std::int32_t line_symbol = 0;
  std::int32_t arrow_value = 0;   ///< The head's kind: 1 one barb, other two.
  std::int32_t arrow_symbol = 0;  ///< Below 0: no arrow; else the ends: 0 last, 1 first, 2 both.
  std::int32_t leaders = 0;       ///< 0: no leaders are drawn.
  std::int32_t arrows = 0;        ///< 0: no arrow.
  std::int32_t arrow_work = 0;    ///< The arrow work area's word: 0 heads of lines, other shaded.
};

[[nodiscard]] LeaderSettings& leader_settings();

/// Draws the leader through the interleaved points with the leader line symbol, the current line
/// symbol kept. With an arrow the last point is pulled back into the arrow head, in the caller's
/// array. Not drawn below two points; no answer when leaders are off or the leader is shorter
/// than the minimum length.
[[nodiscard]] std::optional<LineStatus> LDRLIN(std::span<double> xy);

}  // namespace zor::drawing::maps
