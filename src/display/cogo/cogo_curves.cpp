/*
 * Builds a circular curve from two end points and a radius and keeps it in one shared arc buffer,
 * which the other functions add to the coverage, draw, erase or measure against. A build goes
 * through chord, central angle, centre, middle point and vertices in turn, and a step that fails
 * ends it with the buffer as it was. The curve's elements go into the work record before the arc
 * is added, because adding passes that record on as the attributes. Geometry and storage are
 * operations of the editing module, which may be unset and are tested before use.
 */
#include "display/cogo/cogo_curves.h"

#include <cmath>
#include <numbers>

#include "display/cogo/cogo_attributes.h"
#include "display/cogo/cogo_state.h"
#include "display/kernel/pen.h"
#include "display/maps/line_engine.h"
#include "display/maps/marker_edits.h"
#include "display/maps/marker_engine.h"
#include "display/maps/symbol_tables.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/offset_lines.h"

namespace zor::drawing::cogo {
namespace {

constexpr double two_pi = 2 * std::numbers::pi;
constexpr double ratio_bound = 1.0000000001;
constexpr std::int32_t editor_marker = 1001;
constexpr std::int32_t most_split = 9999;

/// The middle point of the curve about `centre` from `start` to `end`.
[[nodiscard]] std::optional<Point> middle_of(const EditingOperations& ops, Point centre,
                                             Point start, Point end, double r,
                                             std::int32_t side_flag) {
  if (!ops.direction_and_distance || !ops.point_at) return std::nullopt;
  const auto to_start = ops.direction_and_distance(centre, start);
  const auto to_end = ops.direction_and_distance(centre, end);
  if (!to_start || !to_end) return std::nullopt;
  double a = to_start->direction;
  double b = to_end->direction;
  // One direction is raised by a full turn so that the mean falls between the two even where they
  // straddle 0. With r above 0, a = 6.0 and b = 0.5, b becomes 6.78 and the mean 6.39, just past a
  // full turn; the plain mean, 3.25, would lie on the far side of the circle.
  if (r > 0) {
    if (b < a) b += two_pi;
  } else if (b > a) {
    a += two_pi;
  }
  double middle = (a + b) / 2;
  // The longer way round has its middle opposite that of the shorter one.
  if (side_flag == 0) middle += std::numbers::pi;
  return ops.point_at(centre, middle, std::abs(r));
}

/// The curve through three points, as the buffer holds it.
[[nodiscard]] std::vector<Point> densified(Point start, Point middle, Point end) {
  const double tolerance = editing_module().state.tolerance;
  auto points = A3PNT(start, middle, end, tolerance, Arc::max_points);
  // A second try with tolerance 0 follows only when the first gives nothing. Should that fail too,
  // or fewer than three points come back, the three given points stand in, so the buffer never
  // ends up empty here.
  if (!points || points->empty()) points = A3PNT(start, middle, end, 0, Arc::max_points);
  if (!points || points->size() < 3) return {start, middle, end};
  return *points;
}

enum class Output { shown, removed };

void draw_buffer(Output output) {
  const EditingState& e = editing_module().state;
  const std::vector<Point>& points = cogo_arc().points;
  if (!e.display_active || points.empty()) return;
  const auto& choice = editing_module().operations.map_choice;
  if (choice && choice()) {
    // Switching output on here would end an erasure before anything of it is taken away.
    if (output == Output::shown) APPEAR();
    maps::CMKSYM(editor_marker);
    maps::CMKCLR(e.marker_colour);
    maps::CMKSIZ(e.marker_size);
    maps::CMARK(points.front().x, points.front().y, 0);
    maps::CMARK(points.back().x, points.back().y, 0);
  }
  std::vector<double> xy;
  xy.reserve(points.size() * 2);
  for (const Point& p : points) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  (void)maps::CLINE(xy);
}

}  // namespace

Arc& cogo_arc() { return cogo_state().buffer; }

std::int32_t CGCURV(Point start, Point end, double radius, std::int32_t side_flag) {
  const EditingOperations& ops = editing_module().operations;
  const auto chord =
      ops.direction_and_distance ? ops.direction_and_distance(start, end) : std::optional<Chord>();
  if (!chord) return -1;
  double r = cogo_state().distance_factor * radius;
  // The sign of r carries the side from here on: it makes the ratio and delta negative for the
  // longer way and tells the middle point's search which direction to raise.
  if (side_flag == 0) r = -r;
  double ratio = chord->length / 2 / r;
  // A radius of 0 or coincident points give no ratio at all, which fits no radius either.
  if (!std::isfinite(ratio) || std::abs(ratio) >= ratio_bound) {
    NONFTL("Points are too far apart for the given radius");
    return -1;
  }
  // A ratio just past 1 but under the bound comes of rounding and is taken as a half circle, since
  // the arcsine of more than 1 is not a number.
  if (std::abs(ratio) >= 1) ratio = std::copysign(1.0, ratio);
  const double delta = 2 * std::asin(ratio);
  const auto centre = ops.curve_centre ? ops.curve_centre(start, end, delta) : std::nullopt;
  if (!centre) return -1;
  const auto middle = middle_of(ops, *centre, start, end, r, side_flag);
  if (!middle) return -1;
  cogo_arc().points = densified(start, *middle, end);
  const bool lines = cogo_state().line_attributes();
  if (lines) {
    CGPTAD(cogo_arc().points.front(), cogo_arc().points.back());
    const double a = std::abs(delta);
    // Delta always measures the shorter arc, so the longer way is written as the rest of the
    // circle, with the sign turned. For a chord of 100 and a radius of 100, delta is pi/3 with
    // `side_flag` 1; with 0 it is -pi/3, and 5 pi/3 is written.
    const double written = side_flag == 0 ? -std::copysign(two_pi - a, delta) : delta;
    (void)CGPTCB(written, std::abs(r));
  }
  (void)CGADDA();
  // Takes the finished curve's values out of the work record, so that they are not carried into
  // the next arc.
  if (lines) CGCLRE();
  return 0;
}

std::int32_t CGADDA() {
  EditingModule& m = editing_module();
  if (!m.operations.add_arc) return 0;
  Arc arc = cogo_arc();
  arc.from_node = -1;
  arc.to_node = -1;
  if (m.state.id_mode == 2) {
    arc.user_id = (m.operations.highest_id ? m.operations.highest_id() : 0) + 1;
  } else {
    arc.user_id = m.state.next_id;
    m.state.next_id += m.state.id_step;
  }
  cogo_arc().user_id = arc.user_id;
  const std::int32_t added = m.operations.add_arc(arc, work_record());
  if (added <= 0) return 0;
  m.state.selected.push_back(added);
  // The new arc joins the end of the selection, so it becomes the current arc only when nothing
  // was selected before.
  m.state.current_arc = m.state.selected.front();
  return m.state.current_arc;
}

void CGADDP(Point at) {
  EditingState& e = editing_module().state;
  const auto& add = editing_module().operations.add_point;
  if (!add || !add(at, e.next_point)) return;
  // The number moves on only after a successful add, which keeps it one above the last point
  // added.
  ++e.next_point;
  e.points_changed = true;
}

void CGDRAW() { draw_buffer(Output::shown); }

// Erasing draws the same buffer again while output is set to remove, so the buffer must still hold
// the points that were drawn.
void CGERAS() {
  if (!editing_module().state.display_active) return;
  REMOVE();
  draw_buffer(Output::removed);
  APPEAR();
}

bool CGNEAR() {
  const std::vector<Point>& points = cogo_arc().points;
  if (points.empty()) return false;
  const Point c = cogo_state().chosen;
  const auto distance = [&](Point p) { return std::hypot(p.x - c.x, p.y - c.y); };
  // A tie, as on a closed arc, counts as the first vertex.
  return distance(points.back()) < distance(points.front());
}

SelectedCurve CGCRVS() {
  const EditingModule& m = editing_module();
  if (m.state.selected.empty()) {
    NONFTL("No curve selected.");
    return {};
  }
  const auto curve =
      m.operations.selected_curve ? m.operations.selected_curve() : std::optional<CurveRecord>();
  if (!curve) {
    NONFTL("Not a circular curve.");
    return {2};
  }
  if (!curve->circular) return {2};
  if (curve->radius == 0) return {3};
  return {0, curve->centre, curve->radius};
}

std::int32_t CGSIDE(Point a, Point b, Point p, Point q) {
  if (std::hypot(q.x - p.x, q.y - p.y) <= std::hypot(a.x - p.x, a.y - p.y)) return 0;
  // With A (0,0), B (0,10) and Q (5,5) the product is 50, so Q lies to the right.
  const double cross = (q.x - a.x) * (b.y - a.y) - (q.y - a.y) * (b.x - a.x);
  return cross > 0 ? 1 : -1;
}

void CGSPLA(std::int32_t& position, std::vector<std::int32_t>& list) {
  const std::vector<std::int32_t>& split = editing_module().state.last_split;
  if (position < 1) {
    WARN("Split arcs cannot be listed from place %1%", position);
    return;
  }
  // In 64 bits, so that a position near the largest number cannot wrap round past the bound.
  if (std::int64_t{position} + std::ssize(split) > most_split) {
    WARN("Attempt to split arc into more than %1% arcs", most_split + 1);
    return;
  }
  for (const std::int32_t arc : split) {
    // Entries already at these places are overwritten, and a gap before `position` is filled with
    // 0. With two entries, position 3 and a split into 7 and 8, the list grows to four and
    // position ends at 5.
    if (static_cast<std::size_t>(position) > list.size())
      list.resize(static_cast<std::size_t>(position));
    list.at(static_cast<std::size_t>(position - 1)) = arc;
    ++position;
  }
}

}  // namespace zor::drawing::cogo
