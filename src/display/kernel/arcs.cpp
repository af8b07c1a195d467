/*
 * Turns arcs and spirals into chains of short DRAW vectors. ARC and DPOLAR change angle units to
 * radians, find the centre or pivot and leave the curve to EMARC, which moves angle and radius in
 * equal steps. All three switch the kernel to absolute vectors while they draw, because the points
 * they compute are absolute. The last polar position is kept here between DPOLAR calls and counts
 * only while the kernel's polar_valid is set.
 */
#include "display/kernel/arcs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/kernel/entry.h"
#include "display/kernel/lines.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {
namespace {

namespace number {
constexpr int arc = 4;
constexpr int polar = 6;
}  // namespace number

constexpr double widest_step = 1.0471967;  // 60 degrees
constexpr double most_steps = 100'000;
/// The grain as the kernel stores a grain of 0.
constexpr double finest_grain = 0.2;
// Nearer to the pivot than this the pen has no useful direction, and pen_polar takes angle 0.
constexpr double small_distance = 1.0e-5;

struct PolarPosition {
  double angle = 0;
  double radius = 0;
};

PolarPosition polar;

/// The vector mode as it was, restored on every way out.
class AbsoluteVectors {
 public:
  AbsoluteVectors() : relative_(std::exchange(kernel().relative, false)) {}
  ~AbsoluteVectors() { kernel().relative = relative_; }
  AbsoluteVectors(const AbsoluteVectors&) = delete;
  AbsoluteVectors& operator=(const AbsoluteVectors&) = delete;
  // The mode before the guard was made; the kernel's own flag reads false while the guard lives.
  [[nodiscard]] bool relative() const { return relative_; }

 private:
  bool relative_;
};

/// The number of parameter steps for an angle span of `span` radians and largest radius `r`.
double step_count(double span, double r) {
  // Taking the difference of two transformed points removes the origin's offset and leaves the
  // radius in device units.
  const DevicePoint o = TRAN2(0, 0);
  const DevicePoint e = TRAN2(static_cast<float>(r), static_cast<float>(r));
  const double dx = e.x - o.x;
  const double dy = e.y - o.y;
  const double grain = kernel().grain > 0 ? kernel().grain : finest_grain;
  // The exponent is about a sixth of the squared length, so the cube root of the length: bigger
  // arcs get more steps, but slowly. The lower bound keeps a step within 60 degrees and avoids a
  // division by 0 for radius 0.
  const double length = std::max(std::pow(dx * dx + dy * dy, 0.166666), grain / widest_step);
  // Adding 0.99 rounds nearly every fraction up. With grain 0.2 and device length 1, a quarter
  // circle gives 1.5708 / 0.2 + 0.99 = 8.84, so 8 steps.
  const double n = std::floor(span / (grain / length) + 0.99);
  return std::isfinite(n) ? std::min(n, most_steps) : 1.0;
}

/// The polar position of the pen about the pivot.
PolarPosition pen_polar() {
  const KernelState& k = kernel();
  const DevicePoint pen = REVTRN(k.current.x, k.current.y);
  const double dx = pen.x - k.pivot.x;
  const double dy = pen.y - k.pivot.y;
  const double distance = std::hypot(dx, dy);
  return {distance > small_distance ? std::atan2(dy, dx) : 0.0, distance};
}

}  // namespace

void EMARC(double a0, double r0, double a1, double r1, double cx, double cy) {
  for (const double value : {a0, r0, a1, r1, cx, cy}) {
    if (!std::isfinite(value)) return;
  }
  KernelState& k = kernel();
  // A relative centre is made absolute by going to device space with the mode on and coming back
  // with it off. The flag is then set again so that the guard below saves and restores the
  // caller's mode.
  if (k.relative) {
    const DevicePoint device = TRAN2(static_cast<float>(cx), static_cast<float>(cy));
    k.relative = false;
    const DevicePoint world = REVTRN(device.x, device.y);
    cx = world.x;
    cy = world.y;
    k.relative = true;
  }
  const AbsoluteVectors absolute;
  const double n = step_count(std::fabs(a0 - a1), std::max(r0, r1));
  const double dt = n > 2 ? 1 / n : 0.5;
  // Runs while i * dt is at most 1: 8 steps give t = 0.125 up to 1. It starts at 1, as the pen
  // must already stand at the curve's start.
  for (int i = 1; (i * dt - 1) * dt <= 0; ++i) {
    const double t = i * dt;
    const double a = a0 + t * (a1 - a0);
    const double radius = r0 + t * (r1 - r0);
    DRAW(static_cast<float>(cx + radius * std::cos(a)),
         static_cast<float>(cy + radius * std::sin(a)));
  }
  // Rounding can end the loop just short of t = 1, so the end point is drawn on its own.
  DRAW(static_cast<float>(cx + r1 * std::cos(a1)), static_cast<float>(cy + r1 * std::sin(a1)));
}

void ARC(float radius, float start, float end) {
  EntryStep step(number::arc, {}, {radius, start, end});
  const AbsoluteVectors absolute;
  if (!(radius > 0.0F)) return refuse(number::arc, error::out_of_range);
  const KernelState& k = kernel();
  const DevicePoint centre = WHERE();
  const double a0 = static_cast<double>(start) * k.angle_unit;
  const double a1 = static_cast<double>(end) * k.angle_unit;
  // EMARC does not move to its first point, so the pen is put there. The centre was read before
  // this move changes the pen position.
  MOVE(static_cast<float>(centre.x + radius * std::cos(a0)),
       static_cast<float>(centre.y + radius * std::sin(a0)));
  EMARC(a0, radius, a1, radius, centre.x, centre.y);
  MOVE(centre.x, centre.y);
}

void DPOLAR(float radius, float angle) {
  EntryStep step(number::polar, {}, {radius, angle});
  const AbsoluteVectors absolute;
  KernelState& k = kernel();
  const PolarPosition from = k.polar_valid ? polar : pen_polar();
  const double turned = static_cast<double>(angle) * k.angle_unit;
  // In relative mode, 15 degrees and 0.5 from a position of 30 degrees and radius 1 lead to 45
  // degrees and 1.5.
  const PolarPosition to = absolute.relative()
                               ? PolarPosition{from.angle + turned, from.radius + radius}
                               : PolarPosition{turned, radius};
  const DevicePoint pivot = k.pivot;
  if (k.pen_up) {
    DRAW(static_cast<float>(pivot.x + to.radius * std::cos(to.angle)),
         static_cast<float>(pivot.y + to.radius * std::sin(to.angle)));
  } else {
    EMARC(from.angle, from.radius, to.angle, to.radius, pivot.x, pivot.y);
  }
  // The angle is kept without reducing it to one turn: after 370 degrees, an absolute call to 10
  // degrees sweeps back a full circle.
  polar = to;
  k.polar_valid = true;
}

void reset_polar_position() { polar = {}; }

}  // namespace zor::drawing
