// The marks of single features: a line's number at its end or middle, a node's marker and number,
// a label point's marker (turned by its box values) and number. They draw with the marker and
// text symbols that the caller has made current, in the current units.
//
//   CTXSYM(1);
//   (void)ADWAID(arc.points, arc.user_id, NumberPlace::middle);
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "display/features/drawing_status.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::features {

enum class NumberPlace : std::int32_t { end = 1, middle = 2 };

/// Writes `number` at the line's last point or its halfway point: ok, or too_few_points, drawing
/// nothing, for fewer than 2 points.
[[nodiscard]] DrawingStatus ADWAID(std::span<const Point> points, std::int32_t number,
                                   NumberPlace place);

/// What a node or label mark shows.
enum class MarkMode : std::int32_t {
  marker_and_bare_number = -1,  ///< the number without the blank before it
  marker = 0,
  marker_and_number = 1,
  number = 2,
};

/// A node at map point (x, y): its marker unless the mode is `number`, its number unless it is
/// `marker`, after a blank for `marker_and_number`. With the display projection the number is
/// placed at the projected point.
void ADWNOD(double x, double y, std::int32_t id, MarkMode mode);

/// A label point: its marker turned by the box's second value unless the box is the point itself,
/// then its number; the marker rotation is 0 afterwards.
void ADWLAB(std::int32_t id, Point point, const std::array<double, 4>& box, MarkMode mode);

}  // namespace zor::drawing::features
