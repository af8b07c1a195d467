/*
 * Works out crossings of segments, feet of perpendiculars, distances on a sphere and conversions
 * of angles, with no state kept between calls. `segment_crossing` and `perpendicular_foot` settle
 * cases parallel to an axis first, with coordinates copied straight from the input, then turn
 * segments into `Line` values and test the result against the segments' extents.
 * `segment_intersection` needs no slopes: it solves for the position along both segments at once.
 */
#include "app/vpfsplit/primitives/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zor::vpf {
namespace {

// Distances that users have on record were worked out with this value, not the exact one.
constexpr double pi = 3.141592654;
// Marks a vertical line and is compared exactly, so it has to stay a value that `line_through`
// assigns and not one that is computed.
constexpr double infinite_slope = std::numeric_limits<float>::max();
constexpr double steepest_perpendicular = 1000000;

/// y = slope x + intercept.
struct Line {
  double slope;
  // Has no use when the line is vertical, so callers test `vertical()` before they call `at`.
  double intercept;

  [[nodiscard]] bool vertical() const { return slope == infinite_slope; }
  [[nodiscard]] double at(double x) const { return intercept + x * slope; }
};

bool is_vertical(const Segment& s) { return s.from.x == s.to.x; }
bool is_horizontal(const Segment& s) { return s.from.y == s.to.y; }

// Takes the bounds in either order and counts both as inside, so segments may run in any
// direction.
bool between(double value, double a, double b) {
  return value >= std::min(a, b) && value <= std::max(a, b);
}
bool spans_x(const Segment& s, double x) { return between(x, s.from.x, s.to.x); }
bool spans_y(const Segment& s, double y) { return between(y, s.from.y, s.to.y); }

// A segment without length counts as vertical, which also keeps the division from having a zero
// divisor.
Line line_through(const Segment& s) {
  const double slope = is_vertical(s) ? infinite_slope : (s.to.y - s.from.y) / (s.to.x - s.from.x);
  return {slope, s.from.y - s.from.x * slope};
}

// The point is expected to lie on both lines already; the extents then tell whether it lies within
// both segments.
std::optional<Point> if_on_both(Point point, const Segment& a, const Segment& b) {
  if (contains(extent_of(a), point) && contains(extent_of(b), point)) return point;
  return std::nullopt;
}

std::optional<Point> shared_end(const Segment& a, const Segment& b) {
  if (a.from == b.from) return a.from;
  if (a.to == b.to) return a.to;
  if (a.from == b.to) return a.from;
  if (a.to == b.from) return a.to;
  return std::nullopt;
}

// Comparing x is enough because vertical segments never get here. For a from (0,0) to (4,4) and b
// from (2,2) to (6,6), a.from.x = 0 is outside 2..6 but a.to.x = 4 is inside, so the result is
// (4,4).
std::optional<Point> collinear_overlap(const Segment& a, const Segment& b) {
  if (spans_x(b, a.from.x)) return a.from;
  if (spans_x(b, a.to.x)) return a.to;
  if (spans_x(a, b.from.x)) return b.from;
  if (spans_x(a, b.to.x)) return b.to;
  return std::nullopt;
}

/// Where the lines through two segments meet; they are not both sloped alike.
Point meeting_of_lines(const Segment& a, const Line& line_a, const Segment& b, const Line& line_b) {
  // The higher of the two lower ends lies on both segments if they overlap. With x = 1 for both, y
  // 0..5 and 3..8 give (1,3). For a different x or a gap in y, `if_on_both` in the caller rejects
  // the point.
  if (line_a.vertical() && line_b.vertical()) {
    return {a.from.x, std::max(extent_of(a).ymin, extent_of(b).ymin)};
  }
  if (line_b.vertical()) return {b.from.x, line_a.at(b.from.x)};
  if (line_a.vertical()) return {a.from.x, line_b.at(a.from.x)};
  const double x = (line_b.intercept - line_a.intercept) / (line_a.slope - line_b.slope);
  // A level segment has an extent of no height, so y is copied from it; a computed y with a
  // rounding error would fail the test in `if_on_both`.
  if (line_a.slope == 0) return {x, a.from.y};
  return {x, line_b.slope == 0 ? b.from.y : line_a.at(x)};
}

// For the segment (0,0) to (4,4) and the point (0,4), the slopes are 1 and -1 and the
// perpendicular's intercept is 4, so x = 4 / 2 = 2 and the foot is (2,2). Level lines must return
// before -1 / slope is taken.
Point foot_on_line(const Segment& segment, Point point) {
  const Line line = line_through(segment);
  if (line.vertical()) return {segment.from.x, point.y};
  if (line.slope == 0) return {point.x, segment.from.y};
  const double slope = -1 / line.slope;
  // A perpendicular this steep is taken for a vertical one, which meets the line below the point.
  if (std::abs(slope) >= steepest_perpendicular) return {point.x, line.at(point.x)};
  const double intercept = point.y - point.x * slope;
  const double x = (intercept - line.intercept) / (line.slope - slope);
  return {x, line.at(x)};
}

double in_single_precision(double value) { return static_cast<float>(value); }

}  // namespace

bool boxes_overlap(const Extent& a, const Extent& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

double great_circle_distance(double lat1, double lon1, double lat2, double lon2,
                             DistanceUnits units) {
  // Indexed by the value of `DistanceUnits`, so the order here must follow the enumerators.
  static constexpr std::array radii{3958.754, 6370997.0, 1296000.0, 1.0, 1.0, 6370.997};
  // A negative number turns into a huge index and so falls back to the first radius too.
  const auto choice = static_cast<std::size_t>(units);
  const double radius = radii[choice < radii.size() ? choice : 0];

  constexpr double radians = pi / 180;
  constexpr double degrees = 180 / pi;
  // A latitude of 100 becomes -80.
  const auto latitude = [](double lat) { return radians * (lat > 90 ? lat - 180 : lat); };
  const double phi1 = latitude(lat1);
  const double phi2 = latitude(lat2);
  const double delta = radians * std::abs(lon1 - lon2);
  // The cosine of a zero arc can come out a rounding error short of 1.
  if (phi1 == phi2 && delta == 0) return 0;
  const double cosine =
      std::cos(delta) * std::cos(phi2) * std::cos(phi1) + std::sin(phi2) * std::sin(phi1);
  // Rounding can carry the cosine just past 1, where acos gives NaN, hence the clamp. Two places
  // on the equator 90 degrees apart give about 10007.5 with `kilometres`.
  return radius * pi * (std::acos(std::clamp(cosine, -1.0, 1.0)) * degrees) / 180;
}

std::optional<Point> segment_crossing(const Segment& a, const Segment& b) {
  if (is_vertical(a) && is_horizontal(b)) return if_on_both({a.from.x, b.from.y}, a, b);
  if (is_vertical(b) && is_horizontal(a)) return if_on_both({b.from.x, a.from.y}, a, b);
  if (const auto end = shared_end(a, b)) return end;

  const Line line_a = line_through(a);
  const Line line_b = line_through(b);
  // Two vertical lines share the marker slope but have no usable intercepts, so they go on to
  // `meeting_of_lines`.
  if (line_a.slope == line_b.slope && !line_a.vertical()) {
    return line_a.intercept == line_b.intercept ? collinear_overlap(a, b) : std::nullopt;
  }
  return if_on_both(meeting_of_lines(a, line_a, b, line_b), a, b);
}

std::optional<Point> segment_intersection(const Segment& a, const Segment& b) {
  const Point along_a{a.to.x - a.from.x, a.to.y - a.from.y};
  const Point against_b{b.from.x - b.to.x, b.from.y - b.to.y};
  const Point offset{b.from.x - a.from.x, b.from.y - a.from.y};
  // Solves a.from + t * along_a = b.from - u * against_b by determinants. For (0,0) to (4,4) and
  // (0,4) to (4,0) the determinant is 32, u and t are both 16 / 32 = 0.5, and the point is (2,2).
  const double determinant = against_b.y * along_a.x - against_b.x * along_a.y;
  // Zero for parallel segments and also when either segment has no length.
  if (determinant == 0) return std::nullopt;
  const double u = (offset.y * along_a.x - offset.x * along_a.y) / determinant;
  const double t = (against_b.y * offset.x - against_b.x * offset.y) / determinant;
  if (!between(u, 0, 1) || !between(t, 0, 1)) return std::nullopt;
  return Point{a.from.x + along_a.x * t, a.from.y + along_a.y * t};
}

Foot perpendicular_foot(const Segment& segment, Point point) {
  if (is_horizontal(segment) && spans_x(segment, point.x)) return {{point.x, segment.from.y}, true};
  if (is_vertical(segment) && spans_y(segment, point.y)) return {{segment.from.x, point.y}, true};
  if (point == segment.from || point == segment.to) return {point, true};

  const Point foot = foot_on_line(segment, point);
  const Extent box = extent_of(segment);
  const Extent bounds{in_single_precision(box.xmin), in_single_precision(box.ymin),
                      in_single_precision(box.xmax), in_single_precision(box.ymax)};
  // Only this last case can report a foot off the segment; the box is rounded to float while the
  // foot stays in double.
  return {foot, contains(bounds, foot)};
}

// For -10.5125 the signed minutes are -30.75, which gives -10, 30 and 45.
Dms degrees_to_dms(double degrees) {
  const double minutes = (degrees - std::trunc(degrees)) * 60;
  Dms angle{static_cast<std::int32_t>(degrees), static_cast<std::int32_t>(std::abs(minutes)),
            static_cast<float>(std::abs((minutes - std::trunc(minutes)) * 60))};
  // Rounding to float can turn 59.9999999 seconds into 60, so the excess is carried into the
  // minutes and from there into the degrees, away from zero.
  if (angle.seconds >= 60) {
    ++angle.minutes;
    angle.seconds -= 60;
  }
  if (angle.minutes == 60) {
    angle.degrees += degrees < 0 ? -1 : 1;
    angle.minutes = 0;
  }
  // Has to follow the carry, which tests for +60 minutes. An input of -0.5 ends as 0 degrees and
  // -30 minutes.
  if (angle.degrees == 0 && degrees < 0) angle.minutes = -angle.minutes;
  return angle;
}

// The sign of the leading part applies to the smaller parts too: -10, 30, 45 gives -10 - 0.5 -
// 0.0125 = -10.5125.
double dms_to_degrees(const Dms& angle) {
  const double minutes = angle.minutes / 60.0;
  const double seconds = static_cast<double>(angle.seconds) / 3600;
  if (angle.degrees < 0) return angle.degrees - minutes - seconds;
  if (angle.degrees == 0 && angle.minutes < 0) return minutes - seconds;
  return angle.degrees + minutes + seconds;
}

}  // namespace zor::vpf
