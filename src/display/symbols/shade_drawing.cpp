#include "display/symbols/shade_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/pen.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/polygon_stream.h"
#include "display/kernel/tiles.h"
#include "display/maps/maps.h"
#include "display/maps/marker_engine.h"
#include "display/maps/pages.h"
#include "display/symbols/shade_picture.h"
#include "display/symbols/tiles.h"
#include "display/text/primitives.h"
#include "platform/vkbase/random_numbers.h"
#include "platform/vkfeat/features/point_lists.h"

namespace zor::symbols {
namespace {

using drawing::DeviceReal;

constexpr float radians_per_degree = 0.017453292F;
/// Polygons of this many points go to the device as a stream, not as one panel.
constexpr std::size_t streamed_points = 1000;
/// Points repeated in both coordinates are squeezed out with this mark.
constexpr float removed = -999.999F;
/// Above this many points the small self-crossings of rings are left as they are.
constexpr std::size_t most_repaired_points = 10000;
/// Cuts closer than this on one stroke are a vertex grazing it.
constexpr double grazing = 0.0001;
/// No grid has more cells, nor a hatch more strokes, than this: a finer one against its polygon
/// comes from points or sizes from outside, not from a map.
constexpr double most_grid_steps = 1'000'000;
/// No pen is so fine against its line that a line takes more strokes than this.
constexpr std::int32_t most_strokes = 10000;

enum ShadeType : std::int32_t {
  none = 0,
  device_pattern = 1,
  hatch = 2,
  dashed_hatch = 3,
  dots = 4,
  jittered_dots = 5,
  markers = 6,
  jittered_markers = 7,
  solid = 8,
  tile = 9,
  tile_plain = 10,
  tile_shifted = 11,
};

void stream_polygon(std::span<const float> x, std::span<const float> y) {
  drawing::POLSTR();
  for (std::size_t i = 0; i < x.size(); ++i)
    drawing::POLEDG(x[i], y[i]);
  drawing::POLEND();
}

}  // namespace

void set_tile_fill(const ShadeLayer& layer, float width, float height) {
  // The name runs to its first blank or NUL filler; the lookup drops trailing blanks itself.
  const auto& name = layer.tile_name;
  const auto end = std::find(name.begin(), name.end(), '\0');
  std::int32_t t =
      CSHTLD(std::string_view(name.data(), static_cast<std::size_t>(end - name.begin())));
  drawing::SHDCLR(layer.colour);
  drawing::TILBCL(layer.tile_background);
  drawing::FILPAN(0, 0);
  if (layer.type == tile) t = -t;
  if (layer.type == tile_shifted) t += 10000;
  drawing::text::TILPAN(t, 0);
  drawing::TILSIZ(width, height);
}

namespace {

// ---- Device fills.

void device_fill(std::span<const float> x, std::span<const float> y, const ShadeLayer& layer) {
  switch (layer.type) {
    case device_pattern:
      drawing::text::TILPAN(0, 0);
      drawing::SHDCLR(drawing::HDWCLR(0));
      drawing::FILPAN(layer.pattern, 0);
      break;
    case solid:
      drawing::text::TILPAN(0, 0);
      drawing::SHDCLR(layer.colour);
      drawing::FILPAN(0, 0);
      break;
    default: set_tile_fill(layer, layer.size[0], layer.size[1]);
  }
  if (x.size() < streamed_points) {
    drawing::PANEL(x, y);
  } else {
    stream_polygon(x, y);
  }
}

// ---- The polygon as the generated types work on it.

/// A copy of the caller's polygon, its rings and its points in the rotated frame. The frame is
/// computed in double precision, so that a cut lands where the edge crosses the line to the
/// precision of the points themselves.
struct Work {
  std::vector<float> x;
  std::vector<float> y;
  std::vector<RingPart> parts;
  double sine = 0;
  double cosine = 1;
  std::vector<double> u;  ///< across, by point, once the frame is set
  std::vector<double> v;  ///< along

  [[nodiscard]] std::size_t size() const { return x.size(); }
  [[nodiscard]] double across(std::size_t i) const { return -x[i] * sine + y[i] * cosine; }
  [[nodiscard]] double along(std::size_t i) const { return x[i] * cosine + y[i] * sine; }
  void turn() {
    u.resize(size());
    v.resize(size());
    for (std::size_t i = 0; i < size(); ++i)
      u[i] = across(i), v[i] = along(i);
  }
  /// The world point of (v, u) in the rotated frame.
  [[nodiscard]] std::array<float, 2> world(double v, double u) const {
    return {static_cast<float>(v * cosine - u * sine), static_cast<float>(v * sine + u * cosine)};
  }
};

bool same_point(const Work& w, std::size_t i, std::size_t j) {
  return w.x[i] == w.x[j] && w.y[i] == w.y[j];
}

/// Squeezes out every point equal to its successor.
void remove_repeats(Work& w) {
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (same_point(w, i, i + 1)) w.x[i] = w.y[i] = removed;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w.x[i] == removed && w.y[i] == removed) continue;
    w.x[kept] = w.x[i];
    w.y[kept] = w.y[i];
    ++kept;
  }
  w.x.resize(kept);
  w.y.resize(kept);
}

/// The rings: the first up to the first return to the first point, each later one between two
/// returns at least five points apart.
void find_rings(Work& w) {
  std::optional<std::size_t> previous;
  for (std::size_t i = 3; i < w.size(); ++i) {
    if (!same_point(w, i, 0)) continue;
    if (!previous) {
      w.parts.push_back({0, static_cast<std::int32_t>(i)});
    } else if (i >= *previous + 5) {
      w.parts.push_back(
          {static_cast<std::int32_t>(*previous + 1), static_cast<std::int32_t>(i - 1)});
    }
    previous = i;
  }
  if (w.parts.empty() && w.size() > 0)
    w.parts.push_back({0, static_cast<std::int32_t>(w.size() - 1)});
}

struct SelfCrossing {
  Point at{};
  std::ptrdiff_t first = -1;   ///< the earlier segment
  std::ptrdiff_t second = -1;  ///< the later segment
};

std::vector<SelfCrossing> self_crossings(const Work& w, const RingPart& ring) {
  std::vector<SelfCrossing> found;
  const auto s = static_cast<std::size_t>(ring.first);
  const auto e = static_cast<std::size_t>(ring.last);
  const std::size_t window = std::clamp<std::size_t>((e - s) / 5, 10, 500);
  const auto point = [&](std::size_t i) { return Point{w.x[i], w.y[i]}; };
  for (std::size_t i = s; i < e; ++i) {
    for (std::size_t j = i + 2; j <= i + window && j < e; ++j) {
      if (i == s && j == e - 1) continue;
      const Crossing c = DCROSS(point(i), point(i + 1), point(j), point(j + 1), 0);
      if (c.kind == zor::CrossingKind::point)
        found.push_back({c.a, static_cast<std::ptrdiff_t>(i), static_cast<std::ptrdiff_t>(j)});
    }
  }
  return found;
}

/// Undoes the small self-crossings of a ring: bow-ties by exchanging two points, pairs of
/// crossings by moving their points to the crossings' middle.
void repair_ring(Work& w, const RingPart& ring) {
  std::vector<SelfCrossing> c = self_crossings(w, ring);
  for (std::size_t k = 0; k + 1 < c.size(); ++k) {
    if (c[k].first == c[k + 1].first) std::swap(c[k], c[k + 1]), ++k;
  }
  c.push_back({});
  const auto move_to_middle = [&](std::ptrdiff_t index, const SelfCrossing& a,
                                  const SelfCrossing& b) {
    const auto i = static_cast<std::size_t>(index);
    w.x[i] = static_cast<float>((a.at.x + b.at.x) / 2);
    w.y[i] = static_cast<float>((a.at.y + b.at.y) / 2);
  };
  for (std::size_t k = 0; k + 1 < c.size(); ++k) {
    const SelfCrossing& a = c[k];
    const SelfCrossing& b = c[k + 1];
    if (b.first == a.first) {
      move_to_middle(a.second, a, b), ++k;
    } else if (b.second == a.second) {
      move_to_middle(b.first, a, b), ++k;
    } else if (b.first > a.first && b.second < a.second) {
      move_to_middle(b.first, a, b), move_to_middle(a.second, a, b), ++k;
    } else {
      const auto i = static_cast<std::size_t>(a.first + 1);
      const auto j = static_cast<std::size_t>(a.second);
      std::swap(w.x[i], w.x[j]);
      std::swap(w.y[i], w.y[j]);
    }
  }
}

void prepare_rings(Work& w) {
  if (w.size() <= 5) {
    w.parts.push_back({0, static_cast<std::int32_t>(w.size() - 1)});
    return;
  }
  remove_repeats(w);
  find_rings(w);
  if (w.size() > most_repaired_points) return;
  for (const RingPart& ring : w.parts) {
    if (ring.last - ring.first >= 3) repair_ring(w, ring);
  }
}

// ---- The common set-up of the generated types.

struct Grid {
  float a = 0;  ///< size along, or its default
  float b = 0;  ///< size across, or its default
  float along = 0;
  float across = 0;
  std::int32_t strokes = 1;
  float stroke_step = 0;
  double umin = 1.0e32;
  double umax = -1.0e32;
  double vmin = 1.0e32;
  double vmax = -1.0e32;
};

std::int32_t whole_of(double value) { return drawing::whole(static_cast<float>(value)); }

bool is_dot_or_marker(std::int32_t type) { return type >= dots && type <= jittered_markers; }

/// The pen, steps and strokes of the layer, and the polygon's extent in the rotated frame.
Grid set_up(Work& w, const ShadeLayer& layer) {
  float angle = layer.angle + drawing::maps::cshcmn().rotation;
  if (drawing::maps::VALMAP(5) == 2) angle += static_cast<float>(drawing::maps::VALMAP(6));
  drawing::LINCLR(layer.colour);
  drawing::DASHPT(layer.dash);
  const float theta = angle * radians_per_degree;
  w.sine = std::sin(static_cast<double>(theta));
  w.cosine = std::cos(static_cast<double>(theta));
  Grid g;
  const float pen_value = drawing::PENGET();
  g.a = layer.size[0] <= 0 ? pen_value : layer.size[0];
  g.b = layer.size[1] <= 0 ? pen_value : layer.size[1];
  const float c = std::max(g.a, g.b);
  const bool cells = is_dot_or_marker(layer.type);
  g.along = layer.separation[0] + (cells ? c : g.a);
  g.across = layer.separation[1] + (cells ? c : g.b);
  const float p = layer.pen_width <= 0 ? pen_value : layer.pen_width;
  drawing::PENSIZ(p, p);
  drawing::PENCAP(layer.cap);
  drawing::PENLJN(layer.join);
  if ((layer.type == hatch || layer.type == dashed_hatch) && g.b > p) {
    const auto m = static_cast<float>(std::max(std::abs(w.sine), std::abs(w.cosine)));
    const float q = m * m * p * 0.75F;
    // A pen of no width gives one stroke, not a division by 0.
    const float count = q > 0 ? g.b / q : 0;
    if (count >= 1 && count < static_cast<float>(most_strokes)) {
      g.strokes = whole_of(count) + 1;
      g.stroke_step = g.b / static_cast<float>(g.strokes);
    }
  }
  w.turn();
  for (std::size_t i = 0; i < w.size(); ++i) {
    g.umin = std::min(g.umin, w.u[i]), g.umax = std::max(g.umax, w.u[i]);
    g.vmin = std::min(g.vmin, w.v[i]), g.vmax = std::max(g.vmax, w.v[i]);
  }
  return g;
}

/// The first of the steps `step` apart from the page origin, moved by `offset`, at or below `low`.
double grid_start(double low, double step, double offset) {
  if (step == 0 || !std::isfinite(low / step)) return offset;
  return std::trunc(low / step) * step + offset;
}

/// How many of the steps from `first` reach `high`: none for a step that is not a length.
std::int32_t steps_to(double first, double high, double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  const double count = std::trunc((high - first + step) / step);
  if (!(count > 0) || count > most_grid_steps) return 0;
  return static_cast<std::int32_t>(count);
}

// ---- Dots and markers.

drawing::maps::MarkerLayer marker_layer(const ShadeLayer& layer, const Grid& g) {
  drawing::maps::MarkerLayer m{};
  m[0] = DeviceReal::word(layer.marker_font);
  m[1] = DeviceReal::word(layer.pattern);
  for (std::size_t i = 0; i < 3; ++i)
    m[2 + i] = DeviceReal::word(layer.colour[i]);
  m[5] = DeviceReal::of(g.a);
  m[6] = DeviceReal::of(g.b);
  m[7] = DeviceReal::of(layer.marker_angle);
  m[8] = DeviceReal::of(layer.displacement[0]);
  m[9] = DeviceReal::of(layer.displacement[1]);
  m[10] = DeviceReal::of(layer.pen_width);
  m[11] = DeviceReal::word(layer.cap);
  m[12] = DeviceReal::word(layer.join);
  return m;
}

/// Records the picture a cell repeats: the dot, or the marker drawn on the capture device.
void record_picture(const ShadeLayer& layer, const Grid& g) {
  using drawing::maps::VALPGE;
  drawing::PLTHLD(true);
  const drawing::SavedDevice saved = drawing::MRKCPON();
  const double cx = (VALPGE(11) + VALPGE(9)) / 2;
  const double cy = (VALPGE(12) + VALPGE(10)) / 2;
  SPBINI((VALPGE(11) - VALPGE(9)) / 2, (VALPGE(12) - VALPGE(10)) / 2);
  if (layer.type == dots || layer.type == jittered_dots) {
    SPBCIR(std::max(g.a, g.b), layer.colour);
  } else {
    drawing::maps::CMKDRW(cx, cy, marker_layer(layer, g));
  }
  drawing::MRKCPOF(saved);
  drawing::MRKCLR(drawing::HDWCLR(0));
  drawing::PLTHLD(false);
}

int draw_cells(const Work& w, Grid g, const ShadeLayer& layer) {
  record_picture(layer, g);
  g.umin -= g.across, g.umax += g.across;
  g.vmin -= g.along, g.vmax += g.along;
  const double u0 = grid_start(g.umin, g.across, layer.offset[1]);
  const double v0 = grid_start(g.vmin, g.along, layer.offset[0]);
  const bool jitter = layer.type == jittered_dots || layer.type == jittered_markers;
  const bool dot = layer.type == dots || layer.type == jittered_dots;
  if (jitter) (void)ERAND(whole_of(v0 * 10) + 1);
  const std::int32_t rows = steps_to(u0, g.umax, g.across);
  std::int32_t columns = steps_to(v0, g.vmax, g.along);
  if (static_cast<double>(rows) * columns > most_grid_steps) columns = 0;
  const drawing::maps::MarkerLayer marker = marker_layer(layer, g);
  const float c = std::max(g.a, g.b);
  int status = 0;
  for (std::int32_t row = 0; row < rows && status == 0; ++row) {
    const double u = u0 + row * static_cast<double>(g.across);
    for (std::int32_t column = 0; column < columns && status == 0; ++column) {
      const double v = v0 + column * static_cast<double>(g.along);
      auto [x, y] = w.world(v, u);
      if (jitter) {
        x += static_cast<float>(ERAND(0) - 0.5) * g.along * 0.75F;
        y += static_cast<float>(ERAND(0) - 0.5) * g.across * 0.75F;
      }
      switch (SPBDRW(w.x, w.y, x, y)) {
        case PictureSide::inside:
          if (dot) {
            drawing::DRWDOT(x, y, c, layer.colour);
          } else {
            drawing::maps::CMKDRW(x, y, marker);
          }
          break;
        case PictureSide::boundary:
          drawing::SHDCLR(layer.colour);
          drawing::text::TILPAN(0, 0);
          drawing::FILPAN(0, 0);
          status = SPBDRX(w.x, w.y, x, y, w.parts);
          break;
        case PictureSide::outside: break;
      }
    }
  }
  SPBFRE();
  return status;
}

// ---- Hatch lines.

/// The along coordinates where the stroke at across coordinate `w` cuts the polygon's edges,
/// highest first, with the pairs of a vertex that only grazes it dropped.
/// The edges met by strokes that rise line by line: each edge is taken up when the strokes reach
/// its lower end and dropped once they pass its upper one, so a stroke looks only at the edges
/// that span it.
class EdgeSweep {
 public:
  explicit EdgeSweep(const Work& work) : work_(work) {
    // The lists keep their room from polygon to polygon.
    edges_.clear();
    active_.clear();
    for (std::size_t i = 0; i + 1 < work.size(); ++i) {
      if (work.u[i] != work.u[i + 1]) edges_.push_back(i);
    }
    std::ranges::sort(edges_, {}, [&](std::size_t i) { return low(i); });
  }

  /// The along coordinates where the stroke at across coordinate `w` (not below the one before)
  /// cuts the edges, highest first, with the pairs of a vertex that only grazes it dropped.
  void cuts(double w, std::vector<double>& out) {
    while (next_ < edges_.size() && low(edges_[next_]) <= w)
      active_.push_back(edges_[next_++]);
    std::erase_if(active_, [&](std::size_t i) { return !(w < high(i)); });
    out.clear();
    for (const std::size_t i : active_) {
      const double u1 = work_.u[i];
      const double u2 = work_.u[i + 1];
      const double v1 = work_.v[i];
      const double v2 = work_.v[i + 1];
      out.push_back(v1 - (u1 - w) * (v1 - v2) / (u1 - u2));
    }
    std::ranges::sort(out, std::greater<>());
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < out.size()) {
      if (i + 1 < out.size() && std::abs(out[i] - out[i + 1]) < grazing) {
        i += 2;
        continue;
      }
      out[kept++] = out[i++];
    }
    out.resize(kept);
  }

 private:
  [[nodiscard]] double low(std::size_t i) const { return std::min(work_.u[i], work_.u[i + 1]); }
  [[nodiscard]] double high(std::size_t i) const { return std::max(work_.u[i], work_.u[i + 1]); }

  const Work& work_;
  static inline std::vector<std::size_t> edges_;
  static inline std::vector<std::size_t> active_;
  std::size_t next_ = 0;
};

void segment(const Work& work, double u, double from, double to) {
  const auto [x1, y1] = work.world(from, u);
  const auto [x2, y2] = work.world(to, u);
  drawing::MOVE(x1, y1);
  drawing::DRAW(x2, y2);
}

/// Dashes of length `a` up a span, a period apart, in phase with the grid's origin `v0`.
void dashes_up(const Work& work, double u, double start, double end, double a, double period,
               double v0) {
  const double t = (start - v0) / period;
  const double f = (t - std::trunc(t)) * period;
  if (a > f) segment(work, u, start, std::min(start + a - f, end));
  double next = start + period - f;
  const std::int32_t count = whole_of((end - next + period) / period);
  for (std::int32_t k = 0; k < count; ++k) {
    segment(work, u, next, std::min(next + a, end));
    if (next + period == next) return;
    next += period;
  }
}

/// Dashes down a span from `start` to the lower `end`.
void dashes_down(const Work& work, double u, double start, double end, double a, double gap,
                 double period, double v0) {
  const double t = (start - v0) / period;
  const double f = (t - std::trunc(t)) * period;
  const double first = a > f ? start : start - (f - a);
  const double first_end = a > f ? start - f : first - a;
  if (end > first) return;
  segment(work, u, first, std::max(first_end, end));
  double next = first_end - gap;
  const std::int32_t count = whole_of((next - end + period) / period);
  for (std::int32_t k = 0; k < count; ++k) {
    segment(work, u, next, std::max(next - a, end));
    if (next - period == next) return;
    next -= period;
  }
}

struct Hatch {
  const Work& work;
  const Grid& grid;
  const ShadeLayer& layer;
  double v0 = 0;
  bool dashed = false;
};

void draw_spans(const Hatch& h, double u, std::vector<double>& cuts, bool upward) {
  if (upward) std::ranges::reverse(cuts);
  for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
    // A period so fine against the span that no device could show its dashes draws it whole.
    const bool fine = std::abs(cuts[i + 1] - cuts[i]) > most_grid_steps * h.grid.along;
    if (!h.dashed || fine) {
      segment(h.work, u, cuts[i], cuts[i + 1]);
    } else if (upward) {
      dashes_up(h.work, u, cuts[i], cuts[i + 1], h.grid.a, h.grid.along, h.v0);
    } else {
      dashes_down(h.work, u, cuts[i], cuts[i + 1], h.grid.a, h.layer.separation[0], h.grid.along,
                  h.v0);
    }
  }
}

void draw_hatch(const Work& w, Grid g, const ShadeLayer& layer) {
  g.umin -= g.across, g.umax += g.across;
  double u0 = grid_start(g.umin, g.across, layer.offset[1]);
  if (u0 < g.umin) u0 += std::ceil((g.umin - u0) / g.across) * g.across;
  // The lines at u0, u0 + across, ... that are not above the extent.
  std::int32_t lines = steps_to(u0, g.umax, g.across);
  if (static_cast<double>(lines) * g.strokes > most_grid_steps) lines = 0;
  Hatch h{w, g, layer};
  // A dash period of 0 leaves the lines undashed.
  h.dashed = layer.type == dashed_hatch && g.along > 0 && std::isfinite(g.along);
  if (g.along > 0) h.v0 = grid_start(g.vmin, g.along, layer.offset[0]);
  bool upward = false;
  // Kept from call to call: a map hatches many polygons.
  static std::vector<double> cuts;
  EdgeSweep sweep(w);
  for (std::int32_t line = 0; line < lines; ++line) {
    const double u = u0 + line * static_cast<double>(g.across);
    if (u > g.umax) break;
    for (std::int32_t k = 0; k < g.strokes; ++k) {
      const double stroke = u + k * static_cast<double>(g.stroke_step);
      sweep.cuts(stroke, cuts);
      if (layer.type == hatch || layer.type == dashed_hatch) draw_spans(h, stroke, cuts, upward);
      upward = !upward;
    }
  }
}

bool degenerate(std::span<const float> x, std::span<const float> y) {
  return x.size() < 4 || (x.size() == 4 && x[1] == x[2] && y[1] == y[2]);
}

}  // namespace

int CSHDRW(std::span<const float> x, std::span<const float> y, const ShadeLayer& layer) {
  const std::size_t n = std::min(x.size(), y.size());
  x = x.first(n), y = y.first(n);
  if (degenerate(x, y) || layer.type == none) return 0;
  const std::int32_t type = layer.type;
  if (type == device_pattern || type == solid || (type >= tile && type <= tile_shifted)) {
    device_fill(x, y, layer);
    return 0;
  }
  if (layer.size[1] + layer.separation[1] <= 0 || layer.size[0] + layer.separation[0] < 0) return 0;
  // The work space stays from call to call: a map shades many polygons.
  static Work w;
  w.x.assign(x.begin(), x.end());
  w.y.assign(y.begin(), y.end());
  w.parts.clear();
  if (is_dot_or_marker(type)) prepare_rings(w);
  const Grid g = set_up(w, layer);
  if (type >= dots) return is_dot_or_marker(type) ? draw_cells(w, g, layer) : 0;
  draw_hatch(w, g, layer);
  return 0;
}

}  // namespace zor::symbols
