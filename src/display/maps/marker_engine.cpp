/*
 * Draws the current marker symbol layer by layer and keeps it clear of overposting templates.
 * `CMARK` hands an undraped point to `CMARK2`, which projects it, adds the kind-wide offset and
 * lets `OVPMRK` refuse or shift it. A marker that passes is drawn on the map canvases:
 * `layer_block` packs each row into 18 words, `CMKDRW` unpacks them into pen and marker settings,
 * and a leader joins the drawn point to the unmoved one. Font loading, marker output and template
 * work go through optional routines, each skipped or given a default result when it is not
 * installed.
 */
#include "display/maps/marker_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/entry.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/pen.h"
#include "display/maps/canvases.h"
#include "display/maps/conversions.h"
#include "display/maps/label_calls.h"
#include "display/maps/leaders.h"
#include "display/maps/overposting.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/maps/text_calls.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::drawing::maps {
namespace {

constexpr double degrees_per_radian = 57.29578;
/// A refused marker that must not be searched further is still marked where it stands.
constexpr int mark_in_place = 7;

/// The rows of the current marker symbol, in order.
[[nodiscard]] std::vector<int> marker_rows() {
  const MarkerTable& t = cmkcmn();
  std::vector<int> rows;
  if (t.current < 1 || t.current > symbol_count) return rows;
  const int first = t.first_row[t.current];
  if (first <= 0 || first > t.count) return rows;
  // The run ends at the first row of another owner; the smaller of count and `row_count` keeps the
  // index inside the table.
  for (int i = first; i <= std::min(t.count, row_count) && t.rows[i].owner == t.current; ++i)
    rows.push_back(i);
  return rows;
}

// The sizes start far below zero so that the first row replaces them.
struct Overall {
  float sx = -9.9e9F;
  float sy = -9.9e9F;
  float angle = 0;
};

[[nodiscard]] Overall overall_size(const std::vector<int>& rows) {
  Overall o;
  for (const int i : rows) {
    const MarkerRow& r = cmkcmn().rows[i];
    const float mx = std::max(r.size[0], o.sx);
    const float my = std::max(r.size[1], o.sy);
    // The angle comes from the last row that reaches the largest width or height so far. Rows of
    // 0.2 by 0.2 at 0 degrees and 0.1 by 0.3 at 45 give a box of 0.2 by 0.3 at 45.
    if (r.size[0] == mx || r.size[1] == my) o.angle = r.angle;
    o.sx = mx;
    o.sy = my;
  }
  return o;
}

// The positions are a contract with `CMKDRW`, which reads the same indexes. Integers go in as
// words and the rest as reals, so each must be read back in its own form.
[[nodiscard]] MarkerLayer layer_block(const MarkerRow& r, int character) {
  const MarkerTable& t = cmkcmn();
  MarkerLayer b{};
  const auto real = [](float v) { return DeviceReal::of(v); };
  const auto word = [](std::int32_t v) { return DeviceReal::word(v); };
  b[0] = word(r.font);
  b[1] = word(character > 0 ? character : r.character);
  for (int i = 0; i < 3; ++i)
    b[2 + i] = word(r.colour[i]);
  b[5] = real(r.size[0]);
  b[6] = real(r.size[1]);
  b[7] = real(r.angle);
  b[8] = real(r.offset[0]);
  b[9] = real(r.offset[1]);
  const float pen = r.pen_width * SYMSCL(t.scale_x);
  // A layer without a positive pen width takes the current pen's.
  b[10] = real(pen > 0 ? pen : PENGET());
  b[11] = word(r.cap);
  b[12] = word(r.join);
  b[13] = word(r.mask_type);
  b[14] = real(r.mask_width);
  for (int i = 0; i < 3; ++i)
    b[15 + i] = word(r.mask_colour[i]);
  return b;
}

void draw_on_canvas(const std::vector<int>& rows, Point moved, Point unmoved, int character) {
  // Converted inside the canvas callback, so each canvas gets its own page point.
  const PagePoint page = TRNPGE(moved.x, moved.y, 0);
  for (const int i : rows) {
    if (cmkcmn().rows[i].owner != cmkcmn().current) break;
    CMKDRW(page.x, page.y, layer_block(cmkcmn().rows[i], character));
  }
  LDRPNT(unmoved.x, unmoved.y, moved.x, moved.y);
}

/// The five corners of the box of size (w, h) about (x, y), turned by `angle` degrees.
[[nodiscard]] std::array<Point, 5> turned_box(double x, double y, double w, double h, float angle) {
  // Turned anticlockwise about the centre: at 90 degrees, the corner (-2, -1) of a 4 by 2 box
  // about the origin goes to (1, -2).
  const double a = angle / degrees_per_radian;
  const double c = std::cos(a);
  const double s = std::sin(a);
  std::array<Point, 5> corners{Point{x - w / 2, y - h / 2}, Point{x + w / 2, y - h / 2},
                               Point{x + w / 2, y + h / 2}, Point{x - w / 2, y + h / 2}};
  for (int i = 0; i < 4; ++i) {
    const double dx = corners[i].x - x;
    const double dy = corners[i].y - y;
    corners[i] = {x + c * dx - s * dy, y + s * dx + c * dy};
  }
  // Repeating the first corner closes the outline.
  corners[4] = corners[0];
  return corners;
}

/// The template name, its page corners and the search values as the overposting calls take them.
/// The corners in page units, as the templates take them.
struct PageShape {
  std::array<float, 5> x{};
  std::array<float, 5> y{};
};

[[nodiscard]] PageShape page_shape(const std::array<Point, 5>& corners) {
  PageShape shape;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const PagePoint page = TRNPGE(corners[i].x, corners[i].y, 0);
    shape.x[i] = static_cast<float>(page.x);
    shape.y[i] = static_cast<float>(page.y);
  }
  return shape;
}

// Enters the shape under the name in the template slot; without a routine the answer is 0, which
// accepts the marker.
[[nodiscard]] int mark(const PageShape& shape) {
  const auto& put = label_calls().template_put;
  return put ? put(ovpcmn().name, shape.x, shape.y) : 0;
}

}  // namespace

void CMARK(double x, double y, int character) {
  MarkerTable& t = cmkcmn();
  if (!t.drape) {
    CMARK2(x, y, character);
    return;
  }
  // The draping entries are empty: the set-up keeps its status of 0 and draws nothing.
  t.drape_set = false;
}

void CMARK2(double x, double y, int character) {
  Point point{x, y};
  (void)TRNPRJ_point(point, Direction::to_display);
  const std::vector<int> rows = marker_rows();
  if (rows.empty()) return;
  const Overall o = overall_size(rows);
  // Kept before the offset and any search shift, because the leader must end at the true point.
  const Point unmoved = point;
  const MarkerTable& t = cmkcmn();
  point.x += TRNDIS(t.offset_x);
  point.y += TRNDIS(t.offset_y);
  // `OVPMRK` takes the point by reference, so a shift found by its search also moves the drawing
  // below. A non-zero answer drops the marker on every canvas.
  if (OVPMRK(point.x, point.y, SYMSCL(t.scale_x) * o.sx, SYMSCL(t.scale_y) * o.sy, o.angle) != 0)
    return;
  draw_on_map_canvases(true, [&](int) { draw_on_canvas(rows, point, unmoved, character); });
}

void CMKDRW(double px, double py, const MarkerLayer& layer) {
  const auto real = [&](std::size_t i) { return static_cast<double>(layer[i].value()); };
  // A negative font marks a dead layer, as `CMKDEL` leaves it.
  if (layer[0].as_word() < 0) return;
  const MarkerTable& t = cmkcmn();
  const double sx = SYMSCL(t.scale_x);
  const double sy = SYMSCL(t.scale_y);
  std::int32_t font = layer[0].as_word();
  // The loader may answer with another font number, and that one is used from here on.
  if (const auto& load = text_calls().load_font) font = load(font);
  MRKFNT(font);
  MRKCLR(ColorRecord{layer[2].as_word(), layer[3].as_word(), layer[4].as_word()});
  MRKSIZ(static_cast<float>(sx * real(5)), static_cast<float>(sy * real(6)));
  // The symbol's rotation is added to the layer's own angle: 30 and 15 degrees draw at 45.
  MRKANG(static_cast<float>(t.rotation + real(7)));
  PENSIZ(layer[10].value(), layer[10].value());
  PENCAP(layer[11].as_word());
  PENLJN(layer[12].as_word());
  // The mask width is divided by the page units factor; with a factor of 2.54, a width of 0.254
  // becomes 0.1.
  MRKMSK(layer[13].as_word(), static_cast<float>(real(14) / VALPGE(4)),
         ColorRecord{layer[15].as_word(), layer[16].as_word(), layer[17].as_word()});
  // The grain is set to 0 for the marker alone and put back afterwards, so later drawing keeps its
  // setting.
  const double grain = VALOF(34);
  GRAIN(0);
  if (const auto& marker = text_calls().marker) {
    marker(static_cast<float>(px + sx * real(8)), static_cast<float>(py + sy * real(9)),
           layer[1].as_word());
  }
  GRAIN(static_cast<float>(grain));
}

// Cheap tests come first: no templates, then the upright box against the slot's box, then a blank
// name or no switch on. Only a marker that passes them reaches the template routines. The size
// comes in page units and is converted to the units of the point.
int OVPMRK(double& x, double& y, float sx, float sy, float angle) {
  const OverpostState& o = ovpcmn();
  if (o.active.empty()) return 0;
  const std::array<Point, 5> corners = turned_box(x, y, TRNDIS(sx), TRNDIS(sy), angle);
  std::array<double, 5> xs{};
  std::array<double, 5> ys{};
  for (int i = 0; i < 5; ++i) {
    xs[i] = corners[i].x;
    ys[i] = corners[i].y;
  }
  // The turned corners are reduced to an upright box for the quick comparison; the exact corners
  // are used later.
  const Box box = BOXFND(xs, ys);
  const PagePoint low = TRNPGE(box.xmin, box.ymin, 0);
  const PagePoint high = TRNPGE(box.xmax, box.ymax, 0);
  const Box template_box{o.box[0], o.box[1], o.box[2], o.box[3]};
  const bool meets = BOXCMP(template_box, Box{low.x, low.y, high.x, high.y}) != BoxRelation::apart;
  const bool named = meets && o.name.find_first_not_of(' ') != std::string::npos;
  if (!named || std::none_of(o.active.begin(), o.active.end(), [](auto on) { return on != 0; }))
    return 0;
  const PageShape shape = page_shape(corners);
  if (o.marker_search != 0) {
    const auto& fit_put = label_calls().template_fit_put;
    const TemplateFit fit =
        fit_put ? fit_put(o.name, o.search_values[0], o.search_values[1], shape.x, shape.y)
                : TemplateFit{0};
    // Status 7 ends the search but still accepts the marker, entering its shape unshifted. With
    // the rotated test on, the same status falls through and refuses it.
    if (fit.status == mark_in_place && o.marker_rotated == 0) {
      (void)mark(shape);
      return 0;
    }
    if (fit.status != 0) return fit.status;
    if (fit.dx != 0 || fit.dy != 0) {
      // The shift found is in page units, while the point is in the units of the drawing.
      x += TRNDIS(fit.dx);
      y += TRNDIS(fit.dy);
    }
    return 0;
  }
  // The test must come before `mark`, so that a refused marker leaves no shape behind.
  if (o.marker_rotated != 0) {
    const auto& test = label_calls().template_test;
    const int status = test ? test(o.name, shape.x, shape.y, 0, 0) : 0;
    if (status != 0) return status;
  }
  return mark(shape);
}

void LDRPNT(double x0, double y0, double x, double y) {
  // The moved point goes first, the original point second.
  std::array<double, 4> xy{x, y, x0, y0};
  (void)LDRLIN(xy);
}

void CMKTRU(const ColorRecord& colour) {
  MarkerTable& t = cmkcmn();
  for (const int i : marker_rows()) {
    // Selector 0 takes in every layer of the symbol.
    if (t.selector == 0 || t.rows[i].layer == t.selector) t.rows[i].colour = colour;
  }
  SYMUPD(static_cast<int>(SymbolKind::marker), t.current);
}

void CMKCLR(std::int32_t index) { CMKTRU(HDWCLR(index)); }

}  // namespace zor::drawing::maps
