/*
 * Works out how to get from one datum to another, then applies that to points. The DatumShift
 * constructor settles on a pair of seven-parameter frames, a chain of grid steps, or nothing, and
 * the call operator carries it out. The frame route goes through earth-centred coordinates with
 * DT7XYZ, DT7TRN and DT7LPH; the grid route works in degrees on the grids of datum_grids.h.
 */
#include "project/transform/datum_shift.h"

#include <algorithm>

#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/messages.h"
#include "project/transform/datum_grids.h"
#include "support/text.h"

namespace zor::project {
namespace {

struct GridRoute {
  Datum from;
  Datum to;
  // Run in order; a null entry ends the list, so a route of one step leaves the second empty.
  std::array<DatumShift::GridStep, 2> steps;
};

// Routes of two steps pass through nad83, and the way back undoes them in reverse order.
// DatumShift keeps a span into this table, which must therefore outlive every shift.
constexpr auto grid_routes = std::to_array<GridRoute>({
    {Datum::nad27, Datum::nad83, {DTU}},
    {Datum::nad83, Datum::nad27, {DTUINV}},
    {Datum::old_hawaiian, Datum::nad83, {DTU}},
    {Datum::nad83, Datum::old_hawaiian, {DTUINV}},
    {Datum::nad83, Datum::hpgn, {DTU2}},
    {Datum::hpgn, Datum::nad83, {DTUIN2}},
    {Datum::nad27, Datum::hpgn, {DTU, DTU2}},
    {Datum::hpgn, Datum::nad27, {DTUIN2, DTUINV}},
    {Datum::nad27_cnt, Datum::nad83_cnt, {DTU3}},
    {Datum::nad83_cnt, Datum::nad27_cnt, {DTUIN3}},
    {Datum::alaskan_islands, Datum::nad83, {DTU4}},
    {Datum::nad83, Datum::alaskan_islands, {DTUIN4}},
});

// Angles beyond the limit by more than the margin stay as they are. The margin of 2^-26 radians is
// about 0.1 m on the ground; a longitude of -pi becomes -(pi - 2^-26).
double short_of(double limit, double angle) {
  constexpr double margin = 0x1p-26;
  return std::abs(std::abs(angle) - limit) <= margin ? std::copysign(limit - margin, angle) : angle;
}

}  // namespace

bool same_frame(const DatumParameters& a, const DatumParameters& b) {
  return PRJEQL(a.semi_major, b.semi_major) && PRJEQL(a.semi_minor, b.semi_minor) &&
         std::ranges::equal(a.shift, b.shift, PRJEQL);
}

DatumShift::DatumShift(const GeodeticDatum& from, const GeodeticDatum& to) {
  if (from.code == Datum::none || to.code == Datum::none) return;
  if (from.code < Datum::not_given && to.code < Datum::not_given) {
    if (same_frame(from.parameters, to.parameters)) return;
    frames_ = {from.parameters, to.parameters};
    // With the signs turned, DT7TRN leads from the common frame to the target. A shift of 100 m is
    // undone exactly; rotations and scale only to first order, as (1 + 1e-6) * (1 - 1e-6) falls
    // short of 1 by 1e-12.
    for (double& value : frames_->to.shift) {
      value = -value;
    }
    return;
  }
  // Equal codes need no route, and must leave before the search below fails and complains.
  if (from.code == to.code) return;
  for (const GridRoute& route : grid_routes) {
    if (route.from == from.code && route.to == to.code) {
      grids_ = {route.steps.begin(), std::ranges::find(route.steps, nullptr)};
      return;
    }
  }
  if (equal_ignoring_case(KSLGPR(), "PROJECT")) {
    ERROR("ERROR: Input and output datums do not share a common transformation method.");
  }
}

Status DatumShift::operator()(Geographic& point) const {
  if (frames_) {
    // The point enters at height 0, and the height that comes out is dropped.
    const Geocentric common = DT7TRN(frames_->from, DT7XYZ(frames_->from, {point}));
    point = DT7LPH(frames_->to, DT7TRN(frames_->to, common)).point;
  }
  if (grids_.empty()) return Status::ok;
  Point degrees{PRJR2D(point.longitude), PRJR2D(point.latitude)};
  // Stops at the first step that fails, so a second grid never works on a point the first one did
  // not finish.
  const bool shifted =
      std::ranges::all_of(grids_, [&](GridStep step) { return step(degrees) == Status::ok; });
  point = {PRJD2R(degrees.x), PRJD2R(degrees.y)};
  return status_of(shifted);
}

Status DATSHT(Datum from, Datum to, Geographic& point) {
  // The source's parameters come from the side that PRJGDR() names, the target's from the opposite
  // one.
  return DatumShift({from, prjcmn().datum(PRJGDR())},
                    {to, prjcmn().datum(opposite(PRJGDR()))})(point);
}

Geocentric DT7XYZ(const DatumParameters& datum, const Geodetic& position) {
  return GEOCEN(Ellipsoid::from_axes(datum.semi_major, datum.semi_minor), position.point,
                position.height);
}

Geocentric DT7TRN(const DatumParameters& datum, const Geocentric& position) {
  constexpr double radians_per_second = 4.84813681109536e-06;
  const auto [dx, dy, dz, x_seconds, y_seconds, z_seconds, parts_per_million] = datum.shift;
  const double rx = x_seconds * radians_per_second;
  const double ry = y_seconds * radians_per_second;
  const double rz = z_seconds * radians_per_second;
  const double scale = 1 + parts_per_million * 1e-6;
  const auto [x, y, z] = position;
  // Rotation comes first, then scale, and the translation is added unscaled. A z rotation of 1
  // second at y = 6,378,137 m adds about 30.9 m to x.
  return {scale * (x + rz * y - ry * z) + dx, scale * (y - rz * x + rx * z) + dy,
          scale * (z + ry * x - rx * y) + dz};
}

Geodetic DT7LPH(const DatumParameters& datum, const Geocentric& position) {
  // Bowring's formula of 1985, which needs no iteration.
  const auto [x, y, z] = position;
  const double a = datum.semi_major;
  const double axis_ratio = datum.semi_minor / a;
  const double es = 1 - square(axis_ratio);
  const double from_axis = std::hypot(x, y);
  const double reduced =
      std::atan2(z * (axis_ratio + es * a / std::hypot(from_axis, z)), from_axis);
  // Both arguments carry the factor axis_ratio, which saves a division, and atan2 copes with a
  // point on the axis, where from_axis is 0.
  const double latitude =
      std::atan2(z * axis_ratio + es * a * std::pow(std::sin(reduced), 3),
                 axis_ratio * (from_axis - es * a * std::pow(std::cos(reduced), 3)));
  // The height is found without dividing by the cosine of the latitude, so it holds at the poles
  // too.
  return {{std::atan2(y, x), latitude},
          from_axis * std::cos(latitude) + z * std::sin(latitude) - a * CASWFN(es, latitude)};
}

Geographic DT7ADJ(Geographic point) {
  return {short_of(pi, point.longitude), short_of(half_pi, point.latitude)};
}

}  // namespace zor::project
