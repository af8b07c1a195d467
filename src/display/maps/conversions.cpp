/*
 * Converts coordinates with page units as the hub: map coordinates reach the page through the
 * slot's forward coefficients and return through the inverse, graph coordinates through a scale
 * and an offset. The display projection is a separate step, taken before the forward coefficients
 * and undone after the inverse. The results depend on the current slot, whose coefficients `CMAP`
 * must have composed beforehand. `TRNKUR` moves the slot numbers together and repeats the kernel
 * set-up for the new slot.
 */
#include "display/maps/conversions.h"

#include <algorithm>

#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/viewing.h"
#include "display/maps/canvases.h"
#include "display/maps/composition.h"
#include "display/maps/graphs.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "platform/vkbase/messages.h"
#include "project/definition/state.h"
#include "project/transform/projecting.h"

namespace zor::drawing::maps {
namespace {

enum class Conversion { map, graph, copy };

[[nodiscard]] int current_units() { return static_cast<int>(current_map().units); }

/// What a kind argument of `TRNPGE` and `TRNPGS` asks for.
[[nodiscard]] Conversion to_page_by(int kind) {
  const int k = kind == 0 ? current_units() : kind;
  // Units 3 count as map units only when taken from the current map; an explicit kind 3 copies the
  // point unchanged.
  if (k == 2 || (kind == 0 && k == 3)) return Conversion::map;
  if (k == 4) return Conversion::graph;
  return Conversion::copy;
}

[[nodiscard]] PagePoint apply(const std::array<double, 6>& a, double x, double y) {
  return {a[0] * x + a[1] * y + a[2], a[3] * x + a[4] * y + a[5]};
}

[[nodiscard]] PagePoint graph_to_page(double x, double y) {
  const GraphSlot& g = current_graph();
  return {x * g.scale_x + g.offset[0], y * g.scale_y + g.offset[1]};
}

[[nodiscard]] PagePoint page_to_graph(double x, double y) {
  const GraphSlot& g = current_graph();
  // Exact reverse of `graph_to_page`: with scale 2 and offset 10, graph 5 is page 20. Both scales
  // must be nonzero, which `GRASET` sets up.
  return {(x - g.offset[0]) / g.scale_x, (y - g.offset[1]) / g.scale_y};
}

[[nodiscard]] PagePoint to_page(Conversion by, double x, double y) {
  switch (by) {
    case Conversion::map: return apply(current_transformation().forward, x, y);
    case Conversion::graph: return graph_to_page(x, y);
    case Conversion::copy: break;
  }
  return {x, y};
}

/// Runs `project` in `direction`, leaving the projection's direction from source to display.
template <class Projecting>
[[nodiscard]] int in_direction(Direction direction, Projecting project) {
  // A direction outside the enumeration gives a message and status 0, and the coordinates stay as
  // they were.
  if (direction != Direction::to_display && direction != Direction::to_source) {
    NONFTL("BAD IDIR CODE: TRNPRJ");
    return 0;
  }
  project::PRJDIR(direction == Direction::to_display ? project::Side::input
                                                     : project::Side::output);
  const int status = project();
  // The direction is shared state of the projection, so a return before this line would leave
  // later callers projecting the wrong way.
  if (direction == Direction::to_source) project::PRJDIR(project::Side::input);
  return status;
}

}  // namespace

PagePoint TRNPGE(double x, double y, int kind) { return to_page(to_page_by(kind), x, y); }

PagePoint TRNMAP(double x, double y, int kind) {
  const int current = current_units();
  const Transformation& t = current_transformation();
  if (kind == 4 || (kind == 0 && current == 4)) {
    // Graph coordinates have no direct way to the map, so they pass through the page.
    const PagePoint p = graph_to_page(x, y);
    return apply(t.inverse, p.x, p.y);
  }
  if (kind == 1 || (kind == 0 && current <= 1)) return apply(t.inverse, x, y);
  return {x, y};
}

PagePoint TRNGPH(double x, double y, int kind) {
  const int current = current_units();
  if (kind == 2 || (kind == 0 && (current == 2 || current == 3))) {
    const PagePoint p = apply(current_transformation().forward, x, y);
    return page_to_graph(p.x, p.y);
  }
  if (kind == 1 || (kind == 0 && current == 1)) return page_to_graph(x, y);
  return {x, y};
}

void TRNPGS(std::span<const double> in, std::span<double> out, int kind) {
  const Conversion by = to_page_by(kind);
  // Stops at the shorter span and leaves an odd last value alone: 5 values in and 6 out convert
  // two pairs. Writing the test as i + 1 < size keeps it correct for empty spans, where size - 1
  // would wrap. A pair is read before it is written, so both spans may be the same array.
  for (std::size_t i = 0; i + 1 < in.size() && i + 1 < out.size(); i += 2) {
    const PagePoint p = to_page(by, in[i], in[i + 1]);
    out[i] = p.x;
    out[i + 1] = p.y;
  }
}

void TRNPG2(std::span<const double> in, std::span<float> out, int kind) {
  const Conversion by = to_page_by(kind);
  for (std::size_t i = 0; i + 1 < in.size() && i + 1 < out.size(); i += 2) {
    const PagePoint p = to_page(by, in[i], in[i + 1]);
    // The arithmetic stays in double and is narrowed only here, so large map coordinates keep
    // their digits until the offset has been applied.
    out[i] = static_cast<float>(p.x);
    out[i + 1] = static_cast<float>(p.y);
  }
}

bool projecting() {
  // Units 3 are map units without the projection and are left out here; units of 0 and below do
  // take it. -1 means that no projection is active.
  const int units = current_units();
  return (units == 2 || units <= 0) &&
         project::VALPRJ(project::Side::input, project::SideItem::active_projection) != -1;
}

int TRNPRJ_point(Point& point, Direction direction) {
  if (!projecting()) return 0;
  return in_direction(direction, [&] { return static_cast<int>(project::PRJPNT(point)); });
}

int TRNPRJ_box(std::array<double, 4>& box, Direction direction) {
  if (!projecting()) return 0;
  return in_direction(direction, [&] {
    Box b{box[0], box[1], box[2], box[3]};
    const auto projected = project::PRJBOX(b);
    // Written back whatever the status, so callers who need the old box must keep a copy.
    box = {b.xmin, b.ymin, b.xmax, b.ymax};
    return static_cast<int>(projected.status);
  });
}

ProjectedParts TRNPRJ_line(std::vector<Point>& line, Direction direction) {
  ProjectedParts result;
  if (!projecting()) {
    // Lets callers loop over the parts in either case; an empty line gives one part with count 0.
    result.parts.push_back({0, line.size()});
    return result;
  }
  result.status = in_direction(direction, [&] {
    const project::ProjectedLine projected = project::PRJARC(line);
    for (const project::LinePart& part : projected.parts())
      result.parts.push_back({part.first, part.count});
    return static_cast<int>(projected.status);
  });
  return result;
}

double TRNDIS(double d) {
  const int units = current_units();
  // With a scale factor of 0.5, a page distance of 10 is 20 map units.
  return units == 2 || units == 3 ? d / current_map().scale_factor : d;
}

double TRNDIS2(double d, double x, double y) {
  const int units = current_units();
  if (units == 3) return d / current_map().scale_factor;
  if (units != 2) return d;
  const double md = d / current_map().scale_factor;
  Point p{x, y};
  (void)TRNPRJ_point(p, Direction::to_display);
  // Without a projection there is no local scale to correct for, and `p` was left unchanged.
  if (!projecting()) return md;
  // The local scale is measured on a square of side `md` around the projected point. For d = 10
  // and scale 0.5, `md` is 20 and the square reaches 10 to each side; a ratio of 2 then answers
  // 10.
  Box box{p.x - md / 2, p.y - md / 2, p.x + md / 2, p.y + md / 2};
  const double ratio = project::PRJSCL(box);
  return md / ratio;
}

bool CVIS(const std::array<double, 4>& box) {
  std::array<double, 4> b = box;
  (void)TRNPRJ_box(b, Direction::to_display);
  // The window is in display coordinates, so the box had to be projected before the comparison.
  const Rect& w = current_map().window;
  return BOXCMP(Box{w.x1, w.y1, w.x2, w.y2}, Box{b[0], b[1], b[2], b[3]}) != BoxRelation::apart;
}

void TRNCLR(int n) {
  if (!is_slot(n)) return;
  Tables& t = tables();
  clear_page(t.pages[n]);
  clear_map(t.maps[n]);
  // The slot's transformation coefficients are not reset here; they stay until they are composed
  // again.
  t.graphs[n] = GraphSlot{};
}

PagePoint CWHERE() {
  const DevicePoint p = WHERE();
  const int units = current_units();
  if (units == 1 || units == -1) return {p.x, p.y};
  if (units == 4) return TRNGPH(p.x, p.y, 1);
  // Undoes the drawing path in reverse order: page to map first, then the projection back to
  // source.
  const PagePoint m = TRNMAP(p.x, p.y, 1);
  Point point{m.x, m.y};
  (void)TRNPRJ_point(point, Direction::to_source);
  return {point.x, point.y};
}

void TRNKUR(int n) {
  if (!is_slot(n)) return;
  // The four current slots must agree, because a conversion combines the units of the map, the
  // coefficients of the transformation and the scales of the graph.
  tables().transformation_slot = n;
  MAPKUR(n);
  GRAKUR(n);
  PGEKUR(n);
  {
    const PlotHold hold(n > 1);
    TRIDNT(1);
    MODELT();
  }
  // Runs the units variant without recomposing, so slot n keeps the coefficients of its last
  // `CMAP`.
  set_up_for_units();
}

void TRNINI() {
  Tables& t = tables();
  t.transformation_slot = 1;
  // Resets slot 1 alone, whereas `GRAINI` resets every graph slot.
  t.transformations[1] = Transformation{};
}

void GRAINI() {
  Tables& t = tables();
  t.graph_slot = 1;
  for (GraphSlot& g : t.graphs)
    g = GraphSlot{};
}

int AFFINE(const std::array<double, 6>& c, double x, double y, double& xo, double& yo) {
  // c2 is the y factor of x' here, while `apply` expects it at index 1; the two layouts cannot be
  // exchanged.
  xo = c[0] * x + c[2] * y + c[4];
  yo = c[1] * x + c[3] * y + c[5];
  return 0;
}

int AFFINV(const std::array<double, 6>& c, double x, double y, double& xo, double& yo) {
  // On status 1 `xo` and `yo` keep their old values.
  if (c[0] == 0 || c[3] == 0) return 1;
  const double r = c[1] / c[0];
  const double d = c[3] - c[2] * r;
  if (d == 0) return 1;
  // Eliminates x first, then substitutes y. For c = 2, 0, 0, 4, 1, 3 and the point (5, 11), yo =
  // (11 - 3) / 4 = 2 and xo = (5 - 1) / 2 = 2.
  yo = (y - r * x + r * c[4] - c[5]) / d;
  xo = (x - c[2] * yo - c[4]) / c[0];
  return 0;
}

}  // namespace zor::drawing::maps
