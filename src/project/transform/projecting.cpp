/*
 * Projects points, lines and boxes between the two sides of the projection state. One
 * Transformation is kept in course for the present state and direction, and PRJPNT rebuilds it
 * when a switch word is 0. PRJARC sends vertices through PRJPNT and splits the line at failures
 * and seam crossings, which it learns from the shared crschk. PRJBOX puts an outline through
 * PRJARC, and PRJSCL runs PRJBOX in the opposite direction.
 */
#include "project/transform/projecting.h"

#include <algorithm>
#include <optional>

#include "platform/vkbase/messages.h"
#include "support/rollback.h"

namespace zor::project {
namespace {

/// The whole way of a point between the two sides; valid while neither switch word is 0.
std::optional<Transformation> course;

// The inverse step belongs to the side that points come from, the forward step to the side they go
// to.
Side side_of(Step step) { return step == Step::inverse ? PRJGDR() : opposite(PRJGDR()); }

const PlaneTransformation& plane_transformation(Step step) {
  const SideRecord& side = prjcmn().side(side_of(step));
  return PRJGDR() == Side::input ? side.forward : side.inverse;
}

/// Nothing for the identity, and for a geocentric side, whose pairs are no points of a plane.
std::optional<PlaneTransformation> needed_plane_transformation(Step step) {
  const PlaneTransformation& plane = plane_transformation(step);
  // Leaving out an identity lets Transformation choose a course without plane steps.
  if (plane == PlaneTransformation{.a = 1, .e = 1} ||
      prjcmn().side(side_of(step)).definition.projection == ProjectionCode::geocentric) {
    return std::nullopt;
  }
  return plane;
}

TransformStatus set_course() {
  constexpr std::array<std::string_view, 6> complaints{
      "Illegal input projection", "Illegal output projection", "Illegal input units",
      "Illegal output units",     "Illegal input zone",        "Illegal output zone"};
  // Cleared here because a failure below returns before a course could clear it.
  crschk.current = false;
  auto transformation = Transformation::between(
      reference_system(side_of(Step::inverse)), reference_system(side_of(Step::forward)),
      {.before = needed_plane_transformation(Step::inverse),
       .after = needed_plane_transformation(Step::forward),
       .finite_only = true});
  if (!transformation) {
    const TransformStatus status = transformation.error();
    // The statuses of illegal sides count from 1 in the order of complaints, so status 3 picks
    // "Illegal input units".
    if (is_illegal_side(status)) NONFTL(complaints[static_cast<std::size_t>(status) - 1]);
    return status;
  }
  course = std::move(*transformation);
  // Done last, with course in place: a failed attempt returns earlier and does not mark the sides
  // as ready.
  PRJSDY(Step::inverse, 1);
  PRJSDY(Step::forward, 1);
  return TransformStatus::ok;
}

/// Kept out of line, so that a point on the course that is set takes no more than the check.
[[gnu::noinline]] TransformStatus project_on_new_course(Point& point) {
  if (const TransformStatus status = set_course(); status != TransformStatus::ok) return status;
  return course->apply(point);
}

double ratio(double new_size, double old_size) {
  // A side of no length counts as unscaled: if a box of width 10 and height 0 becomes 1000 wide,
  // the mean is (100 + 1) / 2 = 50.5.
  return new_size != 0 && old_size != 0 ? new_size / old_size : 1;
}

}  // namespace

ReferenceSystem reference_system(Side side) {
  const SideRecord& record = prjcmn().side(side);
  const Definition& definition = record.definition;
  const UnitCode unit = record.units == Units::packed_dms ? UnitCode::packed_dms
                                                          : static_cast<UnitCode>(record.units);
  return {definition.projection, record.zone,
          definition.parameters, {unit, unit == UnitCode::user ? definition.units_factor : 0},
          definition.spheroid,   {definition.datum, prjcmn().datum(side)}};
}

Point PRJAFF(Step step, Point point) { return plane_transformation(step)(point); }

TransformStatus PRJPNT(Point& point) {
  if (PRJGSW(Step::inverse) == 0 || PRJGSW(Step::forward) == 0 || !course) [[unlikely]] {
    return project_on_new_course(point);
  }
  return course->apply(point);
}

ProjectedLine PRJARC(std::span<Point> line) {
  ProjectedLine result{.part_count = 1};
  CRSCLR();
  bool after_gap = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A copy, so that a vertex is written back only once it is known to belong to a part.
    Point vertex = line[i];
    if (const TransformStatus status = PRJPNT(vertex); status != TransformStatus::ok) {
      if (result.status == TransformStatus::ok || is_illegal_side(status)) result.status = status;
      if (is_illegal_side(status)) break;
      after_gap = true;
      continue;
    }
    // Either a gap or a crossing begins a new part. If vertex 2 of 5 fails, the parts are 0 to 1
    // and 3 to 4.
    if (std::exchange(after_gap, false) || CRSCHG()) {
      if (result.part_count == ProjectedLine::most_parts) {
        NONFTL("ARC crossing the horizon > %1% times, truncating", result.part_count);
        break;
      }
      result.part_list[result.part_count++].first = i;
    }
    line[i] = vertex;
    result.extent.add(vertex);
    ++result.part_list[result.part_count - 1].count;
    // Set for projected vertices only, so a failed one does not count as the last known side of
    // the seam.
    crschk.previous = crschk.current;
  }
  // Covers the whole array, unused entries with count 0 included. Parts of 5, 1 and 3 vertices
  // leave 14 entries dropped and 16 - 14 = 2 parts, moved to the front in order.
  const auto dropped =
      std::ranges::remove_if(result.part_list, [](const LinePart& part) { return part.count < 2; });
  result.part_count = ProjectedLine::most_parts - dropped.size();
  return result;
}

ProjectedBox PRJBOX(Box& box) {
  constexpr std::size_t steps = 4;
  const double width = box.xmax - box.xmin;
  const double height = box.ymax - box.ymin;
  std::array<Point, 4 * steps> outline;
  // Clockwise from the south-west corner, four points to a side. Each side starts at its corner
  // and stops short of the next, so no corner comes twice.
  for (std::size_t i = 0; i < steps; ++i) {
    const double part = static_cast<double>(i) / steps;
    outline[i] = {box.xmin, box.ymin + part * height};
    outline[i + steps] = {box.xmin + part * width, box.ymax};
    outline[i + 2 * steps] = {box.xmax, box.ymax - part * height};
    outline[i + 3 * steps] = {box.xmax - part * width, box.ymin};
  }
  const ProjectedLine line = PRJARC(outline);
  if (line.parts().empty()) {
    // The box stays as it was with scale 1, and failures of single points are not passed on.
    return {is_illegal_side(line.status) ? line.status : TransformStatus::ok};
  }
  box = line.extent;
  return {line.status,
          (ratio(box.xmax - box.xmin, width) + ratio(box.ymax - box.ymin, height)) / 2};
}

float PRJSCL(Box& box) {
  if (VALPRJ(Side::input, SideItem::active_projection) < 0) return 1;
  if (box.xmin > box.xmax) std::swap(box.xmin, box.xmax);
  if (box.ymin > box.ymax) std::swap(box.ymin, box.ymax);
  PRJDIR(Side::output);
  // Runs when the function is left, after the result has been computed.
  const Rollback turn_back([] { PRJDIR(Side::input); });
  // PRJBOX measured input units per output unit, so the answer is its inverse: 1000 m that span
  // 0.01 degrees give a scale of 1e-5 and an answer of 100000.
  return static_cast<float>(1 / PRJBOX(box).scale);
}

}  // namespace zor::project
