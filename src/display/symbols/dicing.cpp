#include "display/symbols/dicing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/viewing.h"
#include "display/maps/pages.h"
#include "display/symbols/loops.h"
#include "display/symbols/rectangle_clip.h"
#include "display/symbols/shade_drawing.h"
#include "display/symbols/shade_symbols.h"
#include "display/symbols/trapezoids.h"
#include "platform/vkbase/system.h"

namespace zor::symbols {
namespace {

constexpr std::int32_t most_panel_points = 5000;
constexpr float cut_fraction = 0.5012781F;
constexpr double micro_units = 1'000'000.0;
constexpr std::size_t most_trapezoid_corners = 10;

struct Dicer {
  PointPolygon polygon;
  bool read_switch = false;
  bool loop_split = false;
  std::vector<float> x, y;  ///< the points split for the fill primitive
};

/// The dicing window settings and the extent computed from them.
struct DicingWindow {
  float inverse_scale = 1.0F, scale = 1.0F;
  float origin_x = 0.0F, origin_y = 0.0F;
  float xmin = -9e36F, ymin = -9e36F, xmax = 9e36F, ymax = 9e36F;
  bool in_use = false;
  Box extent;
};

DicingWindow& window() {
  static DicingWindow w;
  return w;
}

/// The device's scale: one over the page's first item.
double device_scale() { return 1.0 / static_cast<double>(drawing::maps::VALPGE(1)); }

/// The extent from the visible window, the origin and the inverse scale, within the window.
void compute_extent() {
  DicingWindow& w = window();
  const double s = device_scale();
  Box& e = w.extent;
  e.xmin = (drawing::VALOF(30) * s - w.origin_x) * w.inverse_scale;
  e.xmax = (drawing::VALOF(31) * s - w.origin_x) * w.inverse_scale;
  e.ymin = (drawing::VALOF(32) * s - w.origin_y) * w.inverse_scale;
  e.ymax = (drawing::VALOF(33) * s - w.origin_y) * w.inverse_scale;
  e.xmin = std::max<double>(e.xmin, w.xmin);
  e.xmax = std::min<double>(e.xmax, w.xmax);
  e.ymin = std::max<double>(e.ymin, w.ymin);
  e.ymax = std::min<double>(e.ymax, w.ymax);
}

Dicer& dicer() {
  static Dicer d;
  return d;
}

/// Fills `points` (at least 3) as one panel.
void panel_of(const PointPolygon& part) {
  Dicer& d = dicer();
  d.x.clear();
  d.y.clear();
  for (const auto& [px, py] : part.points) {
    d.x.push_back(px);
    d.y.push_back(py);
  }
  drawing::VK_PANEL(d.x, d.y);
}

/// trunc(v × 10⁶) when it fits 32 bits.
std::optional<std::int32_t> micro(double v) {
  const double scaled = std::trunc(v * micro_units);
  if (!(std::fabs(scaled) <= std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  return static_cast<std::int32_t>(scaled);
}

/// The loops of `part` in the sweep's relative integer millionths; nothing when a value does not
/// fit.
struct SweepLoops {
  std::vector<int> counts;
  std::vector<std::int32_t> xs, ys;
};

/// The simple loops of `part`, the outer one first and clockwise, the others against it, each
/// closed. A last ring left open is closed on the first point, as `DICCLS` would.
SimpleLoops<float> simple_loops(const PointPolygon& part) {
  std::vector<LoopPoint<float>> points(part.points.begin(), part.points.end());
  if (!points.empty() && points.back() != points.front()) points.push_back(points.front());
  return LOOPSF(points, {.dedupe = true, .close = true, .outer_first = true, .orient = true});
}

std::optional<SweepLoops> sweep_loops(const PointPolygon& part) {
  const SimpleLoops<float> loops = simple_loops(part);
  SweepLoops out;
  out.counts = loops.counts;
  out.xs.reserve(loops.x.size());
  out.ys.reserve(loops.y.size());
  std::size_t at = 0;
  for (const int count : loops.counts) {
    // Differences of the truncated points, so that no truncation of a difference drifts the
    // loop away from its points.
    std::int32_t last_x = 0;
    std::int32_t last_y = 0;
    for (int k = 0; k < count; ++k, ++at) {
      const auto ix = micro(loops.x[at]);
      const auto iy = micro(loops.y[at]);
      if (!ix || !iy) return std::nullopt;
      const std::int64_t dx = static_cast<std::int64_t>(*ix) - (k == 0 ? 0 : last_x);
      const std::int64_t dy = static_cast<std::int64_t>(*iy) - (k == 0 ? 0 : last_y);
      if (dx != static_cast<std::int32_t>(dx) || dy != static_cast<std::int32_t>(dy)) {
        return std::nullopt;
      }
      out.xs.push_back(static_cast<std::int32_t>(dx));
      out.ys.push_back(static_cast<std::int32_t>(dy));
      last_x = *ix;
      last_y = *iy;
    }
  }
  return out;
}

/// `polygon` in chained rings oriented as the rectangle clip wants them: the outer ring
/// clockwise, then each hole counterclockwise and followed by the first point.
PointPolygon oriented(const PointPolygon& polygon) {
  const SimpleLoops<float> loops = simple_loops(polygon);
  PointPolygon out;
  out.points.reserve(loops.x.size() + loops.counts.size());
  std::size_t at = 0;
  for (std::size_t loop = 0; loop < loops.counts.size(); ++loop) {
    for (int k = 0; k < loops.counts[loop]; ++k, ++at)
      out.points.push_back({loops.x[at], loops.y[at]});
    if (loop > 0) out.points.push_back(out.points.front());
  }
  return out;
}

/// The trapezoid as a panel of its corners, in units again.
void trapezoid_panel(const Quad& xs, const Quad& ys) {
  std::array<float, most_trapezoid_corners> px{};
  std::array<float, most_trapezoid_corners> py{};
  const std::size_t n = std::min(xs.size(), most_trapezoid_corners);
  for (std::size_t i = 0; i < n; ++i) {
    px[i] = static_cast<float>(xs[i]) * 0.000001F;
    py[i] = static_cast<float>(ys[i]) * 0.000001F;
  }
  drawing::VK_PANEL(std::span(px).first(n), std::span(py).first(n));
}

/// Fills `part` by loop splitting and the edge sweep.
DiceStatus loop_split_fill(const PointPolygon& part) {
  const auto loops = sweep_loops(part);
  if (!loops) return DiceStatus::out_of_range;
  if (loops->counts.empty()) return DiceStatus::done;
  switch (trap_fill_rel(loops->counts, loops->xs, loops->ys, trapezoid_panel)) {
    case TrapResult::done: return DiceStatus::done;
    case TrapResult::no_memory: return DiceStatus::sweep_memory;
    case TrapResult::too_many_points:
    case TrapResult::out_of_room: break;
  }
  return DiceStatus::out_of_range;
}

struct Node {
  std::shared_ptr<const PointPolygon> source;
  Box box;
};

/// The two halves of `box` across the middle of its longer side (a square across y), the first
/// to fill first; nothing when the cut would not shrink the box.
std::optional<std::pair<Box, Box>> halves(const Box& box) {
  // The sizes and the cut are single precision; a box beyond it is not cut.
  const auto fits = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
  const double width = box.xmax - box.xmin;
  const double height = box.ymax - box.ymin;
  if (!fits(width) || !fits(height) || !fits(box.xmin) || !fits(box.ymin)) return std::nullopt;
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  Box first = box;
  Box second = box;
  if (h >= w) {
    const float c = static_cast<float>(box.ymin) + cut_fraction * h;
    if (!(c > box.ymin && c < box.ymax)) return std::nullopt;
    first.ymin = c;
    second.ymax = c;
  } else {
    const float c = static_cast<float>(box.xmin) + cut_fraction * w;
    if (!(c > box.xmin && c < box.xmax)) return std::nullopt;
    first.xmax = c;
    second.xmin = c;
  }
  return std::pair{first, second};
}

/// The part of `source` in `box`: the source itself when it lies inside; nothing when the clip
/// failed.
std::shared_ptr<const PointPolygon> clipped(const std::shared_ptr<const PointPolygon>& source,
                                            const Box& box) {
  ClipResult clip = clip_poly_box(*source, box);
  switch (clip.outcome) {
    case ClipOutcome::whole: return source;
    case ClipOutcome::clipped: return std::make_shared<const PointPolygon>(std::move(clip.part));
    case ClipOutcome::failed: break;
  }
  return nullptr;
}

/// The cutting path over the extent `box` of the collected polygon.
DiceStatus cut_and_fill(const PointPolygon& polygon, const Box& box, std::size_t limit) {
  const auto whole = std::make_shared<const PointPolygon>(polygon);
  std::vector<Node> stack;
  const auto push_halves = [&stack](const std::shared_ptr<const PointPolygon>& source,
                                    const Box& b) {
    const auto cut = halves(b);
    if (!cut) return false;
    stack.push_back({source, cut->second});
    stack.push_back({source, cut->first});
    return true;
  };
  if (!push_halves(whole, box)) return loop_split_fill(polygon);
  while (!stack.empty()) {
    const Node node = std::move(stack.back());
    stack.pop_back();
    auto part = clipped(node.source, node.box);
    if (!part && node.source != whole) part = clipped(whole, node.box);
    if (!part) return loop_split_fill(polygon);
    if (part->points.size() <= limit) {
      if (part->points.size() >= 3) panel_of(*part);
    } else if (!push_halves(part, node.box)) {
      // A box too narrow to cut again: its part goes to the sweep whole.
      if (const DiceStatus status = loop_split_fill(*part); status != DiceStatus::done) {
        return status;
      }
    }
  }
  return DiceStatus::done;
}

}  // namespace

DiceStatus DICINI() {
  Dicer& d = dicer();
  if (!d.read_switch) {
    d.read_switch = true;
    d.loop_split = VELK_getenv("ZORPOLYDICE").has_value();
  }
  d.polygon.points.clear();
  return DiceStatus::done;
}

DiceStatus DICADD(float x, float y) {
  try {
    dicer().polygon.points.push_back({x, y});
  } catch (const std::bad_alloc&) {
    return DiceStatus::no_memory;
  }
  return DiceStatus::done;
}

DiceStatus DICCLS() {
  const auto& points = dicer().polygon.points;
  if (points.empty()) return DiceStatus::done;
  const auto first = points.front();
  const auto last = points.back();
  if (first[0] == last[0] && first[1] == last[1]) return DiceStatus::done;
  return DICADD(first[0], first[1]);
}

namespace {

/// Fills `polygon` with at most `most` points a panel.
DiceStatus fill(const PointPolygon& polygon, std::size_t most) {
  if (polygon.points.size() <= most) {
    if (!polygon.points.empty()) panel_of(polygon);
    return DiceStatus::done;
  }
  if (dicer().loop_split) return loop_split_fill(polygon);
  const auto [copy, box] = poly_copy_extent(oriented(polygon));
  if (!box) return DiceStatus::done;
  return cut_and_fill(copy, *box, most);
}

/// Fills the part of `polygon` inside the dicing extent, the kernel's clipping off meanwhile.
DiceStatus fill_within_extent(const PointPolygon& polygon, std::size_t most) {
  if (polygon.points.size() < 3) return DiceStatus::done;
  const Box& e = window().extent;
  if (!(e.xmin < e.xmax && e.ymin < e.ymax)) return DiceStatus::done;
  ClipResult clip = clip_poly_box(oriented(polygon), e);
  // A clip that fails leaves the whole polygon to the kernel's clipping.
  if (clip.outcome != ClipOutcome::clipped) return fill(polygon, most);
  drawing::NOCLIP();
  const DiceStatus status = clip.part.points.size() < 3 ? DiceStatus::done : fill(clip.part, most);
  drawing::CLIP();
  return status;
}

}  // namespace

DiceStatus DICEPL(std::int32_t limit) {
  const PointPolygon& polygon = dicer().polygon;
  const std::size_t most =
      limit <= 0 ? most_panel_points : static_cast<std::size_t>(std::min(limit, most_panel_points));
  if (window().in_use) return fill_within_extent(polygon, most);
  return fill(polygon, most);
}

void DICDEF() { window() = DicingWindow{}; }

void DICSET(float scale, float origin_x, float origin_y, float xmin, float ymin, float xmax,
            float ymax, int mode) {
  DicingWindow& w = window();
  // A scale of 0 or one that is not a number gives no extent; polygons would vanish unfilled.
  if (scale == 0 || !std::isfinite(scale)) {
    w = DicingWindow{};
    return;
  }
  w.in_use = true;
  w.scale = scale;
  w.inverse_scale = 1.0F / scale;
  w.origin_x = origin_x;
  w.origin_y = origin_y;
  w.xmin = xmin;
  w.ymin = ymin;
  w.xmax = xmax;
  w.ymax = ymax;
  if (mode > 1) {
    const double s = device_scale();
    w.origin_x = static_cast<float>(w.origin_x + drawing::maps::VALPGE(13) * s);
    w.origin_y = static_cast<float>(w.origin_y + drawing::maps::VALPGE(14) * s);
  }
  compute_extent();
}

void DICSCL() {
  DicingWindow& w = window();
  w.in_use = true;
  const double s = device_scale();
  w.extent = {.xmin = drawing::VALOF(30) * s,
              .ymin = drawing::VALOF(32) * s,
              .xmax = drawing::VALOF(31) * s,
              .ymax = drawing::VALOF(33) * s};
}

void DICXTN() { compute_extent(); }

void DICOFF() { window().in_use = false; }

std::optional<std::array<double, 4>> dicing_extent() {
  const DicingWindow& w = window();
  if (!w.in_use) return std::nullopt;
  return std::array{w.extent.xmin, w.extent.ymin, w.extent.xmax, w.extent.ymax};
}

int DICSHD(std::span<const std::int32_t> record) {
  const Dicer& d = dicer();
  std::vector<float> x;
  std::vector<float> y;
  x.reserve(d.polygon.points.size());
  y.reserve(d.polygon.points.size());
  for (const auto& p : d.polygon.points)
    x.push_back(p[0]), y.push_back(p[1]);
  ShadeWords words{};
  std::copy_n(record.begin(), std::min(record.size(), words.size()), words.begin());
  const int status = CSHDRW(x, y, shade_layer(words));
  DICNOP();
  return status;
}

void DICNOP() {}

std::span<const std::array<float, 2>> diced_points() { return dicer().polygon.points; }

}  // namespace zor::symbols
