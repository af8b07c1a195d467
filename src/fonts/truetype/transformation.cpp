// The new-transformation step: pixels per em and a normalised matrix from the client's request,
// the classification the interpreter reads, the font-unit scaling, and the two font-wide programs.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fonts/truetype/interpreter.h"
#include "fonts/truetype/scaler.h"
#include "fonts/truetype/trap.h"

namespace zor::fonts {

namespace {

// Bits of phase_, which tt_scaler_begin is given as the steps that must have run. A completed
// transformation stores all three.
constexpr unsigned phase_initialised = 1, phase_font = 2, phase_transform = 4;

// Entries may stray by 33/65536, about 0.0005, from 1 or 0 and still count as identity: 65503
// passes, 65502 does not. m20, m21 and m22 are not consulted, since tt_normalise_matrix has
// already used them up.
bool tt_is_identity(const Matrix& m) {
  if (m.m00 == fixed_one && m.m11 == fixed_one && m.m01 == 0 && m.m02 == 0 && m.m10 == 0 &&
      m.m12 == 0) {
    return true;
  }
  const auto near_one = [](Fixed v) { return v >= 65503 && v <= 65569; };
  const auto near_zero = [](Fixed v) { return v >= -33 && v <= 33; };
  return near_one(m.m00) && near_one(m.m11) && near_zero(m.m01) && near_zero(m.m02) &&
         near_zero(m.m10) && near_zero(m.m12);
}

// The larger magnitude of a row, or twice it when the two lie within 33 of each other, as on a
// diagonal. (65536, 0) gives 65536, and (46341, 46341) gives 92682. Widening to 64 bits first
// keeps abs and the doubling from overflowing.
Fixed tt_axis_scale(Fixed a, Fixed b) {
  const std::int64_t ua = std::abs(std::int64_t{a}), ub = std::abs(std::int64_t{b});
  const std::int64_t hi = std::max(ua, ub), lo = std::min(ua, ub);
  return saturate(hi - lo > 33 ? hi : 2 * hi);
}

/// The scaling of font units to 26.6 pixels for `ppem` (16.16) and an em of `units`.
FontScaling choose_scaling(Fixed ppem, std::uint16_t units) {
  // The result is n / d = ppem * 64 / (units * 65536) after common factors of two are dropped. At
  // 12 pixels per em and an em of 2048 the ratio is 0.375, so 2048 units become 768, which is 12
  // pixels in 26.6.
  std::int64_t n = ppem, d = std::int64_t{units} << 16;
  const int t = tt_trailing_zeros(static_cast<std::uint32_t>(n | d) | (n == 0 && d == 0)) - 1;
  if (t > 0) n >>= t, d >>= t;
  // The factor 64 goes into n while n stays below 2^31 with it; for a larger n, d is divided by 64
  // instead.
  if (n >= 0x2000000) {
    d >>= 6;
  } else {
    n <<= 6;
  }
  FontScaling scaling;
  scaling.n = n, scaling.d = d == 0 ? 1 : d;
  // A large n is folded into one 16.16 factor, rounded to nearest by adding half the divisor. A
  // smaller n is kept exact, with a shift where d is a power of two and a division otherwise.
  if (n >= 0x8000) {
    scaling.method = FontScaling::Method::multiply;
    scaling.factor = saturate(((n << 16) + scaling.d / 2) / scaling.d);
  } else if (const int s =
                 d > 0 && d <= 0xFFFFFFFF ? tt_log2_exact(static_cast<std::uint32_t>(d)) : -1;
             s >= 0) {
    scaling.method = FontScaling::Method::shift;
    scaling.shift = s;
  } else {
    scaling.method = FontScaling::Method::divide;
  }
  return scaling;
}

}  // namespace

// Reduces the matrix to a 2 x 2 part whose largest magnitude is 1.0 and moves the scale taken out
// into ppem. A diagonal of 2.0 at 12 pixels per em becomes a diagonal of 1.0 at 24. An all-zero
// matrix is left alone, as there is nothing to divide by.
void Scaler::tt_normalise_matrix() {
  Matrix& m = transform_.matrix;
  // Folds the perspective column into the 2 x 2 part. This needs the translation and the 2.30 m22,
  // so it must come before both are overwritten below.
  if (m.m02 != 0) {
    m.m00 = wrap32(std::int64_t{m.m00} - mul_div(m.m02, m.m20, m.m22));
    m.m01 = wrap32(std::int64_t{m.m01} - mul_div(m.m02, m.m21, m.m22));
  }
  if (m.m12 != 0) {
    m.m10 = wrap32(std::int64_t{m.m10} - mul_div(m.m12, m.m20, m.m22));
    m.m11 = wrap32(std::int64_t{m.m11} - mul_div(m.m12, m.m21, m.m22));
  }
  m.m20 = m.m21 = 0;
  // From 2.30 to 16.16, rounded: 2^30 becomes 65536.
  m.m22 = wrap32((std::int64_t{m.m22} + 8192) >> 14);
  const Fixed d = std::max(tt_max_abs(m.m00, m.m01), tt_max_abs(m.m10, m.m11));
  if (d != fixed_one && d != 0) {
    m.m00 = fix_div(m.m00, d), m.m01 = fix_div(m.m01, d);
    m.m10 = fix_div(m.m10, d), m.m11 = fix_div(m.m11, d);
    transform_.ppem = fix_mul(transform_.ppem, d);
  }
}

void Scaler::tt_interp_transform() {
  const Matrix& m = transform_.matrix;
  transform_.identity = tt_is_identity(m);
  // A quarter turn, with both diagonal entries 0, does not count as rotated; it shows only in the
  // stretch and identity values.
  const bool rotated = (m.m00 != 0 || m.m11 != 0) && (m.m10 != 0 || m.m01 != 0);
  if (transform_.identity) {
    transform_.stretch_x = transform_.stretch_y = fixed_one;
  } else {
    transform_.stretch_x = tt_axis_scale(m.m00, m.m01);
    transform_.stretch_y = tt_axis_scale(m.m10, m.m11);
  }
  // The cap of 255 keeps the size out of the flag bits 0x400 and 0x1000 added below.
  gs_.image_state = std::min<std::int32_t>(
      static_cast<std::int32_t>((std::int64_t{transform_.interp_ppem} + 0x8000) >> 16), 255);
  if (!transform_.identity && rotated) gs_.image_state |= 0x400;
  if (transform_.stretch_x != fixed_one || transform_.stretch_y != fixed_one) {
    gs_.image_state |= 0x1000;
  }
  gs_.identity = transform_.identity;
  // Bit 1 needs diagonal entries that are neither equal nor opposite: 1.0 with 0.5 sets it, 1.0
  // with -1.0 does not.
  gs_.rotation = static_cast<std::uint8_t>(
      (rotated ? 1 : 0) | (m.m00 != m.m11 && std::int64_t{m.m00} + m.m11 != 0 ? 2 : 0));
  gs_.stretch_x = transform_.stretch_x;
  gs_.stretch_y = transform_.stretch_y;
}

void Scaler::set_graphics_sizes() {
  gs_.ppem = static_cast<std::uint16_t>((std::int64_t{transform_.interp_ppem} + 0x8000) >> 16);
  gs_.point_size = static_cast<std::int16_t>((std::int64_t{transform_.point_size} + 0x8000) >> 16);
  gs_.ppem_fixed = transform_.interp_ppem;
}

ScalerCode Scaler::tt_scaler_new_transform(FontSource& source, const TransformRequest& request,
                                           ScalerOutput& out) {
  static_cast<void>(out);
  return trapped([&] {
    tt_scaler_begin(source, phase_initialised | phase_font);
    Matrix& m = transform_.matrix = request.matrix;
    // The sign of the determinant, taken in doubles because products of two 16.16 values overflow
    // 32 bits.
    transform_.mirrored =
        static_cast<double>(m.m00) * m.m11 - static_cast<double>(m.m01) * m.m10 < 0;
    transform_.point_size = request.point_size;
    transform_.pixel_diameter = request.pixel_diameter;
    // The higher resolution sets the pixels per em and the other axis is shrunk in the matrix. At
    // 300 x 150 and 12 points, ppem is 50 and the y column is halved.
    std::int16_t base = request.x_resolution;
    if (request.x_resolution >= request.y_resolution) {
      if (request.x_resolution != request.y_resolution) {
        for (Fixed* entry : {&m.m01, &m.m11, &m.m21}) {
          *entry = short_mul_div(*entry, request.y_resolution, request.x_resolution);
        }
      }
    } else {
      base = request.y_resolution;
      for (Fixed* entry : {&m.m00, &m.m10, &m.m20}) {
        *entry = short_mul_div(*entry, request.x_resolution, request.y_resolution);
      }
    }
    // Must precede tt_normalise_matrix, which multiplies ppem by the scale it removes.
    transform_.ppem = short_mul_div(request.point_size, base, 72);
    tt_normalise_matrix();
    transform_.interp_ppem = transform_.ppem;
    if (head_flags_ & 8) {
      transform_.interp_ppem = wrap32((std::int64_t{transform_.ppem} + 0x8000) & ~0xFFFFll);
    }
    tt_interp_transform();
    set_graphics_sizes();
    // The sizes are already set, so the font program can read them. The flag is cleared only after
    // success; a trap leaves it pending for the next transformation.
    if (font_program_pending_) {
      tt_defaults(gs_.defaults);
      gs_.current = gs_.defaults;
      tt_run_font_program();
      font_program_pending_ = false;
    }
    // The control value program is only marked as due here; tt_run_pre_program runs it.
    control_program_pending_ = true;
    phase_ = phase_initialised | phase_font | phase_transform;
  });
}

void Scaler::tt_run_font_program() {
  // Starts the instruction definitions afresh, so a repeated run does not add to those of a failed
  // one.
  gs_.instruction_count = 0;
  const std::string_view fpgm = tt_table_part(Table::fpgm, false);
  gs_.font_program = fpgm;
  if (fpgm.empty()) return;
  gs_.kind = ProgramKind::font;
  ZoneView twilight{&twilight_, 0, static_cast<std::int32_t>(twilight_.point_capacity()), 0, 1};
  ZoneView none{&glyph_, 0, 0, 0, 0};
  if (const ScalerCode code = tt_exec({twilight, none}, fpgm, gs_); code != ScalerCode::ok) {
    trap(code);
  }
}

void Scaler::tt_scale_cvt() {
  gs_.scaling = choose_scaling(transform_.interp_ppem, units_per_em_);
  const std::string_view cvt = tt_table_part(Table::cvt, false);
  // Stops at the shorter of the two tables, so a short or odd-sized "cvt" never makes field()
  // trap.
  for (std::size_t i = 0; i < gs_.cvt.size() && 2 * i + 1 < cvt.size(); ++i) {
    gs_.cvt[i] = gs_.scaling(field<std::int16_t>(cvt, 2 * i));
  }
}

void Scaler::tt_run_pre_program() {
  // Cleared before the run, so a program that fails is not tried again until the next
  // transformation.
  control_program_pending_ = false;
  // The default diameter 92682 gives 512 >> 10 = 0, no compensation; a diameter of 65536 gives 27,
  // used with both signs.
  const F26 e = (93194 - std::int64_t{transform_.pixel_diameter}) >> 10;
  gs_.compensation = {0, wrap32(e), wrap32(-e), 0};
  gs_.in_control_program = true;
  set_graphics_sizes();
  tt_defaults(gs_.defaults);
  gs_.current = gs_.defaults;
  transform_.font_stretch_x = gs_.stretch_x;
  transform_.font_stretch_y = gs_.stretch_y;
  tt_scale_cvt();
  gs_.kind = ProgramKind::control_values;
  const std::string_view prep = tt_table_part(Table::prep, false);
  gs_.control_value_program = prep;
  gs_.font_program = tt_table_part(Table::fpgm, false);
  const auto twilight_points = static_cast<std::int32_t>(twilight_.point_capacity());
  // One contour spans the whole twilight zone, and zeroing the points keeps positions from an
  // earlier size out of this run.
  twilight_.starts[0] = 0;
  twilight_.ends[0] = twilight_points - 1;
  for (auto* array : {&twilight_.x, &twilight_.y, &twilight_.original_x, &twilight_.original_y}) {
    std::fill(array->begin(), array->end(), 0);
  }
  ZoneView twilight{&twilight_, 0, twilight_points, 0, 1};
  ZoneView none{&glyph_, 0, 0, 0, 0};
  const ScalerCode code = tt_exec({twilight, none}, prep, gs_);
  gs_.in_control_program = false;
  // Unless the program set bit 1 of instruct_control, the settings it leaves become the defaults
  // for what runs later; with the bit set, those from tt_defaults stay.
  if (!(gs_.current.instruct_control & 2)) gs_.defaults = gs_.current;
  if (code != ScalerCode::ok) trap(code);
}

}  // namespace zor::fonts
