/*
 * Sets up a picture's view in a fixed chain of steps, each reading what earlier ones left in the
 * context. The narrowed VDC extent shapes the workstation viewports, these and the device extent
 * give the device rectangle, and a 3 by 3 solve turns that rectangle and the extent into the
 * affine mapping. Tolerances, device widths and the clip rectangle are then derived through the
 * mapping or the device window, so they go stale if either changes. The extent is narrowed in
 * place, so running the chain again on the same extent narrows it again.
 */
#include "cgm/elements/view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "cgm/elements/colours.h"
#include "cgm/elements/handlers.h"

namespace zor::cgm {
namespace {

using Rectangle = std::array<float, 4>;

float sign_of(float v) { return v < 0 ? -1.0F : 1.0F; }

float aspect_of(const Rectangle& r) { return std::fabs((r[2] - r[0]) / (r[3] - r[1])); }

bool quarter_turned(int rotation) { return rotation == 90 || rotation == 270; }

// The VDC window narrows the extent in place, each axis keeping its direction.
void cgx_apply_window(cgx_context& context) {
  auto& e = context.current.vdc_extent;
  const auto& f = context.vdc_window;
  // One reversed axis mirrors the picture. Two reversed axes amount to a half turn, which is no
  // mirroring, hence the inequality of the two tests.
  context.vdc_mirrored = (e[2] < e[0]) != (e[1] > e[3]);
  const float w = std::fabs(e[2] - e[0]);
  const float h = std::fabs(e[3] - e[1]);
  const float xmin = std::min(e[0], e[2]);
  const float ymin = std::min(e[1], e[3]);
  // The window fractions count from the smaller coordinate, so on a reversed axis they swap ends.
  // An x extent from 100 to 0 with fractions 0.25 and 0.75 becomes 75 to 25.
  if (e[2] < e[0]) {
    e[0] = xmin + w * f[2];
    e[2] = xmin + w * f[0];
  } else {
    e[0] = xmin + w * f[0];
    e[2] = xmin + w * f[2];
  }
  if (e[1] > e[3]) {
    e[1] = ymin + h * f[3];
    e[3] = ymin + h * f[1];
  } else {
    e[1] = ymin + h * f[1];
    e[3] = ymin + h * f[3];
  }
}

Status cgx_set_viewports(cgx_context& context) {
  const auto& ws = context.workstation;
  const auto& extent = context.current.vdc_extent;
  if (ws.vdc_extent) {
    auto status = Status::ok;
    const int keeps =
        ws.vdc_extent(context.handle, context.current.scaling_mode,
                      static_cast<double>(context.current.metric_factor), extent, status);
    if (status != Status::ok) return status;
    // A workstation that answers 0 is set up again, as many as there were, types 0 and on.
    if (keeps == 0) {
      std::vector<int> types(context.descriptions.size());
      std::iota(types.begin(), types.end(), 0);
      if (const auto s = cgx_set_up_workstations(context, types); s != Status::ok) return s;
    }
  }
  context.device_extent = {0, 0, 1, 1};
  if (ws.device_extent) {
    if (const auto s = ws.device_extent(context.handle, context.device_extent); s != Status::ok)
      return s;
  }
  const auto& d = context.device_extent;
  context.device_mirrored = (d[0] > d[2]) != (d[3] < d[1]);
  for (auto& description : context.descriptions) {
    ViewportFit fit{context.view_fraction,
                    context.centre_view,
                    extent,
                    {description.unit_width, description.unit_height},
                    {description.device_width, description.device_height},
                    context.current.scaling_mode == 1 && description.metric,
                    context.current.metric_factor,
                    context.rotation};
    description.viewport = cgx_fit_viewport(fit);
    if (ws.viewport) {
      if (const auto s = ws.viewport(context.handle, description.type, description.viewport);
          s != Status::ok)
        return s;
    }
  }
  context.device_rect = context.device_extent;
  // Without a viewport callback the workstation has not been told its viewport, so the device
  // rectangle is cut down to that of the first workstation instead. With device extent 0 to 1,
  // width 40 and viewport 10 to 30, the scale is 0.025 and the rectangle runs from 0.25 to 0.75.
  if (!ws.viewport && !context.descriptions.empty()) {
    const auto& first = context.descriptions.front();
    auto& r = context.device_rect;
    // Both scales are taken from the whole rectangle, before the lines below start to shrink it.
    const float sx = (r[2] - r[0]) / first.device_width;
    const float sy = (r[3] - r[1]) / first.device_height;
    r[0] += first.viewport[0] * sx;
    r[1] += first.viewport[1] * sy;
    r[2] -= (first.device_width - first.viewport[2]) * sx;
    r[3] -= (first.device_height - first.viewport[3]) * sy;
  }
  return Status::ok;
}

// The device window that keeps the picture's aspect with its lower-left corner fixed, and the
// three VDC corners that go to three of its corners under each rotation.
void cgx_set_matrix(cgx_context& context) {
  const auto& r = context.device_rect;
  const auto& e = context.current.vdc_extent;
  const float device_aspect = aspect_of(r);
  context.vdc_aspect = aspect_of(e);
  const float aspect =
      quarter_turned(context.rotation) ? 1 / context.vdc_aspect : context.vdc_aspect;
  Rectangle window = r;
  // The side that would overflow sets the scale. On a device 2 wide and 1 high, a picture of
  // aspect 4 keeps the width and gets height 0.5, while one of aspect 1 keeps the height and gets
  // width 1.
  if (aspect > device_aspect)
    window[3] = r[1] + sign_of(r[3] - r[1]) * std::fabs(r[2] - r[0]) / aspect;
  else
    window[2] = r[0] + sign_of(r[2] - r[0]) * std::fabs(r[3] - r[1]) * aspect;
  const float a = e[0], b = e[1], c = e[2], d = e[3];
  // In order, these VDC corners go to the window's first corner, the one across from it in x, and
  // the opposite one. For a turn of 90 the VDC origin corner (a, b) therefore lands in the second
  // place, a counterclockwise turn on an upright device.
  std::array<std::array<float, 2>, 3> corners{{{a, b}, {c, b}, {c, d}}};
  switch (context.rotation) {
    case 90: corners = {{{a, d}, {a, b}, {c, b}}}; break;
    case 180: corners = {{{c, d}, {a, d}, {a, b}}}; break;
    case 270: corners = {{{c, b}, {c, d}, {a, d}}}; break;
    default: break;
  }
  // Each row (x, y, 1) is one corner, so solving for the three device x values gives the x factor,
  // the y factor and the offset of device x, and likewise for device y. The extent needs nonzero
  // width and height, or the matrix is singular.
  std::array<float, 9> matrix{};
  for (std::size_t i = 0; i < 3; ++i) {
    matrix[3 * i] = corners[i][0];
    matrix[3 * i + 1] = corners[i][1];
    matrix[3 * i + 2] = 1;
  }
  std::array<std::array<float, 3>, 2> sides{
      {{window[0], window[2], window[2]}, {window[1], window[1], window[3]}}};
  cgxs3b3(matrix, sides);
  context.mapping = {sides[0][2], sides[1][2], sides[0][0], sides[1][1], sides[0][1], sides[1][0]};
  // The images keep the order of the extent's corners and are not sorted, so a rotation or a
  // reversed axis can put the larger coordinate first. Lengths taken from this window need an
  // absolute value.
  std::array<float, 4> corners_out{e[0], e[1], e[2], e[3]};
  cgx_transform_points(context, corners_out, corners_out);
  context.device_window = corners_out;
}

void cgx_set_tolerance(cgx_context& context) {
  const auto& e = context.current.vdc_extent;
  // Starts above any useful value, then takes the smallest VDC size of a raster step on any
  // workstation. An extent 100 wide over the full width of 1000 raster columns gives 0.1 a step
  // and a tolerance of 0.05, above the floor of 0.025.
  float c = 2 * std::fabs(e[0] - e[2]);
  for (const auto& ws : context.descriptions) {
    const auto& v = ws.viewport;
    const float rx = std::fabs((e[0] - e[2]) * ws.device_width /
                               ((v[0] - v[2]) * static_cast<float>(ws.raster_width)));
    const float ry = std::fabs((e[1] - e[3]) * ws.device_height /
                               ((v[1] - v[3]) * static_cast<float>(ws.raster_height)));
    c = std::min({c, rx, ry});
  }
  c = context.resolution_override > 0 ? 0.5F / context.resolution_override : c * 0.5F;
  context.vdc_tolerance = std::max(c, 0.00025F * std::fabs(e[0] - e[2]));
  context.device_tolerance = cgx_device_length(context, context.vdc_tolerance);
  // Point reduction can only be switched off here, never on.
  if (context.point_reduction) context.point_reduction = context.device_tolerance > 0.00025F;
}

void set_widths(cgx_context& context) {
  if (context.descriptions.empty()) return;
  // A negative primary workstation stands for the first one; any other value must be a valid
  // index. The factor below averages the device units per workstation unit of both axes.
  const auto& ws =
      context.descriptions[static_cast<std::size_t>(std::max(context.primary_workstation, 0))];
  const auto& w = context.device_window;
  const float e =
      (std::fabs(w[2] - w[0]) / ws.device_width + std::fabs(w[3] - w[1]) / ws.device_height) * 0.5F;
  const auto& line = context.line_widths;
  const auto& edge = context.edge_widths;
  const auto& marker = context.marker_sizes;
  context.device_widths = {e * line.nominal, e * edge.nominal,   e * marker.nominal,
                           e * line.minimum, e * line.maximum,   e * edge.minimum,
                           e * edge.maximum, e * marker.minimum, e * marker.maximum};
}

// The entries that the picture's colour table set apart from the defaults go to the workstation
// again when the table changed; the others reach it when a colour first maps to them. An entry
// past the device colours, which COLOUR TABLE reported, is passed over.
Status resend_colours(cgx_context& context) {
  if (!context.sends_colour_table || !context.colour_table_changed || context.colour_mode != 0)
    return Status::ok;
  for (std::size_t i = 0; i < context.colours.size(); ++i) {
    const auto& entry = context.colours[i];
    if (!context.colour_changed[i] || entry.colour.red < 0 ||
        entry.colour == context.default_colours[i].colour)
      continue;
    if (const auto s = cgx_set_colour(context, entry.index, entry.index, entry.colour,
                                      ColourUse::store_and_send);
        s != Status::ok && s != Status::illegal_data)
      return s;
  }
  // Reached only when the whole table went through, so after a failure the flag stays set and the
  // next view sends the entries again.
  context.colour_table_changed = false;
  return Status::ok;
}

}  // namespace

std::array<float, 4> cgx_fit_viewport(const ViewportFit& fit) {
  const auto& f = fit.view_fraction;
  const auto& e = fit.vdc_extent;
  const float ox = f[0] * fit.size[0];
  const float oy = f[1] * fit.size[1];
  const float aw = std::fabs(f[2] - f[0]) * fit.size[0];
  const float ah = std::fabs(f[3] - f[1]) * fit.size[1];
  float w = aw;
  float h = ah;
  if (fit.metric) {
    // Metric scaling fixes the natural size, but the available area still limits each side; the
    // aspect step below then shrinks one of them if needed.
    w = std::min(aw, std::fabs(e[0] - e[2]) * fit.scale / fit.unit[0]);
    h = std::min(ah, std::fabs(e[1] - e[3]) * fit.scale / fit.unit[1]);
  }
  float rho = std::fabs((e[0] - e[2]) / (e[1] - e[3]));
  if (quarter_turned(fit.rotation)) rho = 1 / rho;
  // k compares the picture's aspect with that of the area, and only shrinking is possible. In an
  // area of 40 by 20 an aspect of 1 gives k = 0.5 and 20 by 20; an aspect of 4 gives k = 2 and 40
  // by 10.
  const float k = rho / (w / h);
  if (k < 1)
    w *= k;
  else
    h /= k;
  float x1 = fit.centre ? ox + (aw - w) * 0.5F : ox;
  float y1 = fit.centre ? oy + (ah - h) * 0.5F : oy;
  float x2 = x1 + w;
  float y2 = y1 + h;
  // Fractions given in reverse can start the viewport too far right. With size 40 and fractions
  // 0.75 to 0.25 it would run from 30 to 50, and is moved back to 20 to 40 with its width kept.
  if (x2 > fit.size[0]) {
    x1 -= x2 - fit.size[0];
    x2 = x1 + w;
  }
  if (y2 > fit.size[1]) {
    y1 -= y2 - fit.size[1];
    y2 = y1 + h;
  }
  return {x1, y1, x2, y2};
}

namespace {

// Gauss-Jordan elimination with full pivoting on a 3 by 3 matrix in row order.
struct Elimination {
  std::array<float, 9>& a;
  std::span<std::array<float, 3>> b;
  std::array<int, 3> pivots{};

  float& at(int row, int column) {
    const int index = 3 * row + column;
    return a[static_cast<std::size_t>(index)];
  }
  static std::size_t place(int i) { return static_cast<std::size_t>(i); }

  // The largest element in the rows and columns not yet pivoted; a column pivoted twice means
  // the matrix is singular, which is only reported.
  std::pair<int, int> find_pivot() {
    float largest = 0;
    std::pair<int, int> at_largest{0, 0};
    for (int j = 0; j < 3; ++j) {
      if (pivots[place(j)] == 1) continue;
      for (int k = 0; k < 3; ++k) {
        const int count = pivots[place(k)];
        // Rows already pivoted are skipped above and columns here, so each pass gets a fresh row
        // and column. Because of >=, the last of several equal elements wins.
        if (count == 0 && std::fabs(at(j, k)) >= largest) {
          largest = std::fabs(at(j, k));
          at_largest = {j, k};
        } else if (count > 1) {
          std::fputs("cgxs3b3:Singular Matrix", stdout);
        }
      }
    }
    return at_largest;
  }

  void swap_rows(int row, int column) {
    // Brings the pivot onto the diagonal. The right-hand sides swap along with the rows, so they
    // need no reordering at the end.
    for (int l = 0; l < 3; ++l)
      std::swap(at(row, l), at(column, l));
    for (auto& v : b)
      std::swap(v[place(row)], v[place(column)]);
  }

  // Divides the pivot row by the pivot and clears the pivot's column in the other rows.
  void eliminate(int column) {
    if (at(column, column) == 0) std::fputs("cgxs3b3:Singular Matrix", stdout);
    const float inverse = 1 / at(column, column);
    // Putting 1 in the pivot's place before scaling builds the inverse inside the same array: a
    // pivot of 4 ends as 0.25. The zero stored in the other rows below serves the same purpose.
    at(column, column) = 1;
    for (int l = 0; l < 3; ++l)
      at(column, l) *= inverse;
    for (auto& v : b)
      v[place(column)] *= inverse;
    for (int other = 0; other < 3; ++other) {
      if (other == column) continue;
      const float factor = at(other, column);
      at(other, column) = 0;
      for (int l = 0; l < 3; ++l)
        at(other, l) -= at(column, l) * factor;
      for (auto& v : b)
        v[place(other)] -= v[place(column)] * factor;
    }
  }
};

}  // namespace

void cgxs3b3(std::array<float, 9>& a, std::span<std::array<float, 3>> b) {
  Elimination e{a, b};
  std::array<int, 3> rows{};
  std::array<int, 3> columns{};
  for (std::size_t pass = 0; pass < 3; ++pass) {
    const auto [row, column] = e.find_pivot();
    ++e.pivots[Elimination::place(column)];
    if (row != column) e.swap_rows(row, column);
    rows[pass] = row;
    columns[pass] = column;
    e.eliminate(column);
  }
  // The columns go back in the order the rows were swapped.
  for (std::size_t pass = 3; pass-- > 0;) {
    // The passes run backwards, so the last swap is undone first. Only the inverse needs this.
    if (rows[pass] == columns[pass]) continue;
    for (int k = 0; k < 3; ++k)
      std::swap(e.at(k, rows[pass]), e.at(k, columns[pass]));
  }
}

void cgx_transform_points(const cgx_context& context, std::span<const float> in,
                          std::span<float> out) {
  const auto& m = context.mapping;
  for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
    // Both coordinates are read before either is written, which is what allows in and out to be
    // the same array. A trailing odd value is ignored, and out must be at least as long as in.
    const float x = in[i];
    const float y = in[i + 1];
    out[i] = m[2] * x + m[4] * y + m[0];
    out[i + 1] = m[5] * x + m[3] * y + m[1];
  }
}

void cgx_transform_vector(const cgx_context& context, std::array<float, 2>& v) {
  const auto& m = context.mapping;
  v = {m[2] * v[0] + m[4] * v[1], m[5] * v[0] + m[3] * v[1]};
}

float cgx_device_length(const cgx_context& context, float length) {
  std::array<float, 2> v{length, 0};
  cgx_transform_vector(context, v);
  const float size = std::hypot(v[0], v[1]);
  return length < 0 ? -size : size;
}

Status cgx_set_clip(cgx_context& context) {
  auto& current = context.current;
  const auto& e = current.vdc_extent;
  // Until a clip rectangle is given, it follows the current extent at each call.
  if (!current.clip_rectangle_given) current.clip_rectangle = e;
  std::array<float, 4> r = e;
  if (current.clip_indicator) {
    const auto& c = current.clip_rectangle;
    // Either rectangle may have reversed axes, so each is ordered before they are intersected: a
    // clip from 20 to 120 on an extent from 100 to 0 gives 20 to 100.
    r = {std::max(std::min(c[0], c[2]), std::min(e[0], e[2])),
         std::max(std::min(c[1], c[3]), std::min(e[1], e[3])),
         std::min(std::max(c[0], c[2]), std::max(e[0], e[2])),
         std::min(std::max(c[1], c[3]), std::max(e[1], e[3]))};
  }
  cgx_transform_points(context, r, r);
  // The mapping can reverse an axis, so the corners are ordered again on the device side.
  r = {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
  if (context.workstation.clip) return context.workstation.clip(context.handle, r);
  return Status::ok;
}

Status cgx_notify_window(cgx_context& context) {
  if (!context.workstation.device_window) return Status::ok;
  return context.workstation.device_window(context.handle, context.device_window);
}

Status cgx_set_view(cgx_context& context) {
  cgx_apply_window(context);
  if (const auto s = cgx_set_viewports(context); s != Status::ok) return s;
  cgx_set_matrix(context);
  if (const auto s = cgx_notify_window(context); s != Status::ok) return s;
  cgx_set_tolerance(context);
  set_widths(context);
  if (const auto s = resend_colours(context); s != Status::ok) return s;
  if (const auto s = cgx_clear_view(context, true); s != Status::ok) return s;
  return cgx_set_clip(context);
}

}  // namespace zor::cgm
