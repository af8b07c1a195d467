/*
 * Draws a leader when the settings and its length allow it. `LDRLIN` makes the leader's line
 * symbol current, lets `arrow_head` shorten the last segment in the caller's array, sends the
 * points to `CLINE` and puts the former symbol back.
 */
#include "display/maps/leaders.h"

#include <cmath>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/maps/conversions.h"
#include "display/maps/label_calls.h"
#include "display/maps/symbol_tables.h"

namespace zor::drawing::maps {
namespace {

constexpr double pi = 3.1415925;

double leader_length(std::span<const double> xy) {
  double length = 0;
  for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
    length += std::hypot(xy[i] - xy[i - 2], xy[i + 1] - xy[i - 1]);
  return length;
}

/// Draws the arrow heads at the ends the arrow symbol names and pulls the last point back along
/// the last segment, so that the line ends inside a head there.
void arrow_head(std::span<double> xy, const LeaderSettings& s) {
  if (const auto& arrow = label_calls().arrow)
    arrow(xy, s.arrow_length, s.arrow_angle, s.arrow_value, s.arrow_work, s.arrow_symbol);
  // The pull is the shorter of the head's length along the line and half of VALCLN(5) over the
  // tangent: 45 degrees, length 0.2 and VALCLN(5) 0.1 give 0.141 and 0.05, so 0.05.
  double a = s.arrow_angle * pi / 180;
  if (a == 0) a = 0.00001;
  double pull = std::cos(a) * s.arrow_length;
  const double half_width = VALCLN(5) * 0.5 / std::tan(a);
  if (half_width < pull) pull = half_width;
  const std::size_t last = xy.size() - 2;
  auto dx = static_cast<float>(xy[last] - xy[last - 2]);
  const auto dy = static_cast<float>(xy[last + 1] - xy[last - 1]);
  if (dx == 0) dx = 0.0001F;
  double theta = std::atan(dy / dx);
  // The arctangent covers only the right half plane; a segment that runs left needs half a turn
  // more.
  if (dx < 0) theta += pi;
  xy[last] -= std::cos(theta) * pull;
  xy[last + 1] -= std::sin(theta) * pull;
}

}  // namespace

LeaderSettings& leader_settings() {
  static LeaderSettings settings;
  return settings;
}

std::optional<LineStatus> LDRLIN(std::span<double> xy) {
  if (xy.size() < 4) return LineStatus::not_drawn;
  // An odd last value is dropped, because `arrow_head` finds the last point from the size.
  xy = xy.first(xy.size() / 2 * 2);
  const LeaderSettings& s = leader_settings();
  if (s.leaders == 0) return std::nullopt;
  if (TRNDIS(s.minimum_length) > leader_length(xy)) return std::nullopt;
  const std::int32_t kept = whole(VALCLN(3));
  CLNSYM(s.line_symbol);
  if (s.arrow_symbol >= 0 && s.arrows != 0) arrow_head(xy, s);
  const LineStatus status = CLINE(xy);
  CLNSYM(kept);
  return status;
}

}  // namespace zor::drawing::maps
