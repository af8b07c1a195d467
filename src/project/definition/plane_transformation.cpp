/*
 * Inverts a plane transformation, or scales its linear part to a largest coefficient of magnitude
 * 1.
 */
#include "project/definition/plane_transformation.h"

#include <algorithm>
#include <cmath>

namespace zor::project {

std::optional<PlaneTransformation> TRNINV(const PlaneTransformation& t) {
  const double determinant = t.a * t.e - t.b * t.d;
  if (determinant == 0) return std::nullopt;
  // With a = 2, e = 4, c = 10 and f = 20 the determinant is 8, which gives a = 0.5, e = 0.25, c =
  // -5 and f = -5.
  return PlaneTransformation{.a = t.e / determinant,
                             .d = -t.d / determinant,
                             .b = -t.b / determinant,
                             .e = t.a / determinant,
                             .c = (t.b * t.f - t.c * t.e) / determinant,
                             .f = (t.c * t.d - t.a * t.f) / determinant};
}

std::optional<PlaneTransformation> TRNNRM(const PlaneTransformation& t) {
  const double largest = std::max({std::abs(t.a), std::abs(t.d), std::abs(t.b), std::abs(t.e)});
  if (largest == 0) return std::nullopt;
  // Signs survive, and c and f are left at 0.
  return PlaneTransformation{t.a / largest, t.d / largest, t.b / largest, t.e / largest};
}

}  // namespace zor::project
