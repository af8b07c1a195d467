/*
 * Thins point lists in place, compares points, and turns an arc's id and side into one signed code
 * and back.
 */
#include "general/labels/overlay_helpers.h"

#include <cstdlib>

#include "platform/vkbase/messages.h"

namespace zor::labels {
namespace {

/// Ids of 0 and below are coded from here upwards, which leaves the sign free for the side.
constexpr std::int32_t fold = 1 << 30;

bool within(Point a, Point b, double tolerance) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) <= tolerance * tolerance;
}

}  // namespace

void PNTWED(std::vector<Point>& points, double tolerance) {
  if (points.empty()) return;
  const Point last = points.back();
  std::size_t kept = 1;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    if (!within(points[i], points[kept - 1], tolerance)) points[kept++] = points[i];
  }
  // Only a kept inner point can give way to the last one, never the first. With tolerance 1, x
  // values 0, 0.5, 2, 2.4 become 0, 2.4.
  if (kept > 1 && within(last, points[kept - 1], tolerance)) --kept;
  points.resize(kept);
  points.push_back(last);
}

int PNTCMP(Point a, Point b) {
  if (a.y != b.y) return a.y > b.y ? -1 : 1;
  if (a.x != b.x) return a.x < b.x ? -1 : 1;
  return 0;
}

std::int32_t OVRENC(ArcSide arc) {
  if (arc.id >= fold || arc.id <= -fold) {
    FATAL("Internal arc -ID of %1% is out of range,/&absolute value should be less than %2%.",
          arc.id, fold);
  }
  // Id -3 becomes 1073741827, and the lowest id allowed gives 2147483647, which still fits.
  const std::int32_t code = arc.id > 0 ? arc.id : fold - arc.id;
  return arc.side == Side::second ? -code : code;
}

ArcSide OVRDEC(std::int32_t code) {
  // Widened first, since the magnitude of the lowest 32-bit value does not fit in 32 bits.
  const std::int64_t id = std::abs(std::int64_t{code});
  return {static_cast<std::int32_t>(id >= fold ? fold - id : id),
          code < 0 ? Side::second : Side::first};
}

}  // namespace zor::labels
