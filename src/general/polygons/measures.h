// What a line adds to the area, perimeter and centroid of the polygon on its right.
#pragma once

#include <span>

#include "platform/vkfeat/features/geometry.h"

namespace zor::polygons {

/// Summed over a ring, these are the measures of what it encloses; the area is positive when the
/// ring runs clockwise.
struct Measures {
  double area = 0.0;
  double perimeter = 0.0;
  double x_moment = 0.0;
  double y_moment = 0.0;
  Box box{};

  /// The measures of the same line run backwards.
  [[nodiscard]] Measures reversed() const { return {-area, perimeter, -x_moment, -y_moment, box}; }

  Measures& operator+=(const Measures& other) {
    area += other.area;
    perimeter += other.perimeter;
    x_moment += other.x_moment;
    y_moment += other.y_moment;
    box.add(other.box);
    return *this;
  }

  /// The centre of gravity of the enclosed area; the origin when that is 0.
  [[nodiscard]] Point centroid() const;
};

/// The measures of one line. A single point has its coordinates as moments; no point is FATAL.
[[nodiscard]] Measures MEASUR(std::span<const Point> points);

/// Sorts the crossings of an outline with horizontal scan lines: by y, then by x.
void BLDSRT(std::span<Point> crossings);

}  // namespace zor::polygons
