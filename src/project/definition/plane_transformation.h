// Affine transformations of the plane.
#pragma once

#include <optional>

namespace zor::project {

/// x' = a x + b y + c and y' = d x + e y + f, held column by column.
struct PlaneTransformation {
  double a = 0;
  double d = 0;
  double b = 0;
  double e = 0;
  double c = 0;
  double f = 0;

  bool operator==(const PlaneTransformation&) const = default;

  template <class Pair>
  [[nodiscard]] constexpr Pair operator()(Pair point) const {
    return {a * point.x + b * point.y + c, d * point.x + e * point.y + f};
  }
};

/// The inverse; nothing when the determinant is 0.
[[nodiscard]] std::optional<PlaneTransformation> TRNINV(const PlaneTransformation& t);

/// The linear part, divided by its largest coefficient; nothing when all four are 0.
[[nodiscard]] std::optional<PlaneTransformation> TRNNRM(const PlaneTransformation& t);

}  // namespace zor::project
