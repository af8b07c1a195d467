// The instructions that measure, move and interpolate points.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fonts/truetype/execution.h"

namespace zor::fonts::interpreter {

namespace {

/// The unit vector along (x, y) in 2.14; a zero vector gives the x axis.
Vector normalise(std::int64_t x, std::int64_t y) {
  if (x == 0 && y == 0) return {0x4000, 0};
  // Shifts both components together until the larger lies in [2^29, 2^30), which keeps the
  // direction and gives the fraction arithmetic as many bits as it can use. For (3, 4) both move
  // up 27 bits; the length is then 5 * 2^27 and the result is (9830, 13107), that is 0.6 and 0.8
  // in 2.14.
  while (std::max(std::abs(x), std::abs(y)) >= (std::int64_t{1} << 30))
    x >>= 1, y >>= 1;
  while (std::max(std::abs(x), std::abs(y)) < (std::int64_t{1} << 29))
    x <<= 1, y <<= 1;
  const auto fx = static_cast<std::int32_t>(x), fy = static_cast<std::int32_t>(y);
  // Each square can come close to 1.0, so their sum is formed in 64 bits before it is narrowed for
  // the square root.
  const Frac length = frac_sqrt(saturate(std::int64_t{frac_mul(fx, fx)} + frac_mul(fy, fy)));
  const auto component = [length](std::int32_t v) {
    return static_cast<std::int32_t>((std::int64_t{frac_div(v, length)} + 0x8000) >> 16);
  };
  return {component(fx), component(fy)};
}

// Tells whether compensation or rounding carried a distance across zero. A result of exactly zero
// does not count, nor does a distance that was zero to begin with.
bool flipped(F26 distance, std::int64_t result) {
  return (distance > 0 && result < 0) || (distance < 0 && result > 0);
}

}  // namespace

std::int32_t Execution::project(std::int32_t dx, std::int32_t dy) const {
  if (projection_ != Along::vectors) return projection_ == Along::x ? dx : dy;
  return wrap_add(frac14_scale(dx, pv_.x), frac14_scale(dy, pv_.y));
}

// The same measure along dv_, used for original outlines. It can share the axis shortcut with
// project because the opcodes that choose an axis set pv_ and dv_ together; the two vectors part
// only after 0x86 or 0x87.
std::int32_t Execution::dual_project(std::int32_t dx, std::int32_t dy) const {
  if (projection_ != Along::vectors) return projection_ == Along::x ? dx : dy;
  return wrap_add(frac14_scale(dx, dv_.x), frac14_scale(dy, dv_.y));
}

void Execution::update_dot() {
  dot_ = wrap_add(frac14_mul(pv_.x, fv_.x), frac14_mul(pv_.y, fv_.y));
  // move divides by this value, so nearly perpendicular vectors would throw points far away: a dot
  // of 512 would multiply a move by 32. Below 1024, one sixteenth in 2.14, it becomes plus or
  // minus 1.0 instead.
  if (std::abs(dot_) < 1024) dot_ = dot_ < 0 ? -0x4000 : 0x4000;
}

// Moves a point along the freedom vector until its projection has changed by distance, hence the
// factor component / dot_. With the projection on x and a diagonal freedom vector, component and
// dot_ are both 11585, so a distance of 64 adds 64 to x and 64 to y. A zero distance still marks
// the point as touched, which point_moves relies on for 0x2E.
void Execution::move(int pointer, std::size_t index, std::int32_t distance, bool touch) {
  Zone& z = *zone(pointer).zone;
  // This shortcut holds only while both vectors lie on the same axis; vectors sets moves_ back
  // whenever another opcode changes one of them.
  if (moves_ != Along::vectors) {
    const bool along_x = moves_ == Along::x;
    auto& coordinate = along_x ? z.x[index] : z.y[index];
    coordinate = wrap_add(coordinate, distance);
    if (touch) z.touched[index] |= along_x ? 1 : 2;
    return;
  }
  const auto along = [&](std::int32_t component) {
    return dot_ == 0x4000 ? frac14_scale(distance, component)
                          : short_mul_div(distance, component, dot_);
  };
  if (fv_.x != 0) {
    z.x[index] = wrap_add(z.x[index], along(fv_.x));
    if (touch) z.touched[index] |= 1;
  }
  if (fv_.y != 0) {
    z.y[index] = wrap_add(z.y[index], along(fv_.y));
    if (touch) z.touched[index] |= 2;
  }
}

Fixed Execution::projection_stretch() const {
  if (pv_.y == 0) return gs_.stretch_x;
  if (pv_.x == 0) return gs_.stretch_y;
  // The squares of a unit vector's components add up to one, so this is a weighted mean of the two
  // stretches: a diagonal vector with stretches 1.0 and 0.5 gives 0.75.
  return wrap_add(frac14_scale(gs_.stretch_x, frac14_mul(pv_.x, pv_.x)),
                  frac14_scale(gs_.stretch_y, frac14_mul(pv_.y, pv_.y)));
}

F26 Execution::control_value(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= gs_.cvt.size()) fail();
  const F26 value = gs_.cvt[static_cast<std::size_t>(index)];
  return scaled_reads_ ? fix_mul(value, projection_stretch()) : value;
}

F26 Execution::single_width() const {
  return scaled_reads_ ? fix_mul(params_.single_width, projection_stretch()) : params_.single_width;
}

// Applies the compensation without rounding. It acts on the magnitude, so a negative compensation
// shortens distances of either sign but stops at zero: 5 with -8 gives 0, not -3.
F26 Execution::round_off(F26 d, F26 c) {
  const std::int64_t r = d >= 0 ? std::int64_t{d} + c : std::int64_t{d} - c;
  return flipped(d, r) ? 0 : wrap32(r);
}

// Negative distances are rounded by magnitude and negated again, so both signs behave alike: on
// the grid 100 becomes 132 & -64 = 128 and -100 becomes -128. Masks with -64 drop the fraction of
// a pixel in 26.6.
F26 Execution::round(F26 distance, F26 compensation) const {
  const std::int64_t d = distance, c = compensation;
  const std::int64_t t = params_.threshold, p = params_.phase;
  std::int64_t r = 0;
  // The result if compensation pushes the distance past zero. States whose steps include zero use
  // 0; the others use their step nearest to zero on the distance's own side, such as 32 or -32 on
  // the half grid.
  std::int64_t on_flip = 0;
  switch (params_.rounding) {
    case Rounding::grid: r = d >= 0 ? (d + c + 32) & -64 : -((c - d + 32) & -64); break;
    case Rounding::half_grid:
      r = d >= 0 ? ((d + c) & -64) + 32 : -(((c - d) & -64) + 32);
      on_flip = d < 0 ? -32 : 32;
      break;
    case Rounding::double_grid: r = d >= 0 ? (d + c + 16) & -32 : -((c - d + 16) & -32); break;
    case Rounding::down_to_grid: r = d >= 0 ? (d + c) & -64 : -((c - d) & -64); break;
    case Rounding::up_to_grid: r = d >= 0 ? (d + c + 63) & -64 : (d - c) & -64; break;
    case Rounding::off: r = d >= 0 ? d + c : d - c; break;
    case Rounding::super: {
      const std::int64_t mask = params_.period_mask;
      // Steps lie at phase plus whole periods. With period 64, phase 16 and threshold 32, a
      // distance of 100 gives (100 + 32 - 16) & -64 = 64, and adding the phase back makes 80.
      r = d >= 0 ? ((d + c + t - p) & mask) + p : -(((c - d + t - p) & mask) + p);
      on_flip = d < 0 ? -p : p;
      break;
    }
    case Rounding::super45: {
      const Frac period = params_.period45;
      const auto one = [&](std::int64_t v) {
        // A diagonal period cannot be applied as a bit mask, so the value is divided by it, cut
        // down to whole periods and multiplied back.
        return std::int64_t{frac_mul(frac_div(wrap32(v + t - p), period) & -64, period)} + p;
      };
      r = d >= 0 ? one(d + c) : -one(c - d);
      on_flip = d < 0 ? -p : p;
      break;
    }
  }
  return wrap32(flipped(distance, r) ? on_flip : r);
}

void Execution::rounding_state(std::uint8_t op) {
  switch (op) {
    case 0x18: params_.rounding = Rounding::grid; return;
    case 0x19: params_.rounding = Rounding::half_grid; return;
    case 0x3D: params_.rounding = Rounding::double_grid; return;
    case 0x7A: params_.rounding = Rounding::off; return;
    case 0x7C: params_.rounding = Rounding::up_to_grid; return;
    case 0x7D: params_.rounding = Rounding::down_to_grid; return;
    default: break;
  }
  // The byte packs three choices: bits 6 and 7 the period, bits 4 and 5 the phase, the low four
  // the threshold. For 0x76, 0x48 gives period 64, phase 0 and threshold (64 * 4 + 4) >> 3 = 32,
  // the same as rounding to the grid.
  const std::int32_t n = pop() & 0xFF;
  const bool diagonal = op == 0x77;
  static constexpr std::array<Frac, 3> diagonal_periods{0x16A09E66, 0x2D413CCD, 0x5A82799A};
  static constexpr std::array<std::int32_t, 3> periods{32, 64, 128};
  const int choice = n >> 6;
  std::int32_t period = 999;
  if (diagonal) {
    params_.period45 = choice < 3 ? diagonal_periods[static_cast<std::size_t>(choice)] : 999;
    // Rounds the 2.30 period to 26.6 for the phase and threshold below: 0x2D413CCD becomes 45. The
    // exact value stays in period45 for the rounding itself.
    period = static_cast<std::int32_t>((std::int64_t{params_.period45} + 0x800000) >> 24);
  } else if (choice < 3) {
    period = periods[static_cast<std::size_t>(choice)];
  }
  params_.period = period;
  params_.period_mask = -period;
  // The phase is zero, a quarter, a half or three quarters of the period, rounded: 0, 16, 32 or 48
  // for a period of 64.
  switch ((n >> 4) & 3) {
    case 0: params_.phase = 0; break;
    case 1: params_.phase = (period + 2) >> 2; break;
    case 2: params_.phase = (period + 1) >> 1; break;
    default: params_.phase = (3 * period + 2) >> 2; break;
  }
  const int k = n & 15;
  // Zero selects the largest threshold below a full period, which carries anything past a step up
  // to the next one. Other values count eighths of the period from -3 to 11, so some thresholds
  // are negative.
  params_.threshold = k == 0 ? period - 1 : (period * (k - 4) + 4) >> 3;
  params_.rounding = diagonal ? Rounding::super45 : Rounding::super;
}

void Execution::vectors(std::uint8_t op) {
  // Reading a vector returns before moves_ is reset below, so it does not cost a program its
  // faster axis moves.
  if (op == 0x0C || op == 0x0D) {
    const Vector& v = op == 0x0C ? pv_ : fv_;
    push(v.x);
    push(v.y);
    return;
  }
  const Vector axis = (op & 1) ? Vector{0x4000, 0} : Vector{0, 0x4000};
  const Along along = (op & 1) ? Along::x : Along::y;
  // Only SVTCA keeps the axis move; every other change of a vector moves through the general one.
  moves_ = Along::vectors;
  switch (op) {
    case 0x00:
    case 0x01:
      pv_ = fv_ = dv_ = axis;
      projection_ = moves_ = along;
      break;
    case 0x02:
    case 0x03:
      pv_ = dv_ = axis;
      projection_ = along;
      break;
    case 0x04:
    case 0x05: fv_ = axis; break;
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x86:
    case 0x87: vectors_to_line(op); break;
    case 0x0A:
    case 0x0B: {
      // y lies on top of x. Only the low 16 bits of each count, as signed 2.14, and the pair is
      // taken as it stands without being normalised.
      const auto y = static_cast<std::int16_t>(pop());
      const auto x = static_cast<std::int16_t>(pop());
      if (op == 0x0A) {
        pv_ = dv_ = {x, y};
        projection_ = Along::vectors;
      } else {
        fv_ = {x, y};
      }
      break;
    }
    case 0x0E:
      fv_ = pv_;
      // A unit vector's product with itself is set to exactly 1.0 here, where update_dot could
      // lose a unit to rounding and send move through its division.
      dot_ = 0x4000;
      return;
    default: fail();
  }
  update_dot();
}

// SPVTL, SFVTL and SDPVTL: along, or across, the line from the point in zone pointer 2 to the
// point in zone pointer 1.
void Execution::vectors_to_line(std::uint8_t op) {
  const std::size_t p2 = point(2, pop());
  const std::size_t p1 = point(1, pop());
  const Zone& a = *zone(1).zone;
  const Zone& b = *zone(2).zone;
  const auto line = [&](bool original) {
    std::int64_t dx = std::int64_t{original ? a.original_x[p1] : a.x[p1]} -
                      (original ? b.original_x[p2] : b.x[p2]);
    std::int64_t dy = std::int64_t{original ? a.original_y[p1] : a.y[p1]} -
                      (original ? b.original_y[p2] : b.y[p2]);
    // Turns the line a quarter turn counter-clockwise: (3, 4) is swapped to (4, 3) and then
    // negated in x to give (-4, 3).
    if (op & 1) std::swap(dx, dy), dx = -dx;
    return normalise(dx, dy);
  };
  if (op == 0x08 || op == 0x09) {
    fv_ = line(false);
  } else {
    pv_ = line(false);
    // Only 0x86 and 0x87 take the dual vector from the original outline, so that original
    // distances are measured along the line as it was before hinting.
    dv_ = op >= 0x86 ? line(true) : pv_;
    projection_ = Along::vectors;
  }
}

void Execution::point_moves(std::uint8_t op) {
  if (op == 0x2E || op == 0x2F) {  // MDAP
    const std::int32_t number = pop();
    const std::size_t p = point(0, number);
    const Zone& z = *zone(0).zone;
    const std::int32_t d = project(z.x[p], z.y[p]);
    // 0x2E moves by zero just to mark the point as touched, which keeps interpolate_untouched from
    // moving it later.
    move(0, p, op == 0x2F ? wrap_sub(round(d, gs_.compensation[0]), d) : 0);
    rp_[0] = rp_[1] = number;
    return;
  }
  if (op == 0x3E || op == 0x3F) return move_to_control_value(op);
  if (op >= 0xC0) return relative_move(op);
  switch (op) {
    case 0x3A:
    case 0x3B: {  // MSIRP
      const std::int32_t distance = pop();
      const std::int32_t number = pop();
      const std::size_t p = point(1, number);
      const std::size_t r = point(0, rp_[0]);
      Zone& zp = *zone(1).zone;
      const Zone& zr = *zone(0).zone;
      // A twilight point is first placed relative to the reference point's original position, and
      // the move below then makes up for any shift of the reference. With the reference moved from
      // 0 to 64 and a distance of 100 along x, the point is put at 100 and then moved to 164.
      if (twilight(1)) {
        zp.original_x[p] = zp.x[p] = wrap_add(zr.original_x[r], frac14_scale(distance, pv_.x));
        zp.original_y[p] = zp.y[p] = wrap_add(zr.original_y[r], frac14_scale(distance, pv_.y));
      }
      move(1, p,
           wrap_sub(distance, project(wrap_sub(zp.x[p], zr.x[r]), wrap_sub(zp.y[p], zr.y[r]))));
      // rp_[1] has to take the old rp_[0] before 0x3B replaces it.
      rp_[1] = rp_[0];
      rp_[2] = number;
      if (op == 0x3B) rp_[0] = number;
      return;
    }
    case 0x3C: {  // ALIGNRP
      const std::size_t r = point(0, rp_[0]);
      const Zone& zr = *zone(0).zone;
      for (std::int32_t i = 0; i <= loop_; ++i) {
        const std::size_t p = point(1, pop());
        const Zone& zp = *zone(1).zone;
        // Moving back by the whole projected distance leaves the point level with the reference
        // point along the projection vector.
        move(
            1, p,
            wrap32(-std::int64_t{project(wrap_sub(zp.x[p], zr.x[r]), wrap_sub(zp.y[p], zr.y[r]))}));
      }
      loop_ = 0;
      return;
    }
    case 0x27: {  // ALIGNPTS
      const std::size_t p2 = point(0, pop());
      const std::size_t p1 = point(1, pop());
      const Zone& a = *zone(1).zone;
      const Zone& b = *zone(0).zone;
      // The points meet halfway: at 0 and 100 the distance is 50, so the first moves up 50 and the
      // second down 50. Halving cuts off an odd unit, which stays between them.
      const std::int32_t distance =
          project(wrap_sub(b.x[p2], a.x[p1]), wrap_sub(b.y[p2], a.y[p1])) / 2;
      move(1, p1, distance);
      move(0, p2, wrap32(-std::int64_t{distance}));
      return;
    }
    case 0x0F: intersect(); return;
    default: fail();
  }
}

// MIAP: the point in zone pointer 0 to a control value, with its cut-in if it rounds.
void Execution::move_to_control_value(std::uint8_t op) {
  const std::int32_t index = pop();
  const std::int32_t number = pop();
  const std::size_t p = point(0, number);
  F26 distance = control_value(index);
  Zone& z = *zone(0).zone;
  // The position is set before current is measured, so a twilight point starts out at its control
  // value instead of wherever it was.
  if (twilight(0)) {
    z.original_x[p] = z.x[p] = frac14_scale(distance, pv_.x);
    z.original_y[p] = z.y[p] = frac14_scale(distance, pv_.y);
  }
  const std::int32_t current = project(z.x[p], z.y[p]);
  if (op == 0x3F) {
    // A control value too far from the outline is dropped in favour of the current position, and
    // only then is the result rounded. With a control value of 700, a current position of 620 and
    // a cut-in of 68, the gap of 80 is too wide, so 620 is rounded to 640 on the grid.
    if (std::abs(std::int64_t{distance} - current) > params_.cvt_cut_in) distance = current;
    distance = round(distance, gs_.compensation[0]);
  }
  move(0, p, wrap_sub(distance, current));
  rp_[0] = rp_[1] = number;
}

// ISECT: the point in zone pointer 2 to where the lines through two points of zone pointer 1
// and two of zone pointer 0 cross, or their middle where the lines are nearly parallel.
void Execution::intersect() {
  // The order of these declarations is the order of the pops: line b from the top down, then line
  // a, and the point to move last.
  const std::size_t b1 = point(0, pop()), b0 = point(0, pop());
  const std::size_t a1 = point(1, pop()), a0 = point(1, pop());
  const std::size_t p = point(2, pop());
  const Zone& a = *zone(1).zone;
  const Zone& b = *zone(0).zone;
  Zone& z = *zone(2).zone;
  const std::int32_t dbx = wrap_sub(b.x[b1], b.x[b0]), dby = wrap_sub(b.y[b1], b.y[b0]);
  const std::int32_t dax = wrap_sub(a.x[a1], a.x[a0]), day = wrap_sub(a.y[a1], a.y[a0]);
  const std::int32_t dx = wrap_sub(b.x[b0], a.x[a0]), dy = wrap_sub(b.y[b0], a.y[a0]);
  const std::int32_t discriminant =
      wrap_add(mul_div(dax, wrap32(-std::int64_t{dby}), 64), mul_div(day, dbx, 64));
  const std::int32_t dot = wrap_add(mul_div(dax, dbx, 64), mul_div(day, dby, 64));
  // The ratio of cross to dot product is the tangent of the angle between the lines, so this asks
  // for more than 1/19, about three degrees. Below that the division by the discriminant would
  // give far-off or meaningless crossings.
  if (19 * std::abs(std::int64_t{discriminant}) > std::abs(std::int64_t{dot})) {
    const std::int32_t v =
        wrap_add(mul_div(dx, wrap32(-std::int64_t{dby}), 64), mul_div(dy, dbx, 64));
    // v / discriminant is how far along line a the crossing lies. For a from (0, 0) to (640, 0)
    // and b from (320, -320) to (320, 320), v is -3200 and the discriminant -6400, so the point
    // lands at half of a, (320, 0).
    z.x[p] = wrap_add(a.x[a0], mul_div(v, dax, discriminant));
    z.y[p] = wrap_add(a.y[a0], mul_div(v, day, discriminant));
  } else {
    z.x[p] = wrap32((std::int64_t{a.x[a0]} + a.x[a1] + b.x[b0] + b.x[b1]) / 4);
    z.y[p] = wrap32((std::int64_t{a.y[a0]} + a.y[a1] + b.y[b0] + b.y[b1]) / 4);
  }
  // Both coordinates were written directly, whatever the freedom vector, so both axes are marked
  // here instead of by move.
  z.touched[p] |= 3;
}

void Execution::relative_move(std::uint8_t op) {
  // MDRP and MIRP: a distance from rp0 (zone pointer 0) to the point (zone pointer 1).
  const bool indirect = op >= 0xE0;
  const std::int32_t index = indirect ? pop() : 0;
  const std::int32_t number = pop();
  const std::size_t p = point(1, number);
  const std::size_t r = point(0, rp_[0]);
  Zone& zp = *zone(1).zone;
  const Zone& zr = *zone(0).zone;
  F26 cvt = indirect ? control_value(index) : 0;
  if (indirect && twilight(1)) {
    zp.original_x[p] = wrap_add(zr.original_x[r], frac14_scale(cvt, pv_.x));
    zp.original_y[p] = wrap_add(zr.original_y[r], frac14_scale(cvt, pv_.y));
    zp.x[p] = zp.original_x[p];
    zp.y[p] = zp.original_y[p];
  }
  F26 original;
  // MDRP between two glyph points measures in font units and scales once, which avoids adding up
  // the rounding of two scaled coordinates. MIRP and twilight points use the scaled original
  // positions.
  if (indirect || twilight(0) || twilight(1)) {
    original = dual_project(wrap_sub(zp.original_x[p], zr.original_x[r]),
                            wrap_sub(zp.original_y[p], zr.original_y[r]));
  } else {
    original = gs_.scaling(
        dual_project(wrap_sub(zp.unit_x[p], zr.unit_x[r]), wrap_sub(zp.unit_y[p], zr.unit_y[r])));
  }
  const F26 distance = relative_distance(op, indirect ? cvt : original, original);
  const std::int32_t current = project(wrap_sub(zp.x[p], zr.x[r]), wrap_sub(zp.y[p], zr.y[r]));
  move(1, p, wrap_sub(distance, current));
  rp_[1] = rp_[0];
  rp_[2] = number;
  if (op & 0x10) rp_[0] = number;
}

// The distance MDRP or MIRP moves the point to, from the distance it starts from (the control
// value, or the original distance) and the original distance.
F26 Execution::relative_distance(std::uint8_t op, F26 distance, F26 original) const {
  const bool indirect = op >= 0xE0;
  const F26 compensation = gs_.compensation[op & 3u];
  // A distance close to the single width snaps to it: with width 100 and cut-in 10, 95 becomes
  // 100. This comes first, so the flip, cut-in and rounding below work on the snapped value; a
  // cut-in of zero switches it off.
  if (params_.single_width_cut_in != 0) {
    const F26 width = single_width();
    if (std::abs(std::int64_t{distance} - width) < params_.single_width_cut_in) {
      distance = distance >= 0 ? width : -width;
    }
  }
  if (indirect) {
    // The exclusive or is negative when the signs differ. Flipping has to come before the cut-in
    // test: with an original of -90, a control value of 100 becomes -100 and differs by 10, not by
    // 190.
    if (params_.auto_flip && ((original ^ distance) < 0))
      distance = wrap32(-std::int64_t{distance});
    if ((op & 4) && std::abs(std::int64_t{distance} - original) > params_.cvt_cut_in) {
      distance = original;
    }
  }
  distance = (op & 4) ? round(distance, compensation) : round_off(distance, compensation);
  // Applied after rounding so that a thin feature cannot collapse: an original of 20 that rounds
  // to 0 still gets a minimum distance of 64. The sign follows the original distance, so -20 gives
  // -64.
  if (op & 8) {
    if (original >= 0) {
      distance = std::max(distance, params_.minimum_distance);
    } else {
      distance = std::min(distance, wrap32(-std::int64_t{params_.minimum_distance}));
    }
  }
  return distance;
}

void Execution::shifts(std::uint8_t op) {
  if (op == 0x38) {
    shift_by_pixels();
    return;
  }
  // The displacement of the reference point: rp2 in zone pointer 1, or rp1 in zone pointer 0.
  const int ref_pointer = (op & 1) ? 0 : 1;
  const std::int32_t ref_number = (op & 1) ? rp_[1] : rp_[2];
  const std::size_t r = point(ref_pointer, ref_number);
  const Zone& zr = *zone(ref_pointer).zone;
  // How far hinting has moved the reference point from its original position, measured along the
  // projection vector; the points below are moved by the same amount.
  const std::int32_t d =
      project(wrap_sub(zr.x[r], zr.original_x[r]), wrap_sub(zr.y[r], zr.original_y[r]));
  if (op == 0x32 || op == 0x33) {  // SHP
    for (std::int32_t i = 0; i <= loop_; ++i)
      move(2, point(2, pop()), d);
    loop_ = 0;
    return;
  }
  if (op == 0x34 || op == 0x35) {
    shift_contour(d, ref_pointer, r);
  } else {
    shift_zone(d, ref_pointer, r);
  }
}

// SHPIX: the distance along the freedom vector itself.
void Execution::shift_by_pixels() {
  const std::int32_t distance = pop();
  for (std::int32_t i = 0; i <= loop_; ++i) {
    const std::size_t p = point(2, pop());
    Zone& z = *zone(2).zone;
    // The distance is not divided by dot_ as it is in move, so the projection vector has no
    // influence here.
    if (fv_.x != 0) z.x[p] = wrap_add(z.x[p], frac14_scale(distance, fv_.x)), z.touched[p] |= 1;
    if (fv_.y != 0) z.y[p] = wrap_add(z.y[p], frac14_scale(distance, fv_.y)), z.touched[p] |= 2;
  }
  loop_ = 0;
}

// SHC: every point of the popped contour but the reference point r of zone pointer ref_pointer.
void Execution::shift_contour(std::int32_t d, int ref_pointer, std::size_t r) {
  const std::int32_t contour = pop();
  const ZoneView& view = zone(2);
  if (contour < 0 || contour >= view.contour_count) fail();
  const Zone& z = *view.zone;
  const std::size_t c =
      static_cast<std::size_t>(view.first_contour) + static_cast<std::size_t>(contour);
  // ends holds indices into the whole zone, while point wants numbers local to the view. With
  // first_point 100 and ends 103 and 109, contour 1 runs from local point 4 to 9.
  const std::int32_t first = contour == 0 ? 0 : z.ends[c - 1] + 1 - view.first_point;
  for (std::int32_t n = first; n <= z.ends[c] - view.first_point; ++n) {
    const std::size_t p = point(2, n);
    // The zones are compared as well as the indices, because the same index in the other zone is a
    // different point. The reference point already carries the displacement and would get it
    // twice.
    if (view.zone == zone(ref_pointer).zone && p == r) continue;
    move(2, p, d);
  }
}

// SHZ: every point of the popped zone but its phantom points and the reference point.
void Execution::shift_zone(std::int32_t d, int ref_pointer, std::size_t r) {
  const std::int32_t which = pop();
  if (which != 0 && which != 1) fail();
  const ZoneView& view = zones_[static_cast<std::size_t>(which)];
  // In the glyph zone the last contour's end point is the limit, which leaves out the phantom
  // points behind it; a glyph without contours gives -1 and nothing moves.
  const std::int32_t last =
      which == 0 ? view.point_count - 1
                 : (view.contour_count > 0 ? view.zone->ends[static_cast<std::size_t>(
                                                 view.first_contour + view.contour_count - 1)] -
                                                 view.first_point
                                           : -1);
  if (last >= view.point_count) fail();
  const Zone* ref_zone = zone(ref_pointer).zone;
  const int saved = zp_[2];
  // point and move take a zone pointer, not a zone, so pointer 2 is lent to the popped zone and
  // given back after the loop.
  zp_[2] = which;
  for (std::int32_t n = 0; n <= last; ++n) {
    const std::size_t p = point(2, n);
    if (view.zone == ref_zone && p == r) continue;
    // The points stay unmarked, so interpolate_untouched still counts them as untouched.
    move(2, p, d, false);
  }
  zp_[2] = saved;
}

void Execution::interpolation(std::uint8_t op) {
  if (op == 0x39) {
    interpolate_points();
  } else {
    interpolate_untouched(op == 0x31);
  }
}

// IP: between rp1 (zone pointer 0) and rp2 (zone pointer 1).
void Execution::interpolate_points() {
  const std::size_t r1 = point(0, rp_[1]);
  const std::size_t r2 = point(1, rp_[2]);
  const Zone& a = *zone(0).zone;
  const Zone& b = *zone(1).zone;
  const bool twilight_zone = twilight(0) || twilight(1) || twilight(2);
  // Glyph points are measured in unscaled font units, which is enough because only the ratio of
  // two such distances is used. If a pointer selects the twilight zone, all the points are
  // measured by their scaled originals, so that both distances share one unit.
  const auto original = [&](const Zone& z, std::size_t p) {
    return twilight_zone ? dual_project(z.original_x[p], z.original_y[p])
                         : dual_project(z.unit_x[p], z.unit_y[p]);
  };
  const std::int32_t base = original(a, r1);
  const std::int32_t original_range = wrap_sub(original(b, r2), base);
  const std::int32_t current_range =
      project(wrap_sub(b.x[r2], a.x[r1]), wrap_sub(b.y[r2], a.y[r1]));
  for (std::int32_t i = 0; i <= loop_; ++i) {
    const std::size_t p = point(2, pop());
    const Zone& z = *zone(2).zone;
    const std::int32_t distance = wrap_sub(original(z, p), base);
    const std::int32_t current = project(wrap_sub(z.x[p], a.x[r1]), wrap_sub(z.y[p], a.y[r1]));
    // A zero reference distance leaves the point at its own original distance.
    const std::int32_t wanted = original_range != 0
                                    ? mul_div(distance, current_range, original_range)
                                    : (twilight_zone ? distance : gs_.scaling(distance));
    move(2, p, wrap_sub(wanted, current));
  }
  loop_ = 0;
}

namespace {

/// One axis of the glyph zone's points: current, original and font-unit coordinates.
struct Axis {
  // cur is a reference to the zone's own vector, so the const methods below still write the
  // glyph's points.
  std::vector<F26>& cur;
  const std::vector<F26>& org;
  const std::vector<std::int32_t>& units;

  /// Places the untouched points [from, to) between the touched points t1 and t2.
  void interpolate(std::size_t from, std::size_t to, std::size_t t1, std::size_t t2) const {
    std::size_t lo = t1, hi = t2;
    // The touched points come in contour order, which may run against the axis; place needs them
    // in ascending font units.
    if (units[lo] > units[hi]) std::swap(lo, hi);
    const std::int64_t unit_span = std::int64_t{units[hi]} - units[lo];
    const std::int64_t current_span = std::int64_t{cur[hi]} - cur[lo];
    for (std::size_t p = from; p != to; ++p)
      cur[p] = place(p, lo, hi, unit_span, current_span);
  }

  [[nodiscard]] std::int32_t place(std::size_t p, std::size_t lo, std::size_t hi,
                                   std::int64_t unit_span, std::int64_t current_span) const {
    // A point at or beyond an end moves with the touched point at that end. These two tests also
    // cover the case of equal font units, where unit_span is zero, so the divisions below are not
    // reached with it.
    if (units[p] <= units[lo]) return wrap_add(org[p], wrap_sub(cur[lo], org[lo]));
    if (units[p] >= units[hi]) return wrap_add(org[p], wrap_sub(cur[hi], org[hi]));
    if (unit_span > 32767 || std::abs(current_span) > 32767) {
      const Fixed ratio = fix_div(wrap32(current_span), wrap32(unit_span));
      return wrap_add(cur[lo], fix_mul(wrap_sub(units[p], units[lo]), ratio));
    }
    const std::int64_t offset = std::int64_t{units[p]} - units[lo];
    // Adding half the span rounds the division: with units 0 to 1000 now lying at 0 to 640, a
    // point at 333 gives (500 + 640 * 333) / 1000 = 213.
    return wrap32(cur[lo] + (unit_span / 2 + current_span * offset) / unit_span);
  }

  /// Moves every point of [first, last] but `touched` by that point's own displacement.
  void shift_all(std::size_t first, std::size_t last, std::size_t touched) const {
    const std::int32_t delta = wrap_sub(cur[touched], org[touched]);
    for (std::size_t q = first; q <= last; ++q) {
      // The new position starts from org, so an earlier move that left the point unmarked on this
      // axis is discarded.
      if (q != touched) cur[q] = wrap_add(org[q], delta);
    }
  }
};

/// Interpolates the untouched points of the contour [first, last] of the glyph zone.
void interpolate_contour(const Zone& z, const Axis& axis, std::uint8_t flag, std::size_t first,
                         std::size_t last) {
  std::size_t p = first;
  while (p <= last && !(z.touched[p] & flag))
    ++p;
  // A contour with no touched point on this axis keeps its current coordinates.
  if (p > last) return;
  const std::size_t first_touched = p;
  std::size_t previous = p;
  for (++p; p <= last; ++p) {
    if (!(z.touched[p] & flag)) continue;
    if (p > previous + 1) axis.interpolate(previous + 1, p, previous, p);
    previous = p;
  }
  // The run that wraps around the contour's end.
  if (previous == first_touched) {
    axis.shift_all(first, last, previous);
    return;
  }
  // Both pieces of the wrapping run lie between the last and the first touched point. In a contour
  // of points 0 to 9 touched at 3 and 7, the loop has done 4 to 6, and these calls place 8 to 9
  // and 0 to 2.
  if (previous < last) axis.interpolate(previous + 1, last + 1, previous, first_touched);
  if (first_touched > first) axis.interpolate(first, first_touched, previous, first_touched);
}

}  // namespace

// IUP: untouched points follow their touched neighbours, by font-unit coordinates.
void Execution::interpolate_untouched(bool along_x) {
  const std::uint8_t flag = along_x ? 1 : 2;
  // Works on the glyph zone whatever the zone pointers say.
  ZoneView& view = zones_[1];
  Zone& z = *view.zone;
  const Axis axis{along_x ? z.x : z.y, along_x ? z.original_x : z.original_y,
                  along_x ? z.unit_x : z.unit_y};
  const auto base = static_cast<std::size_t>(view.first_point);
  for (std::int32_t c = 0; c < view.contour_count; ++c) {
    const std::size_t at =
        static_cast<std::size_t>(view.first_contour) + static_cast<std::size_t>(c);
    const std::int64_t first_local = c == 0 ? 0 : std::int64_t{z.ends[at - 1]} + 1 - base;
    const std::int64_t last_local = std::int64_t{z.ends[at]} - base;
    // The contour helpers index the arrays directly, without the check in point, so the ends are
    // checked here first. A contour without points also fails.
    if (first_local < 0 || last_local < first_local || last_local >= view.point_count) fail();
    const std::size_t first = base + static_cast<std::size_t>(first_local);
    const std::size_t last = base + static_cast<std::size_t>(last_local);
    interpolate_contour(z, axis, flag, first, last);
  }
}

void Execution::deltas(std::uint8_t op) {
  const std::int32_t count = pop();
  // Each pair takes two stack entries. Testing the count before the vector is made keeps a huge
  // count from causing a huge allocation.
  if (count < 0 || static_cast<std::size_t>(count) > sp_ / 2) fail();
  struct Pair {
    std::int32_t target, argument;
  };
  std::vector<Pair> pairs(static_cast<std::size_t>(count));
  for (Pair& pair : pairs) {
    pair.target = pop();
    pair.argument = pop();
  }
  const bool points = op == 0x5D || op == 0x71 || op == 0x72;
  const std::int32_t range = op == 0x5D || op == 0x73 ? 0 : (op == 0x71 || op == 0x74 ? 16 : 32);
  std::int64_t ppem = gs_.ppem;
  if (!gs_.identity) ppem = fix_mul(gs_.ppem, projection_stretch());
  // The pairs' sizes count from the delta base and the opcode's range: at 27 pixels with base 9
  // and opcode 0x71, 27 - 9 - 16 = 2, so pairs with 2 in the high nibble apply. Returning here is
  // possible because the pairs are already off the stack.
  const std::int64_t size = ppem - params_.delta_base - range;
  if (size < 0 || size > 15) return;
  // The pairs lie on the stack in ascending order of size from its base up: the reverse of the
  // order they are popped in.
  std::reverse(pairs.begin(), pairs.end());
  // The binary search relies on that ascending order; pairs that are out of order may be passed
  // over.
  const auto first = std::partition_point(
      pairs.begin(), pairs.end(), [&](const Pair& pair) { return (pair.argument >> 4) < size; });
  const int shift = std::clamp(params_.delta_shift, 0, 31);
  for (auto pair = first; pair != pairs.end() && (pair->argument >> 4) == size; ++pair) {
    const std::int32_t s = pair->argument & 15;
    // The low nibble has no zero step: 0 to 7 mean -8 to -1 and 8 to 15 mean 1 to 8. A nibble of
    // 10 with shift 3 gives 3 * 64 >> 3 = 24, or three eighths of a pixel.
    const std::int32_t step = ((s < 8 ? s - 8 : s - 7) * 64) >> shift;
    if (points) {
      move(0, point(0, pair->target), step);
    } else {
      if (pair->target < 0 || static_cast<std::size_t>(pair->target) >= gs_.cvt.size()) fail();
      auto& value = gs_.cvt[static_cast<std::size_t>(pair->target)];
      value = wrap_add(value, step);
    }
  }
}

void Execution::measures(std::uint8_t op) {
  switch (op) {
    case 0x28: {  // the original advance: between the first two phantom points
      const ZoneView& view = zones_[1];
      if (view.contour_count <= 0) fail();
      const Zone& z = *view.zone;
      // The phantom points follow directly after the last contour's end point, so the first has
      // that end plus one as its local number.
      const std::int32_t phantom =
          z.ends[static_cast<std::size_t>(view.first_contour + view.contour_count - 1)] + 1 -
          view.first_point;
      if (phantom < 0 || phantom + 1 >= view.point_count) fail();
      const std::size_t p1 =
          static_cast<std::size_t>(view.first_point) + static_cast<std::size_t>(phantom);
      return push(wrap_sub(z.original_x[p1 + 1], z.original_x[p1]));
    }
    case 0x46:
    case 0x47: {  // GC
      const std::size_t p = point(2, pop());
      const Zone& z = *zone(2).zone;
      return push(op == 0x46 ? project(z.x[p], z.y[p])
                             : dual_project(z.original_x[p], z.original_y[p]));
    }
    case 0x48: {  // SCFS
      const std::int32_t value = pop();
      const std::size_t p = point(2, pop());
      Zone& z = *zone(2).zone;
      move(2, p, wrap_sub(value, project(z.x[p], z.y[p])));
      // A twilight point's original position follows the new one, so later instructions that
      // measure from originals see the coordinate set here.
      if (twilight(2)) z.original_x[p] = z.x[p], z.original_y[p] = z.y[p];
      return;
    }
    case 0x49:
    case 0x4A: {  // MD: from zone pointer 1's point to zone pointer 0's
      const std::size_t k = point(1, pop());
      const std::size_t l = point(0, pop());
      const Zone& a = *zone(0).zone;
      const Zone& b = *zone(1).zone;
      if (op == 0x49) return push(project(wrap_sub(a.x[l], b.x[k]), wrap_sub(a.y[l], b.y[k])));
      // The font-unit coordinates are subtracted before scaling, so the distance is rounded once.
      return push(gs_.scaling(
          dual_project(wrap_sub(a.unit_x[l], b.unit_x[k]), wrap_sub(a.unit_y[l], b.unit_y[k]))));
    }
    case 0x4B: return push(gs_.identity ? gs_.ppem : fix_mul(gs_.ppem, projection_stretch()));
    case 0x4C: return push(gs_.point_size);
    default: fail();
  }
}

void Execution::untouch_and_flip(std::uint8_t op) {
  switch (op) {
    case 0x29: {  // UTP
      const std::size_t p = point(0, pop());
      Zone& z = *zone(0).zone;
      // Only the axes the freedom vector has a part in are cleared. The point does not move, but
      // interpolate_untouched may place it again along them.
      if (fv_.x != 0) z.touched[p] &= static_cast<std::uint8_t>(~1u);
      if (fv_.y != 0) z.touched[p] &= static_cast<std::uint8_t>(~2u);
      return;
    }
    case 0x80:  // FLIPPT
      for (std::int32_t i = 0; i <= loop_; ++i) {
        const std::size_t p = point(0, pop());
        zone(0).zone->on_curve[p] ^= 1;
      }
      loop_ = 0;
      return;
    case 0x81:
    case 0x82: {  // FLIPRGON, FLIPRGOFF
      const std::int32_t high = pop();
      const std::int32_t low = pop();
      // An empty range returns before its ends are checked, so it does not fail even if a number
      // is out of range.
      if (low > high) return;
      const std::size_t from = point(0, low), to = point(0, high);
      for (std::size_t p = from; p <= to; ++p) {
        auto& flags = zone(0).zone->on_curve[p];
        flags = op == 0x81 ? (flags | 1) : (flags & static_cast<std::uint8_t>(~1u));
      }
      return;
    }
    default: fail();
  }
}

}  // namespace zor::fonts::interpreter
