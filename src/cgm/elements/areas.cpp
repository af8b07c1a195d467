// The graphical primitives that fill areas: POLYGON, POLYGON SET (and their incremental forms),
// RECTANGLE and CELL ARRAY.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cgm/core/memory.h"
#include "cgm/core/points.h"
#include "cgm/elements/cell_arrays.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/primitives.h"
#include "cgm/elements/records.h"
#include "cgm/elements/view.h"

namespace zor::cgm {

// Point lists are read into context.points, made absolute when they are incremental, transformed
// in place and passed on for drawing. The polygon set also keeps one edge flag per point in
// context.edge_flags, and its outline and edge routines use the place after a boundary's last
// point to close it, then put the old values back. Polygon set and rectangle resolve pending fill
// and edge attributes before they read any points. Fill outlines and edges go out through the same
// line record, so it is set up again before each of these uses.
Status cgx_polygon(cgx_context& context) {
  context.first_points = true;
  std::size_t floats = 0;
  // The first point of an incremental list is read on its own while first_points is still true;
  // the flag must be false before read_all_points takes the rest.
  if (incremental_list(context)) {
    const int got =
        cgx_read_values(context, ParameterType::point_list, std::span(context.points).first(2));
    context.first_points = false;
    if (got < 0) return static_cast<Status>(got);
    if (got < 2) return static_cast<Status>(got == 0 ? -35 : got);
    floats = 2;
  }
  const long read = read_all_points(context, floats);
  if (read < 0) return static_cast<Status>(read);
  // An odd last float is half a point and is dropped: 7 floats become 6, which is still three
  // points.
  floats = static_cast<std::size_t>(read) & ~std::size_t{1};
  if (floats < 6) return Status::insufficient_data;
  auto points = std::span(context.points).first(floats);
  if (incremental_list(context)) cgx_relative_points(points);
  if (context.point_reduction && floats >= 10) {
    floats = 2 * cgx_reduce_points(points, context.vdc_tolerance);
    // Reduction can leave two points. The first is then repeated as a third (a, b, a), so the
    // drawing call still gets the three points tested for above. The places exist because
    // reduction starts from at least 10 floats.
    if (floats == 4) {
      context.points[4] = context.points[0];
      context.points[5] = context.points[1];
      floats = 6;
    }
    points = points.first(floats);
  }
  cgx_transform_points(context, points, points);
  return cgx_draw_polygon(context, context.points, floats);
}

namespace {

constexpr std::size_t fill_point_limit = 1024;
// Bit 0 of an edge flag makes the edge that leaves the point visible and this bit ends the
// boundary there, so 0 and 1 go on while 2 and 3 close with a hidden or a visible edge.
constexpr int close_flag = 2;

// Reads the points of a polygon set with their edge flags; answers the number of points or a
// negative status, the count of values read when fewer than three points came.
long read_point_set(cgx_context& context) {
  auto& buffer = context.points;
  auto& flags = context.edge_flags;
  flags.clear();
  context.first_points = true;
  std::size_t count = 0;
  long values = 0;
  for (;;) {
    // Room is kept for the point about to be read and one more after it. With 3 points held the
    // buffer needs 10 floats: 6 and 7 for the new point, 8 and 9 spare. The outline and edge
    // routines write their closing point there after the last boundary.
    if (2 * count + 4 > buffer.size()) {
      if (const auto s = cgx_grow_points(context); s != Status::ok) return static_cast<long>(s);
    }
    const int got = cgx_read_values(context, ParameterType::point_list,
                                    std::span(buffer).subspan(2 * count, 2));
    context.first_points = false;
    if (got < 0) return got;
    if (got < 2) break;
    std::array<float, 1> flag{};
    const int flag_got = cgx_read_values(context, ParameterType::enumerated, flag);
    // A point without its flag ends the element: the caller returns a 0 or an error as it is and
    // draws nothing.
    if (flag_got <= 0) return flag_got;
    flags.push_back(cgx_to_integer(flag[0]));
    ++count;
    values += 3;
  }
  // One or two points are too few for an area; none at all is an empty element.
  if (count < 3) return values == 0 ? 0 : static_cast<long>(Status::insufficient_data);
  return static_cast<long>(count);
}

// The closed boundaries of a polygon set drawn as polylines in the line record.
Status outline_boundaries(cgx_context& context, std::span<float> buffer, std::size_t count) {
  if (!context.workstation.polyline) return Status::ok;
  std::size_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (context.edge_flags[i] < close_flag) continue;
    // For a boundary of points 4 to 6, end is 14 and the polyline takes 8 floats from float 8: the
    // three points and the copy of point 4. The place at 14 may hold the first point of the next
    // boundary, so it is saved first.
    const std::size_t end = 2 * (i + 1);
    const std::array<float, 2> covered{buffer[end], buffer[end + 1]};
    buffer[end] = buffer[2 * first];
    buffer[end + 1] = buffer[2 * first + 1];
    const auto status =
        context.workstation.polyline(context.handle, context.line_record,
                                     as_points(buffer.subspan(2 * first, end + 2 - 2 * first)));
    // Restored before the status is looked at, since the next boundary and polygon_set_edges read
    // the same buffer.
    buffer[end] = covered[0];
    buffer[end + 1] = covered[1];
    if (status != Status::ok) return status;
    first = i + 1;
  }
  return Status::ok;
}

// The visible edges of a polygon set, in runs of visible edges through slot 25.
Status polygon_set_edges(cgx_context& context, std::span<float> buffer, std::size_t count) {
  if (const auto s = cgx_edge_line_attributes(context); s != Status::ok) return s;
  if (!context.workstation.polyline) return Status::ok;
  const auto points = as_points(buffer.first(2 * count));
  std::size_t boundary = 0;
  std::size_t run = 0;
  // A closing run borrows the place after its last point for the boundary's first point.
  auto draw = [&](std::size_t last, bool close) {
    const auto& p = points[last];
    const auto& f = points[boundary];
    const bool append = close && !(p.x == f.x && p.y == f.y);
    const std::size_t n = last - run + 1 + (append ? 1 : 0);
    if (n < 2) return Status::ok;
    const std::size_t end = 2 * (last + 1);
    const std::array<float, 2> covered{buffer[end], buffer[end + 1]};
    if (append) {
      buffer[end] = f.x;
      buffer[end + 1] = f.y;
    }
    const auto status = context.workstation.polyline(context.handle, context.line_record,
                                                     as_points(buffer.subspan(2 * run, 2 * n)));
    buffer[end] = covered[0];
    buffer[end + 1] = covered[1];
    return status;
  };
  for (std::size_t l = 0; l < count; ++l) {
    int f = context.edge_flags[l];
    // The last point closes its boundary whatever its flag says: 0 counts as 2 and 1 as 3.
    if (l + 1 == count && f < close_flag) f += close_flag;
    auto status = Status::ok;
    switch (f) {
      case 0:
        status = draw(l, false);
        run = l + 1;
        break;
      case 1: break;
      case 2:
        status = draw(l, false);
        // Both starts move on at a closing flag, but after a hidden inner edge (0) only the run
        // does, as the boundary's first point is still needed to close it.
        boundary = run = l + 1;
        break;
      default:
        status = draw(l, true);
        boundary = run = l + 1;
        break;
    }
    if (status != Status::ok) return status;
  }
  return Status::ok;
}

// One simple polygon of a filled polygon set, to slot 23 with the edge and fill records.
Status cgx_fill_polygon_callback(cgx_context& context, std::span<const Point> polygon) {
  // The outcome comes back through drawn, not through the slot's return value; without a fill slot
  // the polygon counts as drawn.
  auto drawn = Status::ok;
  if (context.workstation.fill)
    (void)context.workstation.fill(context.handle, context.edge_record, context.fill_record,
                                   polygon, drawn);
  return drawn;
}

}  // namespace

Status cgx_polygon_set(cgx_context& context) {
  if (context.pending_fill) {
    if (const auto s = cgx_apply_fill_attributes(context); s != Status::ok) return s;
  }
  if (context.pending_edge) {
    if (const auto s = cgx_apply_edge_attributes(context); s != Status::ok) return s;
  }
  const long read = read_point_set(context);
  if (read <= 0) return static_cast<Status>(read);
  const auto count = static_cast<std::size_t>(read);
  // The flag of the last point gets the closing bit, so outline_boundaries, which draws at closing
  // flags only, does not lose the last boundary.
  context.edge_flags[count - 1] |= close_flag;
  // The span covers the whole buffer, not just the points, because the outline and edge routines
  // borrow the place behind the last one.
  auto buffer = std::span(context.points);
  auto points = buffer.first(2 * count);
  if (incremental_list(context)) cgx_relative_points(points);
  cgx_transform_points(context, points, points);
  const int style = cgx_interior_style(context);
  const bool supported = cgx_style_supported(context);
  if (style == 0 || (!supported && style != 4)) {
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = outline_boundaries(context, buffer, count); s != Status::ok) return s;
  } else if (context.fill_record.interior_style != 4) {
    // The fill slot gets the edge record with every simple polygon. Visibility is 0 meanwhile, so
    // that the cuts between those polygons do not show as edges; the real edges are drawn
    // afterwards from the original boundaries. The old value goes back before the status test, so
    // a failed fill restores it too.
    auto& edge = context.edge_record;
    const int visibility = edge.visibility;
    edge.visibility = 0;
    const auto status =
        cgx_fill_polygon_set(context.sweep, as_points(points), context.edge_flags, fill_point_limit,
                             [&context](std::span<const Point> polygon) {
                               return cgx_fill_polygon_callback(context, polygon);
                             });
    edge.visibility = visibility;
    context.pending_edge = true;
    if (status != Status::ok) return status;
  }
  if (context.edge_record.visibility == 1) return polygon_set_edges(context, buffer, count);
  return Status::ok;
}

// CELL ARRAY: the three corners, the dimensions and the colour precision, then the cells. Both
// dimensions are at least 1 and the cells, four floats each, fit the point buffer.
Status cgx_cell_array(cgx_context& context) {
  std::array<float, 6> corners{};
  if (const auto s = read_exact(context, ParameterType::point, corners); s != Status::ok) return s;
  std::array<float, 3> header{};
  if (const auto s = read_exact(context, ParameterType::integer, header); s != Status::ok) return s;
  const int nx = cgx_to_integer(header[0]);
  const int ny = cgx_to_integer(header[1]);
  const int local = cgx_to_integer(header[2]);
  // The extra mode value is read only in the binary encoding and stands between the header and the
  // cells, so it must be consumed here; 0 selects run-length colours.
  if (context.encoding == Encoding::binary) {
    std::array<float, 1> mode{};
    if (const auto s = read_exact(context, ParameterType::enumerated, mode); s != Status::ok)
      return s;
    context.run_length_colours = cgx_to_integer(mode[0]) == 0;
  }
  const auto cells = static_cast<std::int64_t>(nx) * ny;
  if (nx < 1 || ny < 1 || cells * 4 > static_cast<std::int64_t>(scratch_words))
    return Status::illegal_data;
  if (context.encoding == Encoding::binary && (local < 0 || local > 32))
    return Status::illegal_data;
  const bool direct = context.current.colour_selection_mode != 0;
  context.list_mode_pending = true;
  // A local precision of 0 means the current default, which is the component width under direct
  // colour and the index width otherwise.
  const int bits = local != 0 ? local
                   : direct   ? context.precision[colour_width]
                              : context.precision[colour_index_width];
  cgx_set_local_precision(context, bits);
  return cgx_draw_cell_array(context, CellArray{{corners[0], corners[1]},
                                                {corners[2], corners[3]},
                                                {corners[4], corners[5]},
                                                nx,
                                                ny,
                                                bits});
}

Status cgx_rectangle(cgx_context& context) {
  if (context.pending_fill) {
    if (const auto s = cgx_apply_fill_attributes(context); s != Status::ok) return s;
  }
  if (context.pending_edge) {
    if (const auto s = cgx_apply_edge_attributes(context); s != Status::ok) return s;
  }
  std::array<float, 4> r{};
  if (const auto s = read_exact(context, ParameterType::point, r); s != Status::ok) return s;
  cgx_transform_points(context, r, r);
  bool outline = false;
  bool edges = true;
  if (cgx_style_supported(context) || cgx_interior_style(context) == 4) {
    auto status = Status::ok;
    const int result = cgx_fill_rectangle(context, r, status);
    if (status != Status::ok) return status;
    // The edge polyline below is skipped only when the workstation draws edges itself and the fill
    // did not answer 2.
    edges = result == 2 || !context.ws_draws_edges;
  } else {
    outline = true;
  }
  // The two opposite corners give a closed path of five points: r = 1, 2, 5, 4 becomes (1,2),
  // (1,4), (5,4), (5,2), (1,2).
  const std::array<Point, 5> corners{
      {{r[0], r[1]}, {r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}, {r[0], r[1]}}};
  const auto& ws = context.workstation;
  if (outline && ws.polyline) {
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = ws.polyline(context.handle, context.line_record, corners); s != Status::ok)
      return s;
  }
  if (edges && context.edge_record.visibility == 1 && ws.polyline) {
    // The fill outline above may have left its own settings in the line record, so the edge
    // attributes go in just before the edges are drawn.
    if (const auto s = cgx_edge_line_attributes(context); s != Status::ok) return s;
    return ws.polyline(context.handle, context.line_record, corners);
  }
  return Status::ok;
}

}  // namespace zor::cgm
