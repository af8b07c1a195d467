/*
 * Draws route segments and point events on the map, between an opening step that resets the shared
 * state and a closing step that puts the display back. The tolerance starts huge and shrinks with
 * the coverages added; the set-up then saves the environment and takes thinning over from the line
 * engine. A segment goes on to a marker or a line, moved sideways when it has an offset. One state
 * object carries tolerance, thinning and environment between these calls, so their order matters.
 */
#include "display/routes/segment_drawing.h"

#include <cmath>
#include <cstddef>
#include <span>

#include "display/channels/manager/drawing_calls.h"
#include "display/features/feature_marks.h"
#include "display/kernel/pen.h"
#include "display/maps/conversions.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/marker_edits.h"
#include "display/maps/marker_engine.h"
#include "display/maps/services.h"
#include "display/maps/symbol_tables.h"
#include "display/routes/drawing_environment.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/line_editing.h"
#include "platform/vkfeat/features/offset_lines.h"
#include "project/transform/projecting.h"
#include "zorlib/display/display_services.h"

namespace zor::drawing::routes {
namespace {

/// The standard variant's state.
struct SegmentState {
  double weed_tolerance = 0;
  double offset_join = 9.0E-18;
  double tolerance = 1.0E35;
  bool weeding = false;
  DrawingEnvironment saved;
  // Guards SDEND: until SDINIT has run there is nothing to put back.
  bool environment_saved = false;
  bool stripmap = false;
};

SegmentState& sdcmn() {
  static SegmentState state;
  return state;
}

constexpr int line_tolerance_item = 11;
constexpr int line_reduce_item = 12;

/// The page distance `pen` taken into map units, scaled to the display projection over the clip
/// extent.
[[nodiscard]] double weed_distance() {
  double t = maps::TRNDIS(maps::VALCLN(line_tolerance_item));
  // Only a negative line tolerance falls back on the PENGET distance; 0 is kept.
  if (t < 0) t = maps::TRNDIS(PENGET());
  Box clip{maps::VALMAP(9), maps::VALMAP(10), maps::VALMAP(11), maps::VALMAP(12)};
  const double ratio = project::PRJSCL(clip);
  // A ratio of 0 or less cannot divide, so the distance then stays unscaled; a distance of 10 at
  // ratio 2 becomes 5.
  return ratio > 0 ? t / ratio : t;
}

/// The marker rotation for a route heading `degrees`.
[[nodiscard]] float marker_rotation(MarkerTurn turn, double degrees) {
  if (turn == MarkerTurn::along) return static_cast<float>(degrees);
  // A heading of 120 gives 30; a heading of 30 gives -60 and stays negative.
  double r = degrees - 90;
  // As the drawing has always done it: only from 306 on is a full turn taken off.
  if (r >= 306) r -= 360;
  return static_cast<float>(r);
}

void draw_event_marker(std::span<const Point> points, MarkerTurn turn, std::int32_t symbol,
                       double offset) {
  if (symbol != current_symbol) maps::CMKSYM(symbol);
  // Without an offset the 1.0 is only a filler: OFFPNT is still needed for the heading, and its
  // shifted point is ignored below.
  const double d = offset != 0 ? maps::TRNDIS2(offset, points[0].x, points[0].y) : 1.0;
  const OffsetPoint side = OFFPNT(points[0], points[1], points[2], d, sdcmn().tolerance);
  if (turn != MarkerTurn::none) maps::CMKROT(marker_rotation(turn, side.direction));
  const Point at = offset != 0 ? side.point : points[1];
  maps::CMARK(at.x, at.y, 0);
}

void draw_line(std::vector<Point>& points, bool event, std::int32_t symbol, double offset) {
  std::vector<Point> line;
  if (offset != 0) {
    const double d = maps::TRNDIS2(offset, points[0].x, points[0].y);
    // Thinning comes before the offset, so the side line is built from the kept points. An event
    // skips it, as its middle point must stay at index 1.
    if (!event) WEDPTS(points);
    line = OFFLIN(points, d, sdcmn().offset_join, sdcmn().tolerance);
  }
  if (symbol != current_symbol) maps::CLNSYM(symbol);
  if (event) {
    if (offset != 0) {
      const Point middle = line.at(1);
      line = {middle, middle};
    } else {
      // The event becomes a line of no length at its own point: A, E, B turns into E, E. This
      // changes the caller's vector.
      points.resize(2);
      points[0] = points[1];
    }
  }
  const std::vector<Point>& drawn = offset != 0 ? line : points;
  std::vector<double> xy;
  xy.reserve(drawn.size() * 2);
  for (const Point& p : drawn) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  (void)maps::CLINE(xy);
}

/// The runtime's answers of the map display, with the route lines thinned here.
class RouteServices final : public maps::MapServices {
 public:
  // The qualified name reaches the free function; a bare WEDPTS would find this method and call
  // itself without end.
  void WEDPTS(std::vector<Point>& points) const override { routes::WEDPTS(points); }
};

}  // namespace

std::int32_t SMSTAT() { return sdcmn().stripmap ? 1 : 0; }
void set_stripmap(bool on) { sdcmn().stripmap = on; }

std::int32_t SDOPN() {
  sdcmn().tolerance = 1.0E35;
  sdcmn().environment_saved = false;
  return 0;
}

std::int32_t SDSYS(std::string_view cover) {
  const auto tolerances = TOLGET(cover);
  if (!tolerances) return -1;
  const Tolerance& fuzzy = (*tolerances)[ToleranceCode::fuzzy];
  // Coverages with 0.5 and 0.2 leave 0.2; one without a fuzzy tolerance changes nothing.
  if (fuzzy.value != Tolerance::unset) sdcmn().tolerance = std::min(sdcmn().tolerance, fuzzy.value);
  return 0;
}

std::int32_t SDINIT() {
  SegmentState& s = sdcmn();
  s.environment_saved = true;
  // Taken before CUNITS, or the caller's units would be lost.
  s.saved = DrawingEnvironment::current();
  (void)maps::CUNITS(2);
  if (maps::VALCLN(line_reduce_item) == 0) {
    s.weeding = false;
    s.weed_tolerance = 0;
  } else {
    s.weeding = true;
    // With the engine's own reduction off, thinning is left to WEDPTS; SDEND turns it on again.
    maps::clncmn().reduce = false;
    s.weed_tolerance = weed_distance();
  }
  s.offset_join = 9.0E-18;
  return 0;
}

void SDEND() {
  SegmentState& s = sdcmn();
  if (!s.environment_saved) return;
  if (s.weeding) maps::clncmn().reduce = true;
  s.saved.restore();
}

double SDTOL() { return sdcmn().tolerance; }
double weed_tolerance() { return sdcmn().weed_tolerance; }

std::int32_t SEGDLN(std::vector<Point>& points, double length, bool markers, MarkerTurn turn,
                    std::int32_t symbol, double offset) {
  const bool event = length == 0;
  // Both neighbours are needed, since an event's heading and side are worked out from the three
  // points together.
  if (event && points.size() != 3) return -1;
  if (event && markers) {
    draw_event_marker(points, turn, symbol, offset);
  } else {
    draw_line(points, event, symbol, offset);
  }
  return 0;
}

void WEDPTS(std::vector<Point>& points) {
  if (!sdcmn().weeding) return;
  const std::vector<std::size_t> kept = REDUCE(points, sdcmn().weed_tolerance);
  if (kept.size() == points.size()) return;
  // Moves the kept points forward in place, which relies on ascending indices: for 0, 3, 7 the
  // points 3 and 7 go to slots 1 and 2, and the size becomes 3.
  for (std::size_t k = 1; k < kept.size(); ++k)
    points[k] = points[kept[k]];
  points.resize(kept.size());
}

const maps::MapServices& route_services() {
  // Static, so the address given to install_display stays valid until the program ends.
  static const RouteServices services;
  return services;
}

void install_route_drawing() {
  install_display(&route_services());
  channels::drawing_calls().line_number = [](std::span<const double> xy, std::int32_t number) {
    std::vector<Point> points;
    points.reserve(xy.size() / 2);
    // Takes the numbers in x, y pairs; a single one left over at the end is dropped.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
      points.push_back({xy[i], xy[i + 1]});
    (void)features::ADWAID(points, number, features::NumberPlace::middle);
  };
}

}  // namespace zor::drawing::routes
