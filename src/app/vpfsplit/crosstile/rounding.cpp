#include "app/vpfsplit/crosstile/rounding.h"

#include <cmath>

namespace zor::vpf {

namespace {

// One step at a time, not by a power of ten: the last bit, and with it which points of a library
// match, depends on the order of the operations. Too many places end the scaling at the first step
// that overflows, which any number reaches within a few hundred.
[[gnu::always_inline]] inline double rounded_to_digits(double x, int digits) {
  if (x == 0) return 0;
  // Below these no step can overflow, so the steps of every usual coordinate go unchecked.
  constexpr int few_digits = 15;
  constexpr double small_enough = 1e290;
  double scaled = x;
  if (digits <= few_digits && std::abs(x) <= small_enough) {
    for (int i = 0; i < digits; ++i) {
      scaled *= 10.0;
    }
  } else {
    for (int i = 0; i < digits; ++i) {
      scaled *= 10.0;
      if (!std::isfinite(scaled)) return x;
    }
  }
  scaled = std::floor(scaled + 0.5);
  for (int i = 0; i < digits; ++i) {
    scaled /= 10.0;
  }
  return scaled;
}

}  // namespace

// Built twice, for the baseline and for SSE4.1, whose rounding instruction takes the floor where
// the baseline calls for it: the floor is exact, so both give the same bits.
[[gnu::target_clones("sse4.1", "default")]] double round_to_digits(double x, int digits) {
  return rounded_to_digits(x, digits);
}

// Both coordinates in one body, where the steps of the one, which wait on each other, overlap
// those of the other.
[[gnu::target_clones("sse4.1", "default")]] Point round_to_digits(Point point, int digits) {
  return {rounded_to_digits(point.x, digits), rounded_to_digits(point.y, digits)};
}

RoundedLine rounded_line(std::span<const Point> points, int digits) {
  RoundedLine line;
  line.reserve(points.size());
  for (const Point point : points) {
    line.emplace_back(point, digits);
  }
  return line;
}

namespace {

/// `round_to_digits(offset * rise / run + start, digits)`, where `rounded_start` is the rounded
/// `start` and `run` is not 0. Along a level or upright segment `rise` is 0: the quotient is then a
/// zero and the sum `start` itself, or a zero when `start` is one, so its rounding is known.
double rounded_along(double offset, double rise, double run, double start, double rounded_start,
                     int digits) {
  if (rise == 0 && std::isfinite(offset) && !std::isnan(run)) return rounded_start;
  return round_to_digits(offset * rise / run + start, digits);
}

}  // namespace

bool point_on_segment(const RoundedPoint& from, const RoundedPoint& to, const RoundedPoint& point,
                      int digits) {
  if (!contains(extent_of({from.rounded, to.rounded}), point.rounded)) return false;
  const auto [x1, y1] = from.raw;
  const double dx = x1 - to.raw.x;
  const double dy = y1 - to.raw.y;
  if (dy != 0 &&
      rounded_along(point.raw.y - y1, dx, dy, x1, from.rounded.x, digits) == point.rounded.x) {
    return true;
  }
  if (dx != 0 &&
      rounded_along(point.raw.x - x1, dy, dx, y1, from.rounded.y, digits) == point.rounded.y) {
    return true;
  }
  return dx == 0 && dy == 0;
}

bool point_on_tileref_edge(const RoundedPoint& point, const RoundedLine& edge, int digits) {
  for (std::size_t i = 1; i < edge.size(); ++i) {
    if (point_on_segment(edge[i - 1], edge[i], point, digits)) return true;
  }
  return false;
}

EdgeEnds edge_end_at_point(Point point, std::span<const Point> edge, int digits) {
  if (edge.empty()) return {};
  // Rounded once for both ends.
  const Point rounded = round_to_digits(point, digits);
  const auto is_at_point = [&](Point end) {
    return round_to_digits(end.x, digits) == rounded.x &&
           round_to_digits(end.y, digits) == rounded.y;
  };
  return {is_at_point(edge.front()), is_at_point(edge.back())};
}

}  // namespace zor::vpf
