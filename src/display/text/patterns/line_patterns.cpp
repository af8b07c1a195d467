/*
 * Turns a digit pattern into counts and adjusts the unit length so that the pattern ends evenly on
 * a line; the two functions share no state, and the caller passes the sum of units to the second.
 */
#include "display/text/patterns/line_patterns.h"

#include <algorithm>
#include <cmath>

namespace zor::drawing::text {

void BRKUP(std::string_view pattern, std::span<std::int32_t> counts) {
  const std::size_t end = pattern.find_last_not_of(' ');
  const std::size_t length = end == std::string_view::npos ? 0 : end + 1;
  const std::size_t used = std::min({length, most_pattern_digits, counts.size()});
  for (std::size_t i = 0; i < used; ++i) {
    const char c = pattern[i];
    counts[i] = c >= '0' && c <= '9' ? c - '0' : 0;
  }
}

void INTADJ(double& interval, double units, double tolerance, std::span<const double> points) {
  if (!(tolerance > 0) || !(interval > 0) || !(units > 0)) return;
  double length = 0;
  for (std::size_t i = 2; i + 1 < points.size(); i += 2) {
    length += std::hypot(points[i] - points[i - 2], points[i + 1] - points[i - 1]);
  }
  const double period = units * interval;
  if (!std::isfinite(length) || !std::isfinite(period)) return;
  // The count of whole periods stays a double: a long line and a short period overflow integers.
  const double whole = std::trunc(length / period);
  // For length 43, 4 units and interval 1, ten whole periods would each stretch by 0.3, while
  // eleven would each shrink by 1/11. The shrink wins and the interval becomes about 0.977. With
  // no whole period, only shrinking one period onto the line can win for a length above 0.
  const double stretch = whole == 0 ? period : (length - whole * period) / whole;
  const double shrink = ((whole + 1) * period - length) / (whole + 1);
  const double allowed = period * tolerance / 100;
  if (shrink < stretch) {
    if (shrink <= allowed) interval = (period - shrink) / units;
  } else if (stretch <= allowed) {
    interval = (period + stretch) / units;
  }
}

}  // namespace zor::drawing::text
