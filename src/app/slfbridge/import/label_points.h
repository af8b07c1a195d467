// Finds, by horizontal scan lines, a point in each polygon that lies in no polygon nested in it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "app/slfbridge/import/rings.h"

namespace zor::slf {

struct LabelledPolygon {
  std::int32_t feature;
  Rings rings;  ///< Kept by the caller.
  Box box;
  Point label;
};

/// The polygon with a first label, for which only the outer ring is looked at. Nothing when the
/// outer ring is empty or encloses no area, so that no scan line gives one.
[[nodiscard]] std::optional<LabelledPolygon> label_polygon(std::int32_t feature, Rings rings);

/// Moves the labels that lie in a nested polygon, taking the polygons in their order, and then
/// those that still lie in an island of their own polygon.
void settle_labels(std::span<LabelledPolygon> polygons);

}  // namespace zor::slf
