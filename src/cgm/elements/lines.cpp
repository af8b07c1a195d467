// The graphical primitives that draw lines and markers: POLYLINE, DISJOINT POLYLINE and
// POLYMARKER (and their incremental forms), POLYBEZIER and the GENERALIZED DRAWING PRIMITIVE.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "cgm/core/memory.h"
#include "cgm/core/points.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/primitives.h"
#include "cgm/elements/records.h"
#include "cgm/elements/text.h"
#include "cgm/elements/view.h"

namespace zor::cgm {

namespace {

constexpr std::size_t gdp_data_capacity = 2000;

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
    if (incremental_list(context)) make_absolute(buffer, floats, carried_absolute);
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

}  // namespace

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
    if (incremental_list(context)) make_absolute(buffer, floats, carried_absolute);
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

namespace {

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

}  // namespace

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

}  // namespace zor::cgm
