// Circular curves and the COGO arc buffer: a curve between two points of a given radius is
// densified into the buffer, its elements written into the work record, and added to the edit
// coverage as a new arc; the buffer is drawn and erased on the map.
//
//   if (CGCURV({0, 0}, {100, 0}, 50, 1) == 0) CGDRAW();
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "display/cogo/editing_module.h"
#include "platform/vkfeat/features/records.h"

namespace zor::drawing::cogo {

/// The arc buffer: the last arc picked or built.
[[nodiscard]] Arc& cogo_arc();

/// Builds the circular curve from `start` to `end` of `radius` (in COGO units), the shorter way
/// round with `side_flag` 1 and the longer with 0, and adds it to the edit coverage. 0; -1,
/// reported, for points too far apart for the radius, or when the editing module gives no
/// chord or centre.
[[nodiscard]] std::int32_t CGCURV(Point start, Point end, double radius, std::int32_t side_flag);

/// Adds the arc buffer with the work record as its attributes, and selects it: the first
/// selected arc; 0 when the editing module added none.
[[nodiscard]] std::int32_t CGADDA();
/// Adds a COGO point at `at` with the next point number.
void CGADDP(Point at);

/// Draws the arc buffer with markers at its ends; `CGERAS` takes it off the display.
void CGDRAW();
void CGERAS();

/// Whether the chosen point lies nearer the buffer's last vertex than its first.
[[nodiscard]] bool CGNEAR();

/// The first selected arc's circular curve: status 0 with its centre and radius; 1 without a
/// selected arc, 2 for no or another curve, 3 when its centre is not given.
struct SelectedCurve {
  std::int32_t status = 1;
  Point centre{};
  double radius = 0;
};
[[nodiscard]] SelectedCurve CGCRVS();

/// 1 when Q, farther from P than A is, lies right of the line from A to B; -1 left; else 0.
[[nodiscard]] std::int32_t CGSIDE(Point a, Point b, Point p, Point q);

/// Appends the arcs of the last split to `list` from `position` on (from 1), advancing it;
/// from a position below 1 or beyond 9999 it warns and appends nothing.
void CGSPLA(std::int32_t& position, std::vector<std::int32_t>& list);

inline void CGSWPD(double& a, double& b) { std::swap(a, b); }
inline void CGSWPI(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }

}  // namespace zor::drawing::cogo
