// Picks the graphical primitive of an element by its id, with the picture's view set up before
// the first primitive of a picture body and the workstation told of each primitive's begin and
// end; and the point lists that the primitive families share.
#include "cgm/elements/primitives.h"

#include <array>
#include <cstddef>
#include <span>

#include "cgm/core/memory.h"
#include "cgm/elements/handlers.h"
#include "cgm/elements/records.h"
#include "cgm/elements/view.h"

namespace zor::cgm {

// Looks at the id and not the class, so it holds only while a graphical primitive is being
// interpreted.
bool incremental_list(const cgx_context& context) {
  return context.cdopid >= 20 && context.cdopid <= 24;
}

// Two floats stay reserved for a point in front of the chunk, and the rest is cut to whole units:
// of 1000 floats, 998 are left, and a unit of 4 gives 996, so no segment is split between chunks.
// The buffer must hold at least 2 floats, or the subtraction wraps.
std::size_t chunk_floats(const cgx_context& context, std::size_t unit) {
  const std::size_t room = context.points.size() - 2;
  return room - room % unit;
}

// The new points start at index 2, behind the last absolute point of the chunk before. With 4
// floats they fill 2 to 5, and the point at 4 and 5 is carried on. It has to run before the points
// are transformed, as the carried point is in untransformed coordinates.
void make_absolute(std::span<float> buffer, std::size_t floats, std::array<float, 2>& carried) {
  buffer[0] = carried[0];
  buffer[1] = carried[1];
  cgx_relative_points(buffer.first(floats + 2));
  carried = {buffer[floats], buffer[floats + 1]};
}

// Appends behind the `floats` already held and answers the new total, or a negative status. The
// caller sets `first_points` beforehand. Growing may move the storage, so spans into the buffer
// are taken again after the call.
long read_all_points(cgx_context& context, std::size_t floats) {
  auto& buffer = context.points;
  for (;;) {
    // One point of room stays free behind the list for closing it.
    if (floats + 4 > buffer.size()) {
      if (const auto s = cgx_grow_points(context); s != Status::ok) return static_cast<long>(s);
      continue;
    }
    // Rounded down to an even count, so that the end of the buffer never parts an x from its y.
    const auto room = (buffer.size() - floats - 2) & ~std::size_t{1};
    const int got = cgx_read_values(context, ParameterType::point_list,
                                    std::span(buffer).subspan(floats, room));
    context.first_points = false;
    if (got < 0) return got;
    if (got == 0) return static_cast<long>(floats);
    floats += static_cast<std::size_t>(got);
  }
}

namespace {

constexpr int notice_begin = 1;
constexpr int notice_end = 2;
constexpr int primitive_kind = 2;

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
      // Ids within the range that have no case are skipped with a warning; those outside it are
      // refused as unhandled.
      if (context.cdopid < 1 || context.cdopid > polybezier_id)
        return cgx_unhandled_element(context);
      return cgx_unsupported_element(context);
  }
}

}  // namespace

Status cgx_primitive_element(cgx_context& context) {
  // Cleared only after the view was set, so a failure is tried again at the next primitive.
  if (context.view_pending && context.element_state == state_picture_body) {
    if (const auto s = cgx_set_view(context); s != Status::ok) return s;
    context.view_pending = false;
  }
  // The states are bits, so one mask can allow several. Appended text needs open text, and no
  // other primitive is legal there.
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
  // The end notice follows only a primitive that answered ok, and its status becomes the
  // element's.
  if (status == Status::ok && ws.notice)
    return ws.notice(context.handle, context.element_count, notice_end, context.cdopid,
                     primitive_kind);
  return status;
}

}  // namespace zor::cgm
