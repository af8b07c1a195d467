/*
 * Fills polygons and round dots, on the device where it can and by hatching or strokes elsewhere.
 * A panel is checked and captured, turned into a closed ring in device coordinates, clipped, and
 * then sent vertex by vertex or handed to the hatcher. A dot goes to the device whole or is
 * approximated by a circle polygon that becomes a panel or a set of stroked rings. The fill
 * settings and the relative-drawing flag live in the shared kernel state, so they must be set
 * before a fill and restored around steps that change them.
 */
#include "display/kernel/fills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/devices.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/hatching.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/primitive_calls.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {
namespace {

constexpr int panel_routine = 7;
constexpr int fill_panel_routine = 173;
constexpr int dot_routine = 914;
constexpr int shade_colour_routine = 915;
// EMPANL adds 1 to the fill value, so 24 selects the last of its 25 patterns.
constexpr std::int32_t software_hatch = 24;
constexpr std::size_t most_hatch_crossings = 50;

/// The fill kinds of the first vertex of device operation 10.
enum class FillKind : std::int32_t { tile = -1, colour = 0, pattern = 1, middle = 2, last = 3 };

float flag_real(std::int32_t flag) { return flag != 0 ? 1.0F : 0.0F; }

void put_colour(std::array<DeviceReal, 12>& record, std::size_t first, const ColorRecord& c) {
  const std::array<DeviceReal, 3> words = colour_reals(c);
  std::copy(words.begin(), words.end(), record.begin() + static_cast<std::ptrdiff_t>(first));
}

/// The first vertex's kind and the attribute words of every vertex, from the fill state.
std::pair<FillKind, std::array<DeviceReal, 12>> fill_record() {
  const KernelState& k = kernel();
  std::array<DeviceReal, 12> record{};
  if (k.fill_value != 0) {
    record[2] = DeviceReal::of(static_cast<float>(k.fill_value));
    record[3] = DeviceReal::of(flag_real(k.fill));
    return {FillKind::pattern, record};
  }
  put_colour(record, 4, k.shade_colour);
  if (k.tile_number == 0) {
    record[3] = DeviceReal::of(flag_real(k.fill));
    return {FillKind::colour, record};
  }
  record[3] = DeviceReal::of(flag_real(k.tile_flag));
  // Without device tiles the fill falls back to the shade colour but keeps the tile's flag in
  // place 3.
  if (!k.device_tiles) return {FillKind::colour, record};
  record[2] = DeviceReal::of(static_cast<float>(k.tile_number));
  put_colour(record, 7, k.tile_background);
  record[10] = k.tile_size[0];
  record[11] = k.tile_size[1];
  return {FillKind::tile, record};
}

/// The panel's ring in device coordinates, closed on its first vertex.
struct DeviceRing {
  std::vector<float> x;
  std::vector<float> y;

  void add(DevicePoint p) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
};

DeviceRing device_ring(std::span<const float> xs, std::span<const float> ys) {
  KernelState& k = kernel();
  DeviceRing ring;
  ring.x.reserve(xs.size() + 2);
  ring.y.reserve(xs.size() + 2);
  // Increments are summed from zero, and each sum is transformed before the next increment is
  // added, so n increments give n + 1 vertices: (1,0), (0,1) become the offsets (0,0), (1,0),
  // (1,1). The flag is cleared only after the last vertex, so the whole ring is transformed in one
  // state.
  if (k.relative) {
    float sx = 0;
    float sy = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      ring.add(TRAN2(sx, sy));
      sx += xs[i];
      sy += ys[i];
    }
    ring.add(TRAN2(sx, sy));
    k.relative = false;
  } else {
    for (std::size_t i = 0; i < xs.size(); ++i)
      ring.add(TRAN2(xs[i], ys[i]));
  }
  // Needs at least one vertex, which the point count check in panel guarantees.
  ring.x.push_back(ring.x.front());
  ring.y.push_back(ring.y.front());
  return ring;
}

/// Clips the ring to the clip window, bottom, left, top and right, while the kernel clips.
void clip_ring(DeviceRing& ring, RingChaining chaining) {
  const KernelState& k = kernel();
  if (!k.clipping || k.device_clips) return;
  const DeviceRect r = k.clip;
  // The first list runs along the clip line and the second is compared with the bound, so x and y
  // change places for the left and right sides.
  clip_rings(ring.x, ring.y, r.ymin, KeptSide::above, chaining);
  if (!ring.x.empty()) clip_rings(ring.y, ring.x, r.xmin, KeptSide::above, chaining);
  if (!ring.x.empty()) clip_rings(ring.x, ring.y, r.ymax, KeptSide::below, chaining);
  if (!ring.x.empty()) clip_rings(ring.y, ring.x, r.xmax, KeptSide::below, chaining);
}

void device_fill(const DeviceRing& ring) {
  auto [kind, record] = fill_record();
  const std::size_t n = ring.x.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Four vertices go out as the fill kind, middle, middle, last. A ring clipped away to nothing
    // sends no operation.
    if (i + 1 == n) kind = FillKind::last;
    record[0] = DeviceReal::of(ring.x[i]);
    record[1] = DeviceReal::of(ring.y[i]);
    DDGRPH(op::polygon, std::array{static_cast<std::int32_t>(kind)}, record);
    kind = FillKind::middle;
  }
}

void software_fill(DeviceRing& ring) {
  KernelState& k = kernel();
  const std::int32_t kept = k.fill_value;
  // Without device panels a plain fill is imitated: lines in the shade colour with the last hatch
  // pattern. EMPANL reads the pattern from the kernel state, so the value is swapped there and put
  // back afterwards.
  if (!k.panels && k.fill_value == 0) {
    DDGRPH(op::line_colour, std::array<std::int32_t, 1>{3}, colour_reals(k.shade_colour));
    k.fill_value = software_hatch;
  }
  std::array<float, most_hatch_crossings> crossings{};
  EMPANL(ring.x, ring.y, crossings);
  k.fill_value = kept;
}

/// The body both panel forms share, after the entry step.
void fill_panel(std::span<const float> xs, std::span<const float> ys, RingChaining chaining) {
  KernelState& k = kernel();
  // WHERE's point is passed to MOVE as an absolute position, so relative drawing must be off for
  // the call. It is set again before device_ring, which reads it to tell increments from
  // positions, and is off once more for the final move back.
  const bool relative = std::exchange(k.relative, false);
  const DevicePoint pen = WHERE();
  MOVE(pen.x, pen.y);
  k.relative = relative;
  DeviceRing ring = device_ring(xs, ys);
  clip_ring(ring, chaining);
  if ((k.panels || k.device_tiles) && k.panel_quality == 1) {
    device_fill(ring);
  } else {
    software_fill(ring);
  }
  k.relative = false;
  MOVE(pen.x, pen.y);
  k.relative = relative;
}

void panel(std::span<const float> xs, std::span<const float> ys, RingChaining chaining) {
  KernelState& k = kernel();
  EntryStep exit(panel_routine);
  const std::size_t n = std::min(xs.size(), ys.size());
  // In relative drawing the current point is a vertex too, so two increments already make a
  // triangle.
  const std::size_t least = k.relative ? 2 : 3;
  if (n < least || n > static_cast<std::size_t>(most_panel_points)) {
    return refuse(panel_routine, error::out_of_range);
  }
  xs = xs.first(n);
  ys = ys.first(n);
  if (k.capture) {
    // The record holds the caller's values before any transformation, first the x values and then
    // the y values: x1 x2 x3 y1 y2 y3. A refused panel writes none.
    std::vector<float> record(xs.begin(), xs.end());
    record.insert(record.end(), ys.begin(), ys.end());
    PSCAP(panel_routine, {}, record);
  }
  fill_panel(xs, ys, chaining);
}

}  // namespace

void SHDCLR(const ColorRecord& colour) {
  set_colour(shade_colour_routine, kernel().shade_colour, colour);
}

void FILPAN(std::int32_t value, std::int32_t flag) {
  EntryStep step(fill_panel_routine, {value}, {flag_real(flag)});
  KernelState& k = kernel();
  k.fill_value = value;
  k.fill = flag;
}

void PANEL(std::span<const float> x, std::span<const float> y) { panel(x, y, RingChaining::panel); }

void VK_PANEL(std::span<const float> x, std::span<const float> y) {
  panel(x, y, RingChaining::outline_stream);
}

void DRWDOT(float x, float y, float size, const ColorRecord& colour) {
  EntryStep step(dot_routine, {colour[0], colour[1], colour[2]}, {x, y, size});
  const KernelState& k = kernel();
  if (k.device_clips && k.dots) {
    const DevicePoint at = TRAN2(x, y);
    const std::array<DeviceReal, 6> reals{DeviceReal::of(at.x),
                                          DeviceReal::of(at.y),
                                          DeviceReal::of(DS2GDU(size)),
                                          DeviceReal::of(static_cast<float>(colour[0])),
                                          DeviceReal::of(static_cast<float>(colour[1])),
                                          DeviceReal::of(static_cast<float>(colour[2]))};
    return DDGRPH(op::dot, std::array<std::int32_t, 1>{6}, reals);
  }
  set_tile_panel(0, 0);
  // With an index the fill value carries the colour, and the line colour is set as well for a dot
  // drawn in strokes. Without one the shade colour carries it, and fill value 0 makes the fill
  // plain.
  if (const auto index = CLRHDW(colour)) {
    SHDCLR(HDWCLR(0));
    FILPAN(*index, 0);
    LINCLR(colour);
  } else {
    SHDCLR(colour);
    FILPAN(0, 0);
  }
  // GENDOT may raise the size, but that changes only this function's own copy.
  GENDOT(x, y, size);
}

namespace {

constexpr std::array<double, 5> chord_thresholds{0.01, 0.06, 0.1, 0.29, 1.0e36};
// Points 1 to 28 go once round a circle of radius about 1, starting near the top and moving first
// towards larger x. Point 29 repeats point 1 to close it.
constexpr std::array<float, 29> circle_x{
    0.1F,   0.3F,   0.52F,  0.705F, 0.85F,   0.95F,  0.99F,  0.99F,   0.95F,  0.85F,
    0.705F, 0.52F,  0.3F,   0.1F,   -0.1F,   -0.3F,  -0.52F, -0.705F, -0.85F, -0.95F,
    -0.99F, -0.99F, -0.95F, -0.85F, -0.705F, -0.52F, -0.3F,  -0.1F,   0.1F};
constexpr std::array<float, 29> circle_y{
    0.99F,   0.95F,  0.85F,  0.705F, 0.52F,  0.3F,   0.1F,   -0.1F,   -0.3F,  -0.52F,
    -0.705F, -0.85F, -0.95F, -0.99F, -0.99F, -0.95F, -0.85F, -0.705F, -0.52F, -0.3F,
    -0.1F,   0.1F,   0.3F,   0.52F,  0.705F, 0.85F,  0.95F,  0.99F,   0.99F};

/// The circle points of each polygon kind, as indices from 1.
struct DotKind {
  std::array<std::uint8_t, 29> index{};
  std::size_t count = 0;
};
// The kinds run from fine to coarse with 28, 16, 12, 8 and 4 sides. Each starts at point 1 and
// ends at point 29, so any of them gives a closed polygon.
constexpr std::array<DotKind, 5> dot_kinds{{
    {{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
     29},
    {{1, 3, 4, 6, 8, 10, 11, 13, 15, 17, 18, 20, 22, 24, 25, 27, 29}, 17},
    {{1, 4, 6, 8, 11, 13, 15, 18, 20, 22, 25, 27, 29}, 13},
    {{1, 4, 8, 11, 15, 18, 22, 25, 29}, 9},
    {{1, 8, 15, 22, 29}, 5},
}};

/// Advances the polygon kind while the chord is too long a part of the radius. In double
/// precision, so that a radius of exactly a threshold's chord keeps the finer kind.
std::size_t kind_for(std::size_t kind, double chord, double radius) {
  while (kind + 1 < chord_thresholds.size() && chord / radius > chord_thresholds[kind])
    ++kind;
  return kind;
}

}  // namespace

void GENDOT(float x, float y, float& size) {
  const float pen = PENGET();
  const double w = pen > 0 ? pen : 0.005;
  // With no positive pen width w is 0.005, so a size of 0.004 becomes 0.01. The radius is then at
  // least about w and the divisions by it are sound.
  if (size <= w) size = static_cast<float>(2 * w);
  const float r = size / 2;
  // Rings lie closer together than one line unit, so strokes of that width overlap.
  const auto ring_step = static_cast<float>(0.8 * w);
  const double chord = 0.2 * w;
  std::size_t kind = kind_for(0, chord, r);
  if (VALOF(56) == 1.0F) {
    const DotKind& dot = dot_kinds[kind];
    std::vector<float> xs(dot.count);
    std::vector<float> ys(dot.count);
    for (std::size_t j = 0; j < dot.count; ++j) {
      xs[j] = x + circle_x[dot.index[j] - 1U] * r;
      ys[j] = y + circle_y[dot.index[j] - 1U] * r;
    }
    return PANEL(xs, ys);
  }
  const std::int32_t rings = whole(r / ring_step);
  float radius = r;
  bool first = true;
  for (std::int32_t ring = 0; ring < rings; ++ring) {
    kind = kind_for(kind, chord, radius);
    const DotKind& dot = dot_kinds[kind];
    for (std::size_t j = 0; j < dot.count; ++j) {
      const float px = x + circle_x[dot.index[j] - 1U] * radius;
      const float py = y + circle_y[dot.index[j] - 1U] * radius;
      // Only the very first point is a move. Later rings are reached by a short stroke from the
      // end of the ring before, since every ring starts and ends in the same direction from the
      // centre.
      if (first) {
        MOVE(px, py);
      } else {
        DRAW(px, py);
      }
      first = false;
    }
    // A ring step lost in the radius's precision would repeat the same ring.
    const float next = radius - ring_step;
    if (!(next < radius)) break;
    radius = next;
  }
  // If no ring was drawn the pen must first be placed; otherwise the last stroke runs from the
  // innermost ring to the centre.
  if (first) MOVE(x, y);
  DRAW(x, y);
}

float DS2GDU(float size) {
  const KernelState& k = kernel();
  // The matrix must be brought up to date before it is read. With forward values 3 and 4, a size
  // of 2 gives (6, 8) and a length of 10.
  if (k.stale) NEWTRN();
  const float a = k.forward[0] * size;
  const float b = k.forward[1] * size;
  return std::sqrt(a * a + b * b);
}

float valofC(int item) { return VALOF(item); }

}  // namespace zor::drawing
