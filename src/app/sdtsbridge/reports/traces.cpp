/*
 * Writes coverage features as lines of text through MESLIN. Most functions take a feature already
 * read and a number that they merely print, giving a heading line and then, where the feature has
 * them, its arcs or points. trace_prf alone opens a file and goes through its records itself.
 */
#include "app/sdtsbridge/reports/traces.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/channels.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/layout/precision.h"

namespace zor::sdts {
namespace {

// The form is tied to the types of the values, so the values must be forwarded unchanged for
// fmt::format to accept the same form.
template <class... Values>
void trace(fmt::format_string<Values...> form, Values&&... values) {
  MESLIN(fmt::format(form, std::forward<Values>(values)...));
}

void trace_points(std::string_view kind, std::span<const Point> points) {
  int number = 0;
  // The names bind to the members of Point by position, so x and y depend on the order of its
  // declaration. Numbering starts at 1 in each call.
  for (const auto [x, y] : points) {
    trace("\t {} ({:2})  x={:12.2f}  y={:12.2f} ", kind, ++number, x, y);
  }
}

}  // namespace

void trace_polygon(int number, const Polygon& polygon) {
  // The corners are printed lowest first: a box from 0 to 10 across and 0 to 5 up gives 0.00 0.00
  // 10.00 5.00.
  const Box& box = polygon.box;
  trace(" ({}) npal={}  MBR= {:.2f}  {:.2f}  {:.2f}  {:.2f}", number, polygon.arcs.size(), box.xmin,
        box.ymin, box.xmax, box.ymax);
  int step = 0;
  // These names also bind by position. A polygon without arcs prints only its heading, with
  // npal=0.
  for (const auto [arc, node, adjacent] : polygon.arcs) {
    trace("\t ({:2})  arc#={:4}  fnode#={:4}  L-pol#={:4} ", ++step, arc, node, adjacent);
  }
}

void trace_tic(int number, const Tic& tic) {
  trace(" ({:2}) id={:2}  x={:12.2f}  y={:12.2f} ", number, tic.id, tic.point.x, tic.point.y);
}

void trace_arc(int number, const Arc& arc) {
  trace(" ({}) id={}  fnode#={}  tnode#={}  L-pol#={}  R-pol#={} ", number, arc.user_id,
        arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon);
  trace_points("point", arc.points);
}

// The .2f applies to each number of the joined extent, not to the whole, as in [1.00 2.50].
void trace_label(int number, const Label& label) {
  trace(" ({}) id={}  pol#={}  x={:12.2f}  y={:12.2f}  [{:.2f}] ", number, label.user_id,
        label.polygon, label.point.x, label.point.y, fmt::join(label.extent, " "));
}

void trace_annotation(int number, const Annotation& annotation) {
  trace(
      " ({}) level={}  gap={:.2f}  symbol={}  height={:.2f}  align={}  offset={:.2f} {:.2f}  <{}> ",
      number, annotation.level, annotation.gap, annotation.symbol, annotation.height,
      annotation.alignment, annotation.offset_x, annotation.offset_y, annotation.text);
  trace("\t skip: {} ", fmt::join(annotation.part_starts, " "));
  trace("\t positions: {} ", fmt::join(annotation.placements, " "));
  // Two separate calls, so arrow and point numbers each begin at 1, and an empty list prints
  // nothing.
  trace_points("arrow", annotation.arrow);
  trace_points("point", annotation.points);
}

void trace_projection(const project::Definition& definition) {
  // Values passed through this are printed as their whole number, not as a name.
  const auto code = [](auto value) { return static_cast<int>(value); };
  trace(" flip={}  xshift={}  yshift={}  quadrant={} ", code(definition.flip), definition.x_shift,
        definition.y_shift, code(definition.quadrant));
  trace(" system={}  zone={}  spheroid={}  datum={} ", code(definition.projection), definition.zone,
        code(definition.spheroid), code(definition.datum));
  trace(" units={} {}  zunits={} {} <{}> ", code(definition.units), definition.units_factor,
        code(definition.z_units), definition.z_units_factor, definition.z_units_name);
  trace(" parameters: {} ", fmt::join(definition.parameters, " "));
  // The d form shows the two switches as 0 or 1, where a bool would otherwise print as true or
  // false.
  trace(" format=<{}>  densify={:d} {}  generalize={:d} {} ", definition.format, definition.densify,
        definition.densify_distance, definition.generalize, definition.generalize_distance);
}

Status trace_prf(std::string_view cover) {
  const auto file = PRFOPN<PointSummary>(cover);
  if (!file) {
    INFORM(" Error opening PRF file.");
    return Status::failed;
  }
  // Found once for the whole coverage and repeated on every line; whatever is not single precision
  // shows as d.
  const char precision = CTYPE(cover) == Precision::single ? 's' : 'd';
  // The status of the visit is handed on, so the caller learns how the reading ended.
  return visit_records<PointSummary>(*file, [&](const PointSummary& record) {
    trace(" {} {:12.3f} {:12.3f} {:3} {:3} {:3}", precision, record.point.x, record.point.y,
          record.label, record.user_id, record.position);
  });
}

}  // namespace zor::sdts
