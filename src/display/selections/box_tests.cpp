/*
 * Decides whether one feature lies in a box, reading it from its open file for each call. Lines,
 * and the outlines of annotations, are settled by their extent where possible and by their
 * segments otherwise. Polygons go on to a parity count of boundary crossings when no segment meets
 * the box. Nodes, sections and routes are tested through their arcs, and the caller must supply a
 * bitmap of candidate arcs for them.
 */
#include "display/selections/box_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "display/kernel/plot_library.h"
#include "display/labels/annotation_lines.h"
#include "zorlib/routes/section_geometry.h"
#include "zorlib/selection/segment_box.h"

namespace zor::drawing::selections {
namespace {

/// Any segment of the line meets the box.
bool segments_meet(std::span<const Point> line, const Box& box) {
  // Starting at 1 pairs each vertex with the one before it. A line of no points or one point has
  // no segment and does not meet the box.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (SEGBOX(line[i - 1], line[i], box)) return true;
  }
  return false;
}

/// By the extent where it decides, else by the segments.
bool line_in_box(std::span<const Point> line, Reach reach, const Box& box) {
  switch (BOXCMP(box, BOXFD2(line))) {
    case BoxRelation::within: return true;
    case BoxRelation::apart: return false;
    case BoxRelation::overlapping: break;
  }
  // Overlapping extents prove nothing yet: a line (0,0), (10,0), (10,10) has an extent that
  // overlaps the box 1..5 by 5..9, but no segment touches it. A line whose extent leaves the box
  // is never wholly inside.
  return reach == Reach::any_part && segments_meet(line, box);
}

/// A vertex on the line y = ymin is taken as lying just off it, so that it counts once. At 0 the
/// nudge away from zero would leave it on the line, so it goes just above.
double nudged(double y, double ymin) {
  // The comparison is exact and the shift depends only on y, so two segments sharing a vertex move
  // it to the same side. A vertex at 5 on ymin 5 becomes 5.000000000000001.
  if (y != ymin) return y;
  if (y == 0) return std::numeric_limits<double>::denorm_min();
  return y * 1.0000000000000002;
}

/// The crossings of y = ymin at or left of xmin by the line's segments.
std::int32_t crossings(std::span<const Point> line, const Box& box) {
  std::int32_t count = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Point a{line[i - 1].x, nudged(line[i - 1].y, box.ymin)};
    const Point b{line[i].x, nudged(line[i].y, box.ymin)};
    if (std::min(a.y, b.y) > box.ymin || std::max(a.y, b.y) < box.ymin) continue;
    const auto dy = b.y - a.y;
    if (dy != 0) {
      // Interpolates where the segment reaches ymin. From (0,0) to (4,8) with ymin 2, x is 0 + 4 *
      // 2 / 8 = 1, which counts for an xmin of 3.
      const auto x = a.x + (b.x - a.x) * (box.ymin - a.y) / dy;
      if (box.xmin >= x) ++count;
    } else {
      count += (a.x <= box.xmin ? 1 : 0) + (b.x <= box.xmin ? 1 : 0);
    }
  }
  return count;
}

}  // namespace

bool label_in_box(LabelChannel labels, std::int32_t label, const Box& box) {
  Label read;
  return LABRDR(labels, label, read) == FeatureRead::ok && INBOX(box, read.point);
}

bool arc_in_box(ArcChannel arcs, std::int32_t arc, Reach reach, const Box& box) {
  Arc read;
  // An arc without points is turned away before its extent is asked for.
  return ARCRDR(arcs, arc, read) == FeatureRead::ok && !read.points.empty() &&
         line_in_box(read.points, reach, box);
}

bool polygon_in_box(PolygonChannel polygons, PolygonKind kind, ArcChannel arcs,
                    std::int32_t polygon, Reach reach, const Box& box) {
  Polygon read;
  if (PALRDR(polygons, polygon, read) != FeatureRead::ok) return false;
  switch (BOXCMP(box, read.box)) {
    case BoxRelation::within: return true;
    case BoxRelation::apart: return false;
    case BoxRelation::overlapping:
      if (reach == Reach::inside) return false;
      break;
  }
  std::int32_t count = 0;
  Arc arc;
  for (const auto& entry : read.arcs) {
    if (entry.is_separator()) continue;
    // An arc with this same polygon on its other side does not separate it from anything, so it is
    // no part of the boundary.
    if (kind == PolygonKind::coverage && entry.adjacent == polygon) continue;
    // The number in the list can be negative, while the arc's record is found by its magnitude.
    if (ARCRDR(arcs, std::abs(entry.arc), arc) != FeatureRead::ok) continue;
    if (segments_meet(arc.points, box)) return true;
    // The count runs over all the arcs of the boundary, since parity means something only for the
    // whole of it.
    count += crossings(arc.points, box);
  }
  // No segment read meets the box, so its lower left corner speaks for all of it. For a square
  // 0..10 and a box 4..6, only the side x = 0 counts, and 1 is odd: inside.
  const bool inside = count % 2 == 1;
  return kind == PolygonKind::coverage && polygon == 1 ? !inside : inside;
}

bool node_in_box(TableHandle nodes, ArcChannel arcs, Bitmap candidates, std::int32_t node,
                 const Box& box) {
  const auto arc_item = DABEXI(nodes, "ARC#");
  Record row = DABIBF(nodes);
  if (!arc_item || DABGET(nodes, node, row) != ReadStatus::ok) return false;
  const auto arc_number = std::as_const(row).integer(*arc_item);
  // The bitmap is numbered by arc, so the row must be read first; an excluded arc is then never
  // read.
  if (!BITGET(candidates, arc_number)) return false;
  Arc arc;
  if (ARCRDR(arcs, arc_number, arc) != FeatureRead::ok || arc.points.empty()) return false;
  // The node's position is the end of the arc it belongs to: the first point if the arc starts at
  // it, else the last.
  return INBOX(box, arc.from_node == node ? arc.points.front() : arc.points.back());
}

bool section_in_box(SectionChannel sections, ArcChannel arcs, Bitmap candidates,
                    std::int32_t section, Reach reach, const Box& box) {
  const auto read = SECRDR(sections, section);
  if (!read || !BITGET(candidates, read->arc)) return false;
  Arc arc;
  if (ARCRDR(arcs, read->arc, arc) != FeatureRead::ok || arc.points.empty()) return false;
  // Positions are percentages along the arc, so 0 to 100 or 100 to 0 covers it all and needs no
  // cutting. A section from 25 to 75 gives 50 and is cut out first.
  if (std::abs(read->from_position - read->to_position) == 100) {
    return line_in_box(arc.points, reach, box);
  }
  const auto portion = APORTN(arc.points, read->from_position, read->to_position);
  return !portion.points.empty() && line_in_box(portion.points, reach, box);
}

bool route_in_box(SectionChannel sections, ArcChannel arcs, Bitmap candidates, std::int32_t route,
                  Reach reach, const Box& box) {
  const auto mode = reach == Reach::inside ? Visibility::wholly_inside : Visibility::any_part;
  const auto visible = RTEVIS2(sections, arcs, candidates, route, mode, box);
  // A failure to determine the route's visibility counts as not passing.
  return visible && *visible;
}

bool annotation_in_box(AnnotationChannel notes, std::int32_t note, Reach reach, const Box& box) {
  Annotation read;
  if (ANNRDR(notes, note, read) != FeatureRead::ok) return false;
  // The hold counts levels: one taken and one given back leaves it as it was.
  PLTHLD(true);
  const auto footprint = labels::ANNCPL(read, 0.0, 0);
  PLTHLD(false);
  if (footprint.outline.empty()) return false;
  const Box extent{.xmin = footprint.box[0],
                   .ymin = footprint.box[1],
                   .xmax = footprint.box[2],
                   .ymax = footprint.box[3]};
  switch (BOXCMP(box, extent)) {
    case BoxRelation::within: return true;
    case BoxRelation::apart: return false;
    case BoxRelation::overlapping: break;
  }
  return reach == Reach::any_part && segments_meet(footprint.outline, box);
}

}  // namespace zor::drawing::selections
