/*
 * Builds the read-out text from the cursor, the last anchor and the band's shape, all kept in one
 * static state. The two entry points depend on each other: measure_text notes whether the shape is
 * a polygon, and canvas_record_anchor collects vertices only while that note stands. A read-out
 * for another shape drops the vertices, so the next polygon starts afresh.
 */
#include "window/frames/measure_readout.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_record.h"
#include "window/controls/centring.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/status_line/status_line.h"

namespace zor::window {
namespace {

struct Vertex {
  float x = 0, y = 0;
};

struct MeasureState {
  Vertex anchor;
  float area = 0;
  bool area_tracking = false;
  std::vector<Vertex> vertices;  ///< as many as the band is given
  // Counts the anchors passed over since the last kept vertex.
  int skip = 0;
};

MeasureState& measure() {
  static MeasureState kept;
  return kept;
}

/// Anchors between two kept vertices of a polygon band.
constexpr int vertex_every = 3;

/// The shoelace area of the vertices closed through the cursor, in single precision.
float polygon_area(const std::vector<Vertex>& vertices, float x, float y) {
  // Needs at least one vertex, as back and front are read without a check. For (0, 0) and (4, 0)
  // with the cursor at (4, 3) the sum is -6, and the absolute value 6 is the triangle's area; the
  // sign only tells the drawing direction.
  float sum = 0;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
    sum += (vertices[i + 1].x * vertices[i].y - vertices[i + 1].y * vertices[i].x) / 2.0F;
  const Vertex last = vertices.back(), first = vertices.front();
  sum += (last.y * x - last.x * y) / 2.0F;
  sum += (first.x * y - first.y * x) / 2.0F;
  return std::fabs(sum);
}

}  // namespace

std::string measure_text(float x, float y, std::int32_t shape) {
  MeasureState& state = measure();
  // With the anchor at (1, 1) and the cursor at (4, 5), dx is 3, dy 4 and the distance 5; a box
  // then has area 12.
  const float dx = x - state.anchor.x;
  const float dy = y - state.anchor.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  const auto kind = static_cast<MeasureShape>(shape);
  state.area_tracking = kind == MeasureShape::polygon;
  if (!state.area_tracking) state.vertices.clear();
  std::string start =
      fmt::format("X:{:.5f} Y:{:.5f} dx:{:.5f} dy:{:.5f} Dist {:.5f}", x, y, dx, dy, dist);
  switch (kind) {
    case MeasureShape::box:
      state.area = std::fabs(dx * dy);
      return fmt::format("{} Area {:.5f}", start, state.area);
    case MeasureShape::circle: return fmt::format("{} Radius {:.5f}", start, dist);
    case MeasureShape::polygon:
      // Without vertices the area keeps its last value, since polygon_area cannot take an empty
      // list.
      if (!state.vertices.empty()) state.area = polygon_area(state.vertices, x, y);
      return fmt::format("{} Area {:.5f}", start, state.area);
    default: return start;
  }
}

void canvas_show_stats(Window window, float x, float y, std::int32_t shape) {
  (void)statline_set_text(xl_GetParent(window), measure_text(x, y, shape));
}

void canvas_record_anchor(float x, float y) {
  MeasureState& state = measure();
  if (state.area_tracking) {
    // The first anchor seen while tracking brings the band's starting point with it, so the list
    // begins with two vertices.
    if (state.vertices.empty()) {
      Vertex first;
      (void)canvas_polygon_first_point(first.x, first.y);
      state.vertices = {first, {x, y}};
      state.skip = 1;
    }
    // The first anchor sets skip to 1 and this step makes it 2, the second makes it 3, and the
    // third is kept. After that three are passed over each time, so anchors 1, 3, 7 and 11 become
    // vertices.
    if (state.skip < vertex_every) {
      ++state.skip;
    } else {
      state.skip = 0;
      state.vertices.push_back({x, y});
    }
  }
  state.anchor = {x, y};
}

void measure_reset() { measure() = {}; }

}  // namespace zor::window
