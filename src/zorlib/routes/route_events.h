// Walking the stretch of a route between two measures, as polylines or as intervals of measure.
//
//   EVTPRT();
//   while (const auto line = EVTPTS(stretch, arcs, Joining::joined)) draw(line->points);
//
// Each iterator keeps its place between calls, so one walk of each kind runs at a time, with the
// same arguments throughout and no other reading of the section channel in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorlib/routes/section_geometry.h"

namespace zor {

inline constexpr MeasureRange all_measures{-1.0E35F, 1.0E35F};

struct RouteStretch {
  SectionChannel sections;
  std::int32_t route = 0;
  MeasureRange measures = all_measures;
  /// The widest gap that still joins: in x and in y for polylines, in measure for intervals.
  double tolerance = 0;
  Bitmap only_sections{};  ///< By record number; none for all.
};

enum class Joining { apart, joined };

struct RouteLine {
  static constexpr std::size_t max_points = 500;

  std::vector<Point> points;
  double length = 0;
  float start_measure = 1.0E9F;
  float end_measure = 0;
};

/// The next polyline: one section's part, or a chain of parts that meet; a chain that begins with a
/// part of no length is that part alone. A longer one than `max_points` continues in the next call
/// from the point where it was cut. `nothing` at the end.
Result<RouteLine, RouteStatus> EVTPTS(const RouteStretch& stretch, ArcChannel arcs,
                                      Joining joining);

/// `EVTPTS` for the whole route, whatever the stretch's measures.
inline Result<RouteLine, RouteStatus> RTEPTS(RouteStretch stretch, ArcChannel arcs,
                                             Joining joining) {
  stretch.measures = all_measures;
  return EVTPTS(stretch, arcs, joining);
}

/// The next interval that the route's sections cover. A stretch without sections yields one
/// inverted interval, from 1E35 to -1E35. `nothing` at the end.
Result<MeasureRange, RouteStatus> EVTINT(const RouteStretch& stretch);

/// Abandon a walk of `EVTPTS` and of `EVTINT`.
void EVTPRT();
void EVTIRT();
inline void EPTBD() { EVTPRT(); }
inline void EINBD() { EVTIRT(); }

}  // namespace zor
