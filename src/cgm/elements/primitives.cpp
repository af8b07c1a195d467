// The graphical primitives (class 4): each reads its points in chunks of the point buffer, maps
// them to the device and draws them through the attribute records. The picture's view is set up
// before the first primitive of a picture body.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "cgm/core/memory.h"
#include "cgm/core/points.h"
#include "cgm/core/polygon_sets.h"
#include "cgm/core/values.h"
#include "cgm/elements/cell_arrays.h"
#include "cgm/elements/curves.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/records.h"
#include "cgm/elements/text.h"
#include "cgm/elements/view.h"

namespace zor::cgm {
namespace {

constexpr int notice_begin = 1;
constexpr int notice_end = 2;
constexpr int primitive_kind = 2;

enum Primitive : int {
  polyline_id = 1,
  disjoint_polyline_id = 2,
  polymarker_id = 3,
  text_id = 4,
  restricted_text_id = 5,
  append_text_id = 6,
  polygon_id = 7,
  polygon_set_id = 8,
  rectangle_id = 11,
  incremental_polyline_id = 20,
  incremental_disjoint_id = 21,
  incremental_polymarker_id = 22,
  incremental_polygon_id = 23,
  incremental_polygon_set_id = 24,
  polybezier_id = 26,
};

constexpr std::size_t gdp_data_capacity = 2000;

bool incremental(const cgx_context& context) {
  return context.cdopid >= 20 && context.cdopid <= 24;
}

// The floats of one chunk: the buffer's capacity less the reserved point, a multiple of `unit`.
std::size_t chunk_floats(const cgx_context& context, std::size_t unit) {
  const std::size_t room = context.points.size() - 2;
  return room - room % unit;
}

// A chunk of an incremental list becomes absolute from the carried absolute point in front of it.
void make_absolute(std::span<float> buffer, std::size_t floats, std::array<float, 2>& carried) {
  buffer[0] = carried[0];
  buffer[1] = carried[1];
  cgx_relative_points(buffer.first(floats + 2));
  carried = {buffer[floats], buffer[floats + 1]};
}

// The point list of POLYLINE or DISJOINT POLYLINE in chunks behind one reserved point. A
// polyline draws each later chunk after the last device point drawn, so that it goes on without a
// gap; disjoint chunks hold whole segments.
Status draw_point_chunks(cgx_context& context, bool disjoint) {
  context.first_points = true;
  std::array<float, 2> carried_device{};
  std::array<float, 2> carried_absolute{};
  auto& buffer = context.points;
  for (bool first = true;; first = false) {
    const auto chunk = std::span(buffer).subspan(2, chunk_floats(context, disjoint ? 4 : 2));
    const int got = cgx_read_values(context, ParameterType::point_list, chunk);
    context.first_points = false;
    if (got <= 0) return static_cast<Status>(got);
    const auto floats = static_cast<std::size_t>(got) & ~std::size_t{1};
    const std::size_t count = floats / 2;
    if (first && count < 2) return Status::insufficient_data;
    if (count < 1) return Status::ok;
    if (incremental(context)) make_absolute(buffer, floats, carried_absolute);
    auto points = std::span(buffer).subspan(2, floats);
    cgx_transform_points(context, points, points);
    auto status = Status::ok;
    if (disjoint) {
      status = cgx_draw_disjoint(context, as_points(points));
    } else if (first) {
      status = cgx_draw_polyline(context, points);
    } else {
      buffer[0] = carried_device[0];
      buffer[1] = carried_device[1];
      status = cgx_draw_polyline(context, std::span(buffer).first(floats + 2));
    }
    if (status != Status::ok) return status;
    carried_device = {points[floats - 2], points[floats - 1]};
  }
}

Status cgx_polyline(cgx_context& context) { return draw_point_chunks(context, false); }

Status cgx_disjoint_polyline(cgx_context& context) {
  if (context.pending_line) {
    if (const auto s = cgx_apply_line_attributes(context); s != Status::ok) return s;
  }
  return draw_point_chunks(context, true);
}

Status cgx_polymarker(cgx_context& context) {
  if (const auto s = cgx_apply_marker_attributes(context); s != Status::ok) return s;
  context.first_points = true;
  std::array<float, 2> carried_absolute{};
  auto& buffer = context.points;
  for (;;) {
    const auto chunk = std::span(buffer).subspan(2, chunk_floats(context, 2));
    const int got = cgx_read_values(context, ParameterType::point_list, chunk);
    context.first_points = false;
    const auto floats = static_cast<std::size_t>(std::max(got, 0)) & ~std::size_t{1};
    if (floats < 2) return got < 0 ? static_cast<Status>(got) : Status::ok;
    if (incremental(context)) make_absolute(buffer, floats, carried_absolute);
    auto points = std::span(buffer).subspan(2, floats);
    cgx_transform_points(context, points, points);
    const auto& record = context.marker_record;
    int result = 1;
    auto status = Status::ok;
    if (context.workstation.polymarker)
      result = context.workstation.polymarker(context.handle, record, as_points(points), status);
    if (status != Status::ok) return status;
    if (result == 1) {
      if (const auto s = cgx_draw_markers(context, record.type, record.size, as_points(points));
          s != Status::ok)
        return s;
    }
  }
}

// Reads a whole point list into the buffer from `floats` on, growing the buffer while it fills;
// answers the floats held or a negative status.
long read_all_points(cgx_context& context, std::size_t floats) {
  auto& buffer = context.points;
  for (;;) {
    // One point of room stays free behind the list for closing it.
    if (floats + 4 > buffer.size()) {
      if (const auto s = cgx_grow_points(context); s != Status::ok) return static_cast<long>(s);
      continue;
    }
    const auto room = (buffer.size() - floats - 2) & ~std::size_t{1};
    const int got = cgx_read_values(context, ParameterType::point_list,
                                    std::span(buffer).subspan(floats, room));
    context.first_points = false;
    if (got < 0) return got;
    if (got == 0) return static_cast<long>(floats);
    floats += static_cast<std::size_t>(got);
  }
}

Status cgx_polygon(cgx_context& context) {
  context.first_points = true;
  std::size_t floats = 0;
  if (incremental(context)) {
    const int got =
        cgx_read_values(context, ParameterType::point_list, std::span(context.points).first(2));
    context.first_points = false;
    if (got < 0) return static_cast<Status>(got);
    if (got < 2) return static_cast<Status>(got == 0 ? -35 : got);
    floats = 2;
  }
  const long read = read_all_points(context, floats);
  if (read < 0) return static_cast<Status>(read);
  floats = static_cast<std::size_t>(read) & ~std::size_t{1};
  if (floats < 6) return Status::insufficient_data;
  auto points = std::span(context.points).first(floats);
  if (incremental(context)) cgx_relative_points(points);
  if (context.point_reduction && floats >= 10) {
    floats = 2 * cgx_reduce_points(points, context.vdc_tolerance);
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

constexpr std::size_t fill_point_limit = 1024;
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
    if (flag_got <= 0) return flag_got;
    flags.push_back(cgx_to_integer(flag[0]));
    ++count;
    values += 3;
  }
  if (count < 3) return -values;
  return static_cast<long>(count);
}

// The closed boundaries of a polygon set drawn as polylines in the line record.
Status outline_boundaries(cgx_context& context, std::span<float> buffer, std::size_t count) {
  if (!context.workstation.polyline) return Status::ok;
  std::size_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (context.edge_flags[i] < close_flag) continue;
    const std::size_t end = 2 * (i + 1);
    const std::array<float, 2> covered{buffer[end], buffer[end + 1]};
    buffer[end] = buffer[2 * first];
    buffer[end + 1] = buffer[2 * first + 1];
    const auto status =
        context.workstation.polyline(context.handle, context.line_record,
                                     as_points(buffer.subspan(2 * first, end + 2 - 2 * first)));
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
  auto drawn = Status::ok;
  if (context.workstation.fill)
    (void)context.workstation.fill(context.handle, context.edge_record, context.fill_record,
                                   polygon, drawn);
  return drawn;
}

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
  context.edge_flags[count - 1] |= close_flag;
  auto buffer = std::span(context.points);
  auto points = buffer.first(2 * count);
  if (incremental(context)) cgx_relative_points(points);
  cgx_transform_points(context, points, points);
  const int style = cgx_interior_style(context);
  const bool supported = cgx_style_supported(context);
  if (style == 0 || (!supported && style != 4)) {
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = outline_boundaries(context, buffer, count); s != Status::ok) return s;
  } else if (context.fill_record.interior_style != 4) {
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

// A picture whose VDC runs the other way round in exactly one of the VDC and the device turns
// every sweep.
float device_sweep(const cgx_context& context, float sweep) {
  return context.vdc_mirrored != context.device_mirrored ? -sweep : sweep;
}

Status read_close_type(cgx_context& context, int& close) {
  std::array<float, 1> value{};
  if (const auto s = read_exact(context, ParameterType::enumerated, value); s != Status::ok)
    return s;
  close = cgx_to_integer(value[0]);
  return Status::ok;
}

// CIRCLE, CIRCULAR ARC CENTRE and its CLOSE.
Status cgx_circle_arc(cgx_context& context) {
  std::array<float, 2> centre{};
  if (const auto s = read_exact(context, ParameterType::point, centre); s != Status::ok) return s;
  cgx_transform_points(context, centre, centre);
  const bool arc = context.cdopid != 12;
  std::array<float, 4> vectors{};
  if (arc) {
    if (const auto s = read_exact(context, ParameterType::vdc, vectors); s != Status::ok) return s;
    if ((vectors[0] == 0 && vectors[1] == 0) || (vectors[2] == 0 && vectors[3] == 0))
      return Status::degenerate_primitive;
  }
  std::array<float, 1> radius{};
  if (const auto s = read_exact(context, ParameterType::vdc, radius); s != Status::ok) return s;
  if (std::fabs(radius[0]) <= context.vdc_tolerance) return Status::ok;
  if (!arc) vectors = {radius[0], 0, radius[0], 0};
  int close = -1;
  if (context.cdopid == 16) {
    if (const auto s = read_close_type(context, close); s != Status::ok) return s;
  }
  Vector start{vectors[0], vectors[1]};
  Vector end{vectors[2], vectors[3]};
  const float sweep = arc ? cgx_sweep_angle(start, end) : 6.283185F;
  cgx_transform_vector(context, start);
  cgx_transform_vector(context, end);
  return cgx_draw_circular(
      context, CircularArc{context.cdopid, centre, cgx_device_length(context, radius[0]), start,
                           end, device_sweep(context, sweep), close});
}

// CIRCULAR ARC 3 POINT and its CLOSE: the arc runs from the start through the middle point.
Status cgx_arc_3point(cgx_context& context) {
  std::array<float, 6> p{};
  if (const auto s = read_exact(context, ParameterType::point, p); s != Status::ok) return s;
  int close = -1;
  if (context.cdopid == 14) {
    if (const auto s = read_close_type(context, close); s != Status::ok) return s;
  }
  const auto circle = cgx_circle_3points({p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]});
  if (!circle) return Status::degenerate_primitive;
  const auto& c = circle->centre;
  Vector start{p[0] - c[0], p[1] - c[1]};
  Vector middle{p[2] - c[0], p[3] - c[1]};
  Vector end{p[4] - c[0], p[5] - c[1]};
  if ((start[0] == 0 && start[1] == 0) || (end[0] == 0 && end[1] == 0))
    return Status::degenerate_primitive;
  float sweep = cgx_sweep_angle(start, end);
  if (sweep == 0) sweep = cgx_sweep_angle(start, middle);
  if (sweep == 0) sweep = 6.283185F;
  if (!cgx_angle_order(start, middle, end)) sweep -= 6.283185F;
  cgx_transform_vector(context, start);
  cgx_transform_vector(context, end);
  std::array<float, 2> centre{c[0], c[1]};
  cgx_transform_points(context, centre, centre);
  // The three-point arcs take ids 13 and 14 in the circular family.
  return cgx_draw_circular(
      context, CircularArc{context.cdopid, centre, cgx_device_length(context, circle->radius),
                           start, end, device_sweep(context, sweep), close});
}

// ELLIPSE, ELLIPTICAL ARC and its CLOSE.
// The start and end vectors of an elliptical arc, in device units; `read` is false when the
// element ends before them or either is zero (nothing is drawn).
Status read_arc_vectors(cgx_context& context, EllipticalArc& arc, bool& read) {
  read = false;
  std::array<float, 4> v{};
  const int vectors = cgx_read_values(context, ParameterType::vdc, v);
  if (vectors < 0) return static_cast<Status>(vectors);
  if (vectors < 4 || (v[0] == 0 && v[1] == 0) || (v[2] == 0 && v[3] == 0)) return Status::ok;
  arc.start = {v[0], v[1]};
  arc.end = {v[2], v[3]};
  cgx_transform_vector(context, arc.start);
  cgx_transform_vector(context, arc.end);
  read = true;
  return Status::ok;
}

// Whether the conjugate half-diameters of an ellipse stand at right angles and are of one
// length, so that it is a circle.
bool cgx_ellipse_is_circle(const EllipticalArc& arc) {
  const Vector u{arc.first[0] - arc.centre[0], arc.first[1] - arc.centre[1]};
  const Vector v{arc.second[0] - arc.centre[0], arc.second[1] - arc.centre[1]};
  const float lu = std::hypot(u[0], u[1]);
  const float lv = std::hypot(v[0], v[1]);
  return std::fabs(u[0] * v[0] + u[1] * v[1]) <= 1e-6F * lu * lv &&
         std::fabs(lu - lv) <= 1e-6F * (lu + lv);
}

// A circular ellipse drawn as the circle or circular arc it is.
Status cgx_ellipse_as_circle(cgx_context& context, const EllipticalArc& arc) {
  const Vector u{arc.first[0] - arc.centre[0], arc.first[1] - arc.centre[1]};
  const Vector v{arc.second[0] - arc.centre[0], arc.second[1] - arc.centre[1]};
  const float lu = std::hypot(u[0], u[1]);
  float sweep = context.cdopid == 17 ? 6.283185F : cgx_sweep_angle(arc.start, arc.end);
  if (context.cdopid != 17 && cgx_sweep_angle(u, v) > 3.1415926F) sweep -= 6.283185F;
  const int id = context.cdopid == 17 ? 12 : context.cdopid == 18 ? 15 : 16;
  return cgx_draw_circular(context,
                           CircularArc{id, arc.centre, lu, arc.start, arc.end, sweep, arc.close});
}

Status cgx_ellipse(cgx_context& context) {
  std::array<float, 6> p{};
  const int got = cgx_read_values(context, ParameterType::point, p);
  if (got < 0) return static_cast<Status>(got);
  if (got < 6) return Status::ok;
  auto equal = [&p](int i, int j) { return p[i] == p[j] && p[i + 1] == p[j + 1]; };
  if (equal(0, 2) || equal(0, 4) || equal(2, 4)) return Status::degenerate_primitive;
  cgx_transform_points(context, p, p);
  EllipticalArc arc{context.cdopid, {p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {}, {}, -1};
  if (context.cdopid == 17) {
    arc.start = arc.end = {p[2] - p[0], p[3] - p[1]};
  } else {
    bool read = false;
    if (const auto s = read_arc_vectors(context, arc, read); s != Status::ok || !read) return s;
  }
  if (context.cdopid == 19) {
    std::array<float, 1> close{};
    if (cgx_read_values(context, ParameterType::enumerated, close) < 1) return Status::ok;
    arc.close = cgx_to_integer(close[0]);
  }
  if (cgx_ellipse_is_circle(arc)) return cgx_ellipse_as_circle(context, arc);
  const auto status =
      context.cdopid == 18 ? cgx_draw_elliptical_arc(context, arc) : cgx_draw_ellipse(context, arc);
  // Parallel diameters draw nothing; the element itself is not at fault.
  return status == Status::degenerate_primitive ? Status::ok : status;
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
  cgx_set_local_precision(context, local != 0 ? local
                                   : direct   ? context.precision[colour_width]
                                              : context.precision[colour_index_width]);
  return cgx_draw_cell_array(
      context,
      CellArray{
          {corners[0], corners[1]}, {corners[2], corners[3]}, {corners[4], corners[5]}, nx, ny});
}

constexpr std::size_t text_capacity = scratch_words;

// The final flag and string of a text fragment, with the room the text being built has left.
Status read_fragment(cgx_context& context, bool& final, std::string& fragment) {
  std::array<float, 1> flag{};
  if (const auto s = read_exact(context, ParameterType::enumerated, flag); s != Status::ok)
    return s;
  final = cgx_to_integer(flag[0]) != 0;
  const std::size_t room = text_capacity - std::min(text_capacity, context.text_buffer.size());
  const int got = cgx_read_string(context, room, &fragment);
  if (got < 1) return got < 0 ? static_cast<Status>(got) : Status::no_string;
  if (got == 2) (void)cgx_discard_string(context);
  return Status::ok;
}

// A fragment the interpreter draws with the whole text: its record in the point buffer holds the
// count of text attribute values, its start in the text less 1 and the values, and is followed by
// two zeros.
Status add_fragment(cgx_context& context, std::string_view fragment, float start) {
  const std::size_t record = 2 + text_state_values;
  while (context.fragment_floats + record + 2 > context.points.size()) {
    if (const auto s = cgx_grow_points(context); s != Status::ok) return s;
  }
  auto at = std::span(context.points).subspan(context.fragment_floats, record + 2);
  at[0] = static_cast<float>(cgx_text_state(context, "GET", at.subspan(2, text_state_values)));
  at[1] = start;
  at[record] = at[record + 1] = 0;
  context.fragment_floats += record;
  context.text_buffer += fragment;
  ++context.fragment_count;
  return Status::ok;
}

// A first fragment that is not the last, drawn by the workstation when it takes fragments:
// answers whether it did.
Status draw_first_fragment(cgx_context& context, std::string_view fragment, bool& drawn) {
  drawn = false;
  const auto& ws = context.workstation;
  const bool restricted = context.restricted_text && ws.restricted_text;
  if (context.software_text || !(restricted || (!context.restricted_text && ws.text))) {
    return Status::ok;
  }
  if (const auto s = cgx_apply_text_attributes(context); s != Status::ok) return s;
  auto status = Status::ok;
  if (restricted) {
    drawn = ws.restricted_text(context.handle, context.text_record, context.text_position,
                               context.restricted_box[0], context.restricted_box[1], fragment,
                               false, status) == 0;
  } else if (context.alignment_pending != 1) {
    drawn = ws.text(context.handle, context.text_record, context.text_position, fragment, false,
                    status) == 0;
  }
  return status;
}

void empty_text(cgx_context& context) {
  context.text_buffer.clear();
  context.fragment_floats = 0;
  context.fragment_count = 0;
}

// TEXT and RESTRICTED TEXT: the first fragment of a text, drawn whole with its final one.
Status cgx_text(cgx_context& context) {
  context.alignment_pending &= ~2;
  empty_text(context);
  context.restricted_text = context.cdopid == restricted_text_id;
  if (context.restricted_text) {
    std::array<float, 2> box{};
    if (const auto s = read_exact(context, ParameterType::vdc, box); s != Status::ok) return s;
    context.restricted_box = {std::fabs(cgx_device_length(context, box[0])),
                              std::fabs(cgx_device_length(context, box[1]))};
  }
  std::array<float, 2> position{};
  if (const auto s = read_exact(context, ParameterType::point, position); s != Status::ok) return s;
  cgx_transform_points(context, position, position);
  context.text_position = {position[0], position[1]};
  bool final = false;
  std::string fragment;
  if (const auto s = read_fragment(context, final, fragment); s != Status::ok) return s;
  if (final) {
    context.element_state = state_picture_body;
    context.text_buffer = std::move(fragment);
    const auto status = cgx_output_text(context, context.text_buffer, true);
    empty_text(context);
    return status;
  }
  context.element_state = state_text_open;
  bool drawn = false;
  if (const auto s = draw_first_fragment(context, fragment, drawn); s != Status::ok || drawn) {
    return s;
  }
  return add_fragment(context, fragment, -1);
}

Status cgx_append_text(cgx_context& context) {
  bool final = false;
  std::string fragment;
  if (const auto s = read_fragment(context, final, fragment); s != Status::ok) return s;
  if (final) context.element_state = state_picture_body;
  const auto& ws = context.workstation;
  const bool takes_fragments = ws.append_text && !context.software_text;
  if (takes_fragments && context.text_buffer.empty()) {
    // The fragments before were drawn by the workstation: this one follows them there.
    if (const auto s = cgx_apply_text_attributes(context); s != Status::ok) return s;
    auto status = Status::ok;
    const bool drawn =
        ws.append_text(context.handle, context.text_record, fragment, final, status) == 0;
    if (status != Status::ok || drawn) return status;
  }
  const auto start = static_cast<float>(context.text_buffer.size()) - 1;
  if (const auto s = add_fragment(context, fragment, start); s != Status::ok) return s;
  if (!final && !takes_fragments) return Status::ok;
  const auto status = cgx_output_text(context, context.text_buffer, final);
  if (final) empty_text(context);
  return status;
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
    edges = result == 2 || !context.ws_draws_edges;
  } else {
    outline = true;
  }
  const std::array<Point, 5> corners{
      {{r[0], r[1]}, {r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}, {r[0], r[1]}}};
  const auto& ws = context.workstation;
  if (outline && ws.polyline) {
    if (const auto s = cgx_use_line_for(context, RecordCode::fill); s != Status::ok) return s;
    if (const auto s = ws.polyline(context.handle, context.line_record, corners); s != Status::ok)
      return s;
  }
  if (edges && context.edge_record.visibility == 1 && ws.polyline) {
    if (const auto s = cgx_edge_line_attributes(context); s != Status::ok) return s;
    return ws.polyline(context.handle, context.line_record, corners);
  }
  return Status::ok;
}

// The points of a GDP at the start of the buffer, growing it: in the binary encoding exactly
// `count` (a negative count is illegal), else as many as come. Answers the floats read or a
// negative status; -21 when the buffer cannot hold one more point behind them.
long read_gdp_points(cgx_context& context, std::optional<long> count) {
  if (!count) return read_all_points(context, 0);
  if (*count < 0) return static_cast<long>(Status::illegal_data);
  // The buffer grows with the points as they arrive, never ahead of them by the count.
  const auto wanted = 2 * static_cast<std::size_t>(*count);
  auto& buffer = context.points;
  std::size_t floats = 0;
  while (floats < wanted) {
    if (floats + 4 > buffer.size()) {
      if (const auto s = cgx_grow_points(context); s != Status::ok) return static_cast<long>(s);
      continue;
    }
    const auto room = std::min(buffer.size() - floats - 2, wanted - floats) & ~std::size_t{1};
    const int got =
        cgx_read_values(context, ParameterType::point, std::span(buffer).subspan(floats, room));
    context.first_points = false;
    if (got < 0) return got;
    if (got == 0) return static_cast<long>(Status::insufficient_data);
    floats += static_cast<std::size_t>(got);
  }
  return static_cast<long>(floats);
}

Status apply_pending_attributes(cgx_context& context) {
  auto status = Status::ok;
  if (context.pending_line) status = cgx_apply_line_attributes(context);
  if (status == Status::ok && context.pending_fill) status = cgx_apply_fill_attributes(context);
  if (status == Status::ok && context.pending_edge) status = cgx_apply_edge_attributes(context);
  if (status == Status::ok && context.pending_text) status = cgx_apply_text_attributes(context);
  if (status == Status::ok && context.pending_marker) status = cgx_apply_marker_attributes(context);
  return status;
}

// GENERALIZED DRAWING PRIMITIVE: its identifier, points and data record go to slot 22 with every
// attribute record brought up to date. Without the slot nothing is drawn.
Status cgx_gdp(cgx_context& context) {
  const bool counted = context.encoding == Encoding::binary;
  std::array<float, 2> header{};
  if (const auto s =
          read_exact(context, ParameterType::integer, std::span(header).first(counted ? 2 : 1));
      s != Status::ok)
    return s;
  context.first_points = true;
  const long floats = read_gdp_points(
      context, counted ? std::optional<long>(cgx_to_integer(header[1])) : std::nullopt);
  if (floats < 0) return static_cast<Status>(floats);
  auto points = std::span(context.points).first(static_cast<std::size_t>(floats));
  cgx_transform_points(context, points, points);
  std::string data;
  const int got = cgx_read_string(context, gdp_data_capacity, &data);
  if (got < 0) return static_cast<Status>(got);
  if (got == static_cast<int>(StringRead::open)) {
    if (const auto s = cgx_discard_string(context); s != Status::ok) return s;
    return Status::buffer_overflow;
  }
  context.message_buffer = data;
  if (const auto s = apply_pending_attributes(context); s != Status::ok) return s;
  if (!context.workstation.gdp) return Status::ok;
  return context.workstation.gdp(context.handle, cgx_to_integer(header[0]), context.edge_record,
                                 context.fill_record, context.line_record, context.marker_record,
                                 context.text_record, as_points(points), context.message_buffer);
}

// POLYBEZIER: chunks of points in the line record to slot 38; without the slot the points are
// read and nothing is drawn.
Status polybezier(cgx_context& context) {
  if (context.pending_line) {
    if (const auto s = cgx_apply_line_attributes(context); s != Status::ok) return s;
  }
  std::array<float, 1> continuity{};
  const int indicated = cgx_read_values(context, ParameterType::index, continuity);
  if (indicated <= 0) return static_cast<Status>(indicated);
  auto& buffer = context.points;
  context.first_points = true;
  for (bool first = true;; first = false) {
    const auto chunk = std::span(buffer).first(chunk_floats(context, 2));
    const int got = cgx_read_values(context, ParameterType::point_list, chunk);
    context.first_points = false;
    if (got <= 0) return static_cast<Status>(got);
    const auto points = chunk.first(static_cast<std::size_t>(got) & ~std::size_t{1});
    cgx_transform_points(context, points, points);
    if (context.workstation.polybezier) {
      if (const auto s = context.workstation.polybezier(
              context.handle, context.line_record, cgx_to_integer(continuity[0]), as_points(points),
              first, static_cast<std::size_t>(got) < chunk.size());
          s != Status::ok)
        return s;
    }
  }
}

Status run_primitive(cgx_context& context) {
  switch (context.cdopid) {
    case polyline_id:
    case incremental_polyline_id: return cgx_polyline(context);
    case disjoint_polyline_id:
    case incremental_disjoint_id: return cgx_disjoint_polyline(context);
    case polymarker_id:
    case incremental_polymarker_id: return cgx_polymarker(context);
    case polygon_id:
    case incremental_polygon_id: return cgx_polygon(context);
    case polygon_set_id:
    case incremental_polygon_set_id: return cgx_polygon_set(context);
    case rectangle_id: return cgx_rectangle(context);
    case text_id:
    case restricted_text_id: return cgx_text(context);
    case append_text_id: return cgx_append_text(context);
    case 9: return cgx_cell_array(context);
    case 10: return cgx_gdp(context);
    case 12:
    case 15:
    case 16: return cgx_circle_arc(context);
    case 13:
    case 14: return cgx_arc_3point(context);
    case 17:
    case 18:
    case 19: return cgx_ellipse(context);
    case 25: return cgx_unhandled_element(context);
    case polybezier_id: return polybezier(context);
    default:
      if (context.cdopid < 1 || context.cdopid > polybezier_id)
        return cgx_unhandled_element(context);
      return cgx_unsupported_element(context);
  }
}

}  // namespace

Status cgx_primitive_element(cgx_context& context) {
  if (context.view_pending && context.element_state == state_picture_body) {
    if (const auto s = cgx_set_view(context); s != Status::ok) return s;
    context.view_pending = false;
  }
  const int legal =
      context.cdopid == append_text_id ? state_text_open : state_picture_body | state_segment_open;
  if ((context.element_state & legal) == 0) return Status::illegal_in_state;
  const auto& ws = context.workstation;
  if (ws.notice) {
    if (const auto s = ws.notice(context.handle, context.element_count, notice_begin,
                                 context.cdopid, primitive_kind);
        s != Status::ok)
      return s;
  }
  const auto status = run_primitive(context);
  if (status == Status::ok && ws.notice)
    return ws.notice(context.handle, context.element_count, notice_end, context.cdopid,
                     primitive_kind);
  return status;
}

}  // namespace zor::cgm
