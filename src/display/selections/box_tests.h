// Whether one feature lies in a box, for each kind of feature that box selection tests. The box is
// closed. Without `Reach::inside` a line or area passes when any part meets the box; with it, only
// when its whole extent lies within. A feature that cannot be read does not pass.
//
//   const auto inside = arc_in_box(*arcs, 12, Reach::any_part, box);
#pragma once

#include <cstdint>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/routes/sections.h"

namespace zor::drawing::selections {

enum class Reach { any_part = 0, inside = 1 };

/// Polygons of a coverage, whose first is the universe, or of a region subclass.
enum class PolygonKind { coverage = 3, region = 11 };

[[nodiscard]] bool label_in_box(LabelChannel labels, std::int32_t label, const Box& box);
[[nodiscard]] bool arc_in_box(ArcChannel arcs, std::int32_t arc, Reach reach, const Box& box);
/// Decided by the extent, then by the boundary's segments, then by the parity of the boundary's
/// crossings of y = ymin at or left of xmin (inverted for the universe polygon).
[[nodiscard]] bool polygon_in_box(PolygonChannel polygons, PolygonKind kind, ArcChannel arcs,
                                  std::int32_t polygon, Reach reach, const Box& box);
/// A node of an arc that `candidates` excludes does not pass.
[[nodiscard]] bool node_in_box(TableHandle nodes, ArcChannel arcs, Bitmap candidates,
                               std::int32_t node, const Box& box);
[[nodiscard]] bool section_in_box(SectionChannel sections, ArcChannel arcs, Bitmap candidates,
                                  std::int32_t section, Reach reach, const Box& box);
[[nodiscard]] bool route_in_box(SectionChannel sections, ArcChannel arcs, Bitmap candidates,
                                std::int32_t route, Reach reach, const Box& box);
/// The annotation as it would be placed, nothing drawn.
[[nodiscard]] bool annotation_in_box(AnnotationChannel notes, std::int32_t note, Reach reach,
                                     const Box& box);

}  // namespace zor::drawing::selections
