// The fifteen spatial relations between a selecting shape S (a layer's search or filter shape, or
// the box of a nearness search) and the shape F of a feature, decided as the coverage and
// shapefile drivers decide them, feature by feature.
//
//   if (LAYER_RelationTest(search, feature, SpatialRelation::area_intersect, 0.0, true)) ...
//
// Every relation first rejects features whose box does not meet S's box, so the pairwise segment
// loops, quadratic in the points, run only for candidates and stop at the first deciding pair.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/layers/shapes/shapes.h"

namespace zor::layers {

/// 0 stands for no search or filter. The codes of 9 to 12 are decided as the tests below say,
/// which is not always what their names suggest.
enum class SpatialRelation : std::int32_t {
  none = 0,
  envelope = 1,
  common_point = 2,
  line_cross = 3,
  common_line = 4,
  common_point_or_line_cross = 5,
  edge_touch_or_area_intersect = 6,
  area_intersect = 7,
  area_intersect_no_edge_touch = 8,
  contained_by = 9,
  containing = 10,
  contained_by_no_edge_touch = 11,
  contained_by_edge_touch = 12,
  point_in_polygon = 13,
  centroid_in_polygon = 14,
  identical = 15,
};

/// The keyword that listings print, "Unknown" outside 1 to 15.
[[nodiscard]] std::string_view relation_keyword(SpatialRelation relation);

/// 1 when F passes the relation to S, else 0; with `include` false the answer is inverted at the
/// very end, also where the boxes do not meet. `tolerance` is that of vertex comparisons and of
/// segment crossings; it never widens the box test. Relations 6 to 8 between two shapes neither of
/// which is a polygon are decided as relation 5.
[[nodiscard]] int LAYER_RelationTest(const LayerShape& s, const LayerShape& f,
                                     SpatialRelation relation, double tolerance, bool include);

}  // namespace zor::layers
