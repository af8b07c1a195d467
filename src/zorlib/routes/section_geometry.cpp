/*
 * Turns a section's measures into positions along its arc, and those positions into points. EVTSEC
 * is arithmetic alone; SECPTS reads one arc and cuts it; RTEVIS2 walks a route's sections through
 * the channel and tests their points against a box. Both arc readers check that positions are
 * finite before they read the arc. RTEVIS2 moves the channel, so a walk already under way on it
 * loses its place.
 */
#include "zorlib/routes/section_geometry.h"

#include <algorithm>
#include <cmath>

#include "zorlib/display/display_services.h"
#include "zorlib/selection/segment_box.h"

namespace zor {
namespace {

constexpr float whole_arc = 100;

/// `spot`, which lies at `position`, between the ends of its segment.
std::vector<Point> with_direction(std::span<const Point> line, float position, Point spot) {
  if (line.size() < 2) return {spot, spot, spot};
  double ahead = line_length(line) * position / whole_arc;
  // Drops leading segments until the spot lies on the first one left, passing over those of no
  // length, which give no direction. For (0,0), (10,0), (10,10) at position 75, `ahead` starts at
  // 15 and is 5 after the first segment, so the last one serves.
  for (; line.size() > 2; line = line.subspan(1)) {
    ahead -= line_length(line.first(2));
    if (ahead <= 0 && line[0] != line[1]) break;
  }
  return {line[0], spot, line[1]};
}

/// A position that is not a number is damage of the section table, and cuts nothing.
bool cuttable(float from_position, float to_position) {
  return std::isfinite(from_position) && std::isfinite(to_position);
}

bool shows_in(std::span<const Point> part, const Box& box, Visibility mode) {
  const auto relation = BOXCMP(box, BOXFD2(part));
  // An overlap already rules out `wholly_inside`. For `any_part` the segments must be tried, since
  // a line can bend round a corner of the box without meeting it.
  if (relation != BoxRelation::overlapping) return relation == BoxRelation::within;
  const auto meets_box = [&](Point from, Point to) { return SEGBOX(from, to, box); };
  return mode == Visibility::any_part && std::ranges::adjacent_find(part, meets_box) != part.end();
}

}  // namespace

Result<LinePortion, RouteStatus> SECPTS(ArcChannel arcs, std::int32_t arc, float from_position,
                                        float to_position) {
  Arc whole;
  if (!cuttable(from_position, to_position) || ARCRDR(arcs, arc, whole) != FeatureRead::ok) {
    return RouteStatus::unreadable;
  }
  auto& line = whole.points;
  // Thinning comes before the cut, so the positions are applied to the thinned line.
  display().WEDPTS(line);
  if (line.size() == 2 && line.front() == line.back()) return RouteStatus::nothing;
  auto part = APORTN(line, from_position, to_position);
  if (part.points.empty()) return RouteStatus::nothing;
  if (part.length == 0) part.points = with_direction(line, from_position, part.points.front());
  return part;
}

std::optional<SectionPart> EVTSEC(const Section& section, float a, float b) {
  const bool increasing = section.to_measure >= section.from_measure;
  const float low = std::min(section.from_measure, section.to_measure);
  const float high = std::max(section.from_measure, section.to_measure);
  const auto [first, last] = std::minmax(a, b);
  const bool takes_part = a == b ? a >= low && a <= high : first < high && last > low;
  if (!takes_part) return std::nullopt;

  const MeasureRange measures{std::max(first, low), std::min(last, high)};
  // A section whose measures are equal has no scale to interpolate on, and the division below
  // would be by zero; it is taken whole.
  if (high == low) return SectionPart{section.from_position, section.to_position, measures};
  const auto position_of = [&](float measure) {
    const float fraction = (measure - low) / (high - low);
    return section.from_position +
           (section.to_position - section.from_position) * (increasing ? fraction : 1 - fraction);
  };
  // With measures running 100 to 0 over positions 0 to 100, the range 20 to 50 gives positions 50
  // to 80: the high measure comes first.
  return SectionPart{position_of(increasing ? measures.low : measures.high),
                     position_of(increasing ? measures.high : measures.low), measures};
}

Result<bool, RouteStatus> RTEVIS2(SectionChannel sections, ArcChannel arcs, Bitmap candidates,
                                  std::int32_t route, Visibility mode, const Box& box) {
  // A route whose sections cannot be found, for either reason, shows nowhere.
  const auto range = enter_route(sections, route);
  if (!range) return RouteStatus::no_route;
  // The answer if no section decides otherwise. With `any_part` the first section that shows ends
  // the walk with true; with `wholly_inside` the first that does not, even for want of a candidate
  // arc, ends it with false.
  const bool undecided = mode == Visibility::wholly_inside;
  Arc arc;
  for (auto number = range->first; number <= range->last; ++number) {
    const auto section = SECRD2(sections);
    if (!section) return RouteStatus::unreadable;
    bool shows = false;
    if (BITGET(candidates, section->arc)) {
      if (!cuttable(section->from_position, section->to_position) ||
          ARCRDR(arcs, section->arc, arc) != FeatureRead::ok) {
        return RouteStatus::unreadable;
      }
      // A section over the whole arc, in either direction, needs no cut.
      if (std::abs(section->to_position - section->from_position) != whole_arc) {
        arc.points = APORTN(arc.points, section->from_position, section->to_position).points;
      }
      shows = shows_in(arc.points, box, mode);
    }
    if (shows != undecided) return shows;
  }
  return undecided;
}

}  // namespace zor
