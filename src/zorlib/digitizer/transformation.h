// The transformation from digitizer to map coordinates, fitted to pairs of control points. The
// process has one current transformation, which travels with the digitizer environment.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

enum class TransformationType : std::int32_t { affine = 1, projective = 2, similarity = 3 };

/// X = (a x + b y + c) / w and Y = (d x + e y + f) / w, where w is g x + h y + 1 for the projective
/// type and 1 for the others. The coefficients stand in the order in which they travel.
struct DigitizerTransformation {
  TransformationType type = TransformationType::affine;
  double a = 1, d = 0, b = 0, e = 1, c = 0, f = 0, g = 0, h = 0;

  [[nodiscard]] Point operator()(Point point) const;

  friend bool operator==(const DigitizerTransformation&, const DigitizerTransformation&) = default;
};

/// How far the transformed control points miss their partners.
struct Residuals {
  double rms = 0;
  std::vector<double> distances;
};

struct TransformationFit {
  double scale = 0;    ///< Map units to one digitizer unit.
  Residuals forward;   ///< In map units.
  Residuals backward;  ///< In digitizer units; a similarity has only the `rms`.
};

/// Fits by least squares the transformation that takes the `from` points to the `to` points, and
/// makes it current. Empty when the points do not determine it, and when a coordinate is not finite
/// or too large to square; the current one then stays, unless only the way back is undetermined. An
/// unknown type is FATAL.
[[nodiscard]] std::optional<TransformationFit> DGTRAN(std::span<const Point> to,
                                                      std::span<const Point> from,
                                                      TransformationType type);

/// Get and set the current transformation. An unknown type is FATAL.
[[nodiscard]] const DigitizerTransformation& DGMATX();
void DGMATX(const DigitizerTransformation& transformation);

/// Back to the affine identity.
void DGRSET();

}  // namespace zor
