/*
 * Fits a transformation to pairs of control points and measures how well it fits in both
 * directions. DGTRAN checks its input, then takes one of two paths: affine and similarity fits
 * work on offsets from the first point and try a plain enlargement before least squares, while
 * projective fits solve for eight unknowns in the raw coordinates. A successful forward fit is
 * stored in `dgtcmn`, which DGMATX reads and replaces, and the residuals and scale are then
 * derived from it.
 */
#include "zorlib/digitizer/transformation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vkbase/messages.h"

namespace zor {
namespace {

using Points = std::span<const Point>;
using Fitted = std::optional<DigitizerTransformation>;

constexpr double tolerance = 1e-13;
constexpr double least_scale = 1e-36;

DigitizerTransformation dgtcmn;

bool is_known(TransformationType type) {
  return type >= TransformationType::affine && type <= TransformationType::similarity;
}

double distance(Point p, Point q) { return std::hypot(p.x - q.x, p.y - q.y); }

/// Least squares in `n` unknowns by the normal equations.
template <std::size_t n>
class LeastSquares {
 public:
  using Vector = std::array<double, n>;

  // Adds one equation, row · unknowns = target, to the running sums. The observations themselves
  // are not kept, so their number does not affect the size of the system.
  void observe(const Vector& row, double target) {
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j)
        matrix_[i][j] += row[i] * row[j];
      right_[i] += row[i] * target;
    }
  }

  /// Gaussian elimination. The matrix is symmetric and never negative, so it needs no pivoting.
  /// Empty also when sums too large for a double leave no solution that is a number.
  [[nodiscard]] std::optional<Vector> solve() const {
    auto matrix = matrix_;
    auto right = right_;
    for (std::size_t pivot = 0; pivot < n; ++pivot) {
      // A zero pivot means that the points leave an unknown open; one that is not finite comes
      // from overflowing sums. Both must stop here, before the division by the pivot.
      if (matrix[pivot][pivot] == 0 || !std::isfinite(matrix[pivot][pivot])) return std::nullopt;
      for (std::size_t i = pivot + 1; i < n; ++i) {
        const double factor = matrix[i][pivot] / matrix[pivot][pivot];
        for (std::size_t j = pivot; j < n; ++j)
          matrix[i][j] -= factor * matrix[pivot][j];
        right[i] -= factor * right[pivot];
      }
    }
    // The elimination leaves an upper triangle, so the last unknown is found first and each
    // earlier one uses those already solved.
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = i + 1; j < n; ++j)
        right[i] -= matrix[i][j] * right[j];
      right[i] /= matrix[i][i];
    }
    if (!std::ranges::all_of(right, [](double value) { return std::isfinite(value); })) return {};
    return right;
  }

 private:
  std::array<Vector, n> matrix_{};
  Vector right_{};
};

/// A control point in both systems, each measured from its first point.
struct Offset {
  double x, y;  ///< From.
  double u, v;  ///< To.
};

// Subtracting the first point keeps the squared sums small when map coordinates are large, and
// lets pure_scale compare the sets without regard to a shift. Both spans must have the same,
// nonzero length.
std::vector<Offset> offsets_of(Points to, Points from) {
  std::vector<Offset> offsets;
  for (std::size_t i = 0; i < from.size(); ++i) {
    offsets.push_back(
        {from[i].x - from[0].x, from[i].y - from[0].y, to[i].x - to[0].x, to[i].y - to[0].y});
  }
  return offsets;
}

/// The factor, when the one set is merely the other enlarged. That much is known exactly, even of
/// points too few for the normal equations.
std::optional<double> pure_scale(std::span<const Offset> offsets) {
  const auto holds_everywhere = [&](auto test) {
    return std::ranges::all_of(offsets, [&](Offset o) { return test(o.x, o.u) && test(o.y, o.v); });
  };
  // Equal offsets mean a mere shift. A single point also ends here, with scale 1, since its only
  // offset is zero on both sides.
  if (holds_everywhere([](double p, double q) {
        return std::abs(p - q) <= tolerance * std::abs(std::max(p, q));
      })) {
    return 1;
  }
  double largest = 0;
  double scale = 0;
  for (const auto& offset : offsets) {
    for (const auto& [p, q] : {std::pair(offset.x, offset.u), std::pair(offset.y, offset.v)}) {
      // The ratio is taken from the largest offset, where rounding weighs least. Offsets 10 to 20
      // and 3 to 6 give 20 / 10 = 2, which must then hold for the 3 as well.
      if (std::abs(p) <= largest) continue;
      largest = std::abs(p);
      scale = q / p;
    }
  }
  const bool scaled =
      largest > 0 && holds_everywhere([scale](double p, double q) {
        if (std::abs(p) <= tolerance) return std::abs(q) <= tolerance;
        // Requiring a `q` above the tolerance rejects a scale of zero, as when different points
        // all go to one place.
        return std::abs(q) > tolerance && std::abs(p * scale - q) <= std::abs(q) * tolerance;
      });
  return scaled ? std::optional(scale) : std::nullopt;
}

Fitted solve_affine(std::span<const Offset> offsets) {
  LeastSquares<3> for_u;
  LeastSquares<3> for_v;
  for (const auto& [x, y, u, v] : offsets) {
    for_u.observe({1, x, y}, u);
    for_v.observe({1, x, y}, v);
  }
  const auto first_row = for_u.solve();
  const auto second_row = for_v.solve();
  if (!first_row || !second_row) return std::nullopt;
  const auto [c, a, b] = *first_row;
  const auto [f, d, e] = *second_row;
  return DigitizerTransformation{.a = a, .d = d, .b = b, .e = e, .c = c, .f = f};
}

// The unknowns are a, b, c and f, with d = -b and e = a. Each point therefore gives two equations
// in the same system, unlike the affine fit, whose two rows are solved separately.
Fitted solve_similarity(std::span<const Offset> offsets) {
  LeastSquares<4> equations;
  for (const auto& [x, y, u, v] : offsets) {
    equations.observe({x, y, 1, 0}, u);
    equations.observe({y, -x, 0, 1}, v);
  }
  const auto solution = equations.solve();
  if (!solution) return std::nullopt;
  const auto [a, b, c, f] = *solution;
  return DigitizerTransformation{.a = a, .d = -b, .b = b, .e = a, .c = c, .f = f};
}

Fitted fit_linear(Points to, Points from, TransformationType type) {
  const auto offsets = offsets_of(to, from);
  Fitted fit;
  if (const auto scale = pure_scale(offsets)) {
    fit = DigitizerTransformation{.a = *scale, .e = *scale};
  } else {
    fit = type == TransformationType::affine ? solve_affine(offsets) : solve_similarity(offsets);
  }
  if (!fit) return std::nullopt;
  fit->type = type;
  // Turns the shift between offsets into one between full coordinates. With a = 2, b = 0, c = 0
  // and a first point whose x goes from 10 to 100, c becomes 0 - 20 + 100 = 80, and 2 * 10 + 80 is
  // 100 again.
  fit->c = fit->c - fit->a * from[0].x - fit->b * from[0].y + to[0].x;
  fit->f = fit->f - fit->d * from[0].x - fit->e * from[0].y + to[0].y;
  return fit;
}

Fitted fit_projective(Points to, Points from) {
  LeastSquares<8> equations;
  for (std::size_t i = 0; i < from.size(); ++i) {
    const auto [x, y] = from[i];
    const auto [u, v] = to[i];
    // Multiplying u = (a x + b y + c) / w by w makes the equation linear in the unknowns. What is
    // minimised is thus the miss times w, not the distance that residuals_of reports.
    equations.observe({x, 0, y, 0, 1, 0, -u * x, -u * y}, u);
    equations.observe({0, x, 0, y, 0, 1, -v * x, -v * y}, v);
  }
  const auto solution = equations.solve();
  if (!solution) return std::nullopt;
  const auto [a, d, b, e, c, f, g, h] = *solution;
  return DigitizerTransformation{TransformationType::projective, a, d, b, e, c, f, g, h};
}

/// By the adjugate of the 3 by 3 matrix.
Point projected_back(const DigitizerTransformation& forward, Point point) {
  const auto [type, a, d, b, e, c, f, g, h] = forward;
  const auto [x, y] = point;
  // The adjugate is the inverse times the determinant, and that factor cancels in the division by
  // `w`, so it is never computed.
  const double w = (h * d - e * g) * x + (b * g - a * h) * y + (a * e - b * d);
  return {((e - f * h) * x + (c * h - b) * y + (b * f - c * e)) / w,
          ((f * g - d) * x + (a - c * g) * y + (c * d - a * f)) / w};
}

Residuals residuals_of(const auto& transform, Points to, Points from) {
  Residuals residuals;
  double squares = 0;
  for (std::size_t i = 0; i < from.size(); ++i) {
    const double miss = distance(transform(from[i]), to[i]);
    residuals.distances.push_back(miss);
    squares += miss * miss;
  }
  residuals.rms = std::sqrt(squares / static_cast<double>(from.size()));
  return residuals;
}

/// The mean enlargement of the distances from the first point. A point that repeats it has none.
double mean_scale(Points to, Points from) {
  double sum = 0;
  int count = 0;
  for (std::size_t i = 1; i < from.size(); ++i) {
    // Skipping a repeated first point avoids a division by zero.
    if (from[i] == from[0]) continue;
    sum += distance(to[0], to[i]) / distance(from[0], from[i]);
    ++count;
  }
  return count > 0 ? sum / count : least_scale;
}

double linear_scale(const DigitizerTransformation& m) {
  // The determinant is the enlargement of areas, so its root is that of lengths: a = 2 and e = 8
  // without cross terms give 4. A mirrored fit has a negative one, hence the absolute value. Zero
  // is replaced because DGTRAN divides by the result.
  const double scale = std::sqrt(std::abs(m.a * m.e - m.b * m.d));
  return scale == 0 ? least_scale : scale;
}

}  // namespace

Point DigitizerTransformation::operator()(Point point) const {
  const auto [x, y] = point;
  const double w = type == TransformationType::projective ? g * x + h * y + 1 : 1;
  return {(a * x + b * y + c) / w, (d * x + e * y + f) / w};
}

std::optional<TransformationFit> DGTRAN(Points to, Points from, TransformationType type) {
  if (!is_known(type)) FATAL("Invalid TRNTYP (DGTRAN)");
  const auto is_finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  // The fits read the first point and pair the spans by index, so empty or unequal sets must be
  // turned away before them.
  if (from.empty() || from.size() != to.size() || !std::ranges::all_of(to, is_finite) ||
      !std::ranges::all_of(from, is_finite)) {
    return std::nullopt;
  }
  const bool projective = type == TransformationType::projective;
  const auto forward = projective ? fit_projective(to, from) : fit_linear(to, from, type);
  if (!forward) return std::nullopt;
  dgtcmn = *forward;

  TransformationFit fit{.scale = projective ? mean_scale(to, from) : linear_scale(*forward),
                        .forward = residuals_of(*forward, to, from)};
  if (projective) {
    fit.backward = residuals_of([&](Point p) { return projected_back(*forward, p); }, from, to);
  } else if (type == TransformationType::similarity) {
    // A similarity enlarges all distances alike, so no second fit is needed: an `rms` of 6 at
    // scale 3 is 2 on the way back.
    fit.backward.rms = fit.forward.rms / fit.scale;
  } else if (const auto backward = fit_linear(from, to, type)) {
    fit.backward = residuals_of(*backward, from, to);
  } else {
    return std::nullopt;
  }
  return fit;
}

const DigitizerTransformation& DGMATX() { return dgtcmn; }

void DGMATX(const DigitizerTransformation& transformation) {
  if (!is_known(transformation.type)) FATAL("Invalid TRNTYP (DGMATX)");
  dgtcmn = transformation;
}

// `g` and `h` keep their values, which have no effect on points while the type is affine.
void DGRSET() { dgtcmn = {.g = dgtcmn.g, .h = dgtcmn.h}; }

}  // namespace zor
