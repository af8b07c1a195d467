/*
 * Maintains the 2×3 modelling matrix in the kernel state. Scaling, translation and the reset all
 * build a matrix and hand it to MTRAN, the one place that checks it, combines it and marks the
 * state stale. The pivot is kept apart from the matrix and read when a scale is built, so PIVOT
 * must come before the SCALE it is meant for.
 */
#include "display/kernel/modelling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/kernel/entry.h"
#include "display/kernel/viewing.h"

namespace zor::drawing {
namespace {

/// m(i, j) of a column-ordered matrix, i in 0..1, j in 0..2.
float at(const Affine& m, int i, int j) {
  return m[static_cast<std::size_t>(j) * 2 + static_cast<std::size_t>(i)];
}

/// a · b: b acts first.
Affine product(const Affine& a, const Affine& b) {
  Affine c{};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The missing third row counts as 0 0 1, so the translation of a enters only the last
      // column.
      float value = at(a, i, 0) * at(b, 0, j) + at(a, i, 1) * at(b, 1, j);
      if (j == 2) value += at(a, i, 2);
      c[static_cast<std::size_t>(j) * 2 + static_cast<std::size_t>(i)] = value;
    }
  }
  return c;
}

}  // namespace

float singular_limit() {
  // Asked at every modelling step, text drawing's many among them: the power is worked out again
  // only when the exponent changes.
  static std::int32_t exponent = 0;
  // Matches exponent 0, whose power is 1, so the first call is right without working it out. The
  // halving is in integers: exponent 7 gives 10 to the power -3, or 0.001.
  static float limit = 1;
  const std::int32_t now = kernel().precision_exponent;
  if (now != exponent) {
    exponent = now;
    limit = static_cast<float>(std::pow(10.0, -(now / 2)));
  }
  return limit;
}

// SCALE needs its centre in the coordinates in which its matrix will act: the raw pivot when that
// matrix acts first, the mapped one when it acts after the current matrix.
DevicePoint fixed_point() {
  const KernelState& k = kernel();
  if (k.modelling_on) return k.pivot;
  const Affine& m = k.modelling;
  return {m[0] * k.pivot.x + m[2] * k.pivot.y + m[4], m[1] * k.pivot.x + m[3] * k.pivot.y + m[5]};
}

void MTRAN(const Affine& matrix, Concatenation mode) {
  const std::array<std::int32_t, 1> kind{mode != Concatenation::replace ? 1 : 0};
  EntryStep step(routine::mtran, kind, matrix);
  KernelState& k = kernel();
  // A value that is not finite would spoil every point drawn after it.
  if (!std::ranges::all_of(matrix, [](float v) { return std::isfinite(v); }) ||
      std::fabs(matrix[0] * matrix[3] - matrix[2] * matrix[1]) < singular_limit()) {
    // Finiteness is tested separately because a NaN determinant compares false with the limit and
    // would pass. With a limit of 0.001, a scale of 0.01 both ways has determinant 0.0001 and is
    // refused, leaving the old matrix.
    return refuse(routine::mtran, error::out_of_range);
  }
  if (mode == Concatenation::replace) {
    k.modelling = matrix;
  } else if (k.modelling_on) {
    k.modelling = product(k.modelling, matrix);
  } else {
    // The order matters: with a current scale of 2 and a new shift of 1, x = 3 becomes 2 * 3 + 1 =
    // 7 here, but 2 * (3 + 1) = 8 in the branch above.
    k.modelling = product(matrix, k.modelling);
  }
  k.stale = true;
}

void SCALE(float sx, float sy) {
  const DevicePoint q = fixed_point();
  // The translation keeps q in place: for sx = 0.5 and q.x = 5 it is 2.5, and 0.5 * 5 + 2.5 = 5.
  MTRAN({sx, 0, 0, sy, (1 - sx) * q.x, (1 - sy) * q.y}, Concatenation::concatenate);
}

void TRANSL(float tx, float ty) { MTRAN({1, 0, 0, 1, tx, ty}, Concatenation::concatenate); }

void PIVOT(float x, float y) {
  EntryStep step(routine::pivot, {}, {x, y});
  kernel().pivot = {x, y};
}

void MODELT() {
  EntryStep step(routine::modelling, {}, {});
  kernel().modelling_on = true;
}

void TRIDNT(int whole_device) {
  EntryStep step(routine::identity, {whole_device != 0 ? 1 : 0}, {});
  VGKPGU(1.0F);
  PIVOT(0, 0);
  MTRAN(identity_affine, Concatenation::replace);
  if (whole_device == 0) return;
  const KernelState& k = kernel();
  float width = 100;
  float height = 100;
  if (k.device != 0) {
    width = k.surface[0] / k.units_factor;
    height = k.surface[1] / k.units_factor;
  }
  WINDOW(0, width, 0, height);
  VWPORT(0, width, 0, height);
}

}  // namespace zor::drawing
