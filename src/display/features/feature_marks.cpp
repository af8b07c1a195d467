/*
 * Draws the markers and numbers of single features at the current symbols. Node and label marks
 * share one number writer, which may switch the map units while it writes. A line's number skips
 * that writer and goes straight to a point on the line.
 */
#include "display/features/feature_marks.h"

#include "display/channels/points/line_midpoint.h"
#include "display/maps/conversions.h"
#include "display/maps/line_engine.h"
#include "display/maps/maps.h"
#include "display/maps/marker_edits.h"
#include "display/maps/marker_engine.h"
#include "display/maps/text_engine.h"

namespace zor::drawing::features {
namespace {

constexpr int map_units = 2;
constexpr int unprojected_units = 3;

/// The number at (x, y), after a blank when asked; with the display projection the point is
/// projected and written in map units without it, as the projection has been applied.
void write_number(double x, double y, std::int32_t id, bool blank_first) {
  Point at{x, y};
  const bool projected = maps::VALMAP(5) == map_units && maps::projecting();
  if (projected) {
    static_cast<void>(maps::TRNPRJ_point(at, maps::Direction::to_display));
    static_cast<void>(maps::CUNITS(unprojected_units));
  }
  maps::CMOVE(at.x, at.y);
  if (blank_first) maps::CTEXT(" ");
  maps::CNUMBR(id);
  // Putting back the fixed value restores the caller's units, because the switch happens only when
  // they were map units.
  if (projected) static_cast<void>(maps::CUNITS(map_units));
}

}  // namespace

DrawingStatus ADWAID(std::span<const Point> points, std::int32_t number, NumberPlace place) {
  // This must come first: taking the last point of an empty span is undefined.
  if (points.size() < 2) return DrawingStatus::too_few_points;
  const Point at = place == NumberPlace::end ? points.back() : channels::AMIDPT(points).point;
  maps::CMOVE(at.x, at.y);
  maps::CNUMBR(number);
  return DrawingStatus::ok;
}

void ADWNOD(double x, double y, std::int32_t id, MarkMode mode) {
  if (mode != MarkMode::number) maps::CMARK(x, y, 0);
  // Mode -1 passes both tests, giving marker and number, but fails the comparison for the blank.
  if (mode != MarkMode::marker) write_number(x, y, id, mode == MarkMode::marker_and_number);
}

void ADWLAB(std::int32_t id, Point point, const std::array<double, 4>& box, MarkMode mode) {
  // The comparison is exact: point (5, 5) with box 5, 5, 5, 5 gives angle 0, while box 0, 30, 0, 0
  // gives 30.
  const bool box_is_point =
      box[0] == point.x && box[1] == point.y && box[2] == point.x && box[3] == point.y;
  const auto angle = box_is_point ? 0.0F : static_cast<float>(box[1]);
  if (mode != MarkMode::number) {
    maps::CMKROT(angle);
    maps::CMARK(point.x, point.y, 0);
    // Rotation outlasts the marker call, so without this later markers would be turned too.
    maps::CMKROT(0);
  }
  if (mode != MarkMode::marker) write_number(point.x, point.y, id, false);
}

}  // namespace zor::drawing::features
