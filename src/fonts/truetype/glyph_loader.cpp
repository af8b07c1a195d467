// The outline step: loads the current glyph, simple or composite, into the glyph zone, scales it,
// runs its instructions and applies the font transformation.

#include <algorithm>

#include "fonts/truetype/interpreter.h"
#include "fonts/truetype/scaler.h"
#include "fonts/truetype/trap.h"

namespace zor::fonts {

namespace {

// The first set is what outline_step asks of tt_scaler_begin; the last bit is added to `phase_`
// only when the outline is complete.
constexpr unsigned phase_ready = 1 | 2 | 4, phase_outline = 16;

constexpr std::uint16_t words_flag = 0x0001, values_flag = 0x0002, round_flag = 0x0004,
                        scale_flag = 0x0008, no_overlap_flag = 0x0010, more_flag = 0x0020,
                        xy_scale_flag = 0x0040, two_by_two_flag = 0x0080,
                        instructions_flag = 0x0100, my_metrics_flag = 0x0200;

// Treats the point as a row vector, so x is multiplied by `m00` and `m01`, and y by `m10` and
// `m11`. Both results are formed before either reference is written, because each needs the old x
// and y.
void tt_transform_point(std::int32_t& x, std::int32_t& y, const Matrix& m) {
  const std::int32_t nx = wrap_add(fix_mul(m.m00, x), fix_mul(m.m10, y));
  const std::int32_t ny = wrap_add(fix_mul(m.m01, x), fix_mul(m.m11, y));
  if (m.m02 != 0 || m.m12 != 0) {
    // The products are in 26.6, and times 1024 they become 16.16 like `m22`: one pixel, 64,
    // becomes 0x10000. A `w` of 0 skips the division and leaves the point as the 2 x 2 part gave
    // it.
    const std::int64_t w = (std::int64_t{frac_mul(m.m12, y)} + frac_mul(m.m02, x)) * 1024 + m.m22;
    if (w != 0 && w != fixed_one) {
      x = fix_div(nx, wrap32(w)), y = fix_div(ny, wrap32(w));
      return;
    }
  }
  x = nx, y = ny;
}

/// Reads the flags of `points` points, each flag with an optional count of repeats.
void read_point_flags(ByteReader& in, std::uint8_t* flags, std::int32_t points) {
  for (std::int32_t p = 0; p < points;) {
    const auto flag = in.read<std::uint8_t>();
    std::int32_t repeat = (flag & 8) ? in.read<std::uint8_t>() : 0;
    // The bound on `p` drops repeats beyond the last point, so a large count cannot write past the
    // flags of this glyph. The bytes 0x09 0x03 give four flags of 0x09.
    for (flags[p++] = flag; repeat > 0 && p < points; --repeat)
      flags[p++] = flag;
  }
}

/// Reads one coordinate of `points` points into `units` from index `first`: deltas, a byte with
/// its sign in `same_bit` where the flag has `short_bit`, else a word or, with `same_bit`, none.
void read_coordinates(ByteReader& in, const std::uint8_t* flags, std::int32_t points,
                      std::vector<std::int32_t>& units, std::size_t first, std::uint8_t short_bit,
                      std::uint8_t same_bit) {
  // The sum starts at 0 for each glyph and runs across its contours. With the x bits, flag 0x12
  // and byte 5 add 5, flag 0x02 and byte 5 subtract 5, flag 0x10 repeats the last value and flag 0
  // adds a signed word.
  std::int32_t value = 0;
  for (std::int32_t p = 0; p < points; ++p) {
    const std::uint8_t flag = flags[p];
    if (flag & short_bit) {
      const std::int32_t delta = in.read<std::uint8_t>();
      value += (flag & same_bit) ? delta : -delta;
    } else if (!(flag & same_bit)) {
      value += in.read<std::int16_t>();
    }
    units[first + static_cast<std::size_t>(p)] = value;
  }
}

/// `m` premultiplied by the component's 2 x 2 (a, b)/(c, d).
void tt_concat_2x2(Matrix& m, Fixed a, Fixed b, Fixed c, Fixed d) {
  // The copy is needed because `m00` and `m01` are overwritten before the lower row reads them.
  // The third column is left alone.
  const Matrix o = m;
  m.m00 = wrap_add(fix_mul(a, o.m00), fix_mul(b, o.m10));
  m.m01 = wrap_add(fix_mul(a, o.m01), fix_mul(b, o.m11));
  m.m10 = wrap_add(fix_mul(c, o.m00), fix_mul(d, o.m10));
  m.m11 = wrap_add(fix_mul(c, o.m01), fix_mul(d, o.m11));
}

// Rounds to a multiple of 64 with halves upward: 31 gives 0, 32 gives 64, -32 gives 0 and -33
// gives -64.
F26 round_pixel(F26 v) { return wrap32((std::int64_t{v} + 32) & -64); }

}  // namespace

// Loads the glyph with all its components into one zone, and only then applies the font
// transformation, so instructions work on coordinates that are merely scaled and stretched. A trap
// anywhere inside ends the step with its code.
ScalerCode Scaler::outline_step(FontSource& source, bool fit, ScalerOutput& out) {
  return trapped([&] {
    tt_scaler_begin(source, phase_ready);
    // A pending program runs before `gs_.defaults` is read, both for the bit tested below and for
    // the copy from which each glyph starts.
    if (control_program_pending_) tt_run_pre_program();
    glyph_bytes_ = 0;
    total_points_ = total_contours_ = 0;
    saved_metrics_ = false;
    // Gathers the scales of the components alone, without the font's own matrix, so it starts as
    // the identity for each outline.
    local_ = Matrix{};
    if (gs_.defaults.instruct_control & 1) fit = false;
    Placement top;
    top.flags = no_overlap_flag;
    last_ = tt_load_glyph(glyph_index_, 0, top, fit);
    tt_transform_outline();
    out.contour_count = total_contours_;
    // An empty glyph still gets a placeholder contour of one point, so the byte count tells
    // whether there is an outline, not the contour count.
    out.outline_present = glyph_bytes_ > 0;
    out.units_per_em = units_per_em_;
    phase_ |= phase_outline;
  });
}

// The view covers the four phantom points behind the glyph's own, so instructions can reach them.
// The cast is needed because this const method hands out a view through which the zone is written.
void Scaler::point_zone_view(const Loaded& glyph, ZoneView& view) const {
  view = {const_cast<Zone*>(&glyph_), glyph.first_point, glyph.points + 4, glyph.first_contour,
          glyph.contours};
}

// Appends one glyph to the zone after the points already there, recursing through
// tt_load_composite for the parts. The depth limit stops a composite that contains itself.
Scaler::Loaded Scaler::tt_load_glyph(std::uint16_t glyph, int depth, const Placement& placement,
                                     bool fit) {
  if (depth > composite_depth_limit) trap(ScalerCode::bad_composite);
  if (glyph >= maxp_.glyphs) trap(ScalerCode::glyph_out_of_range);
  last_metrics_ = tt_hmtx_lookup(glyph);
  const Entry entry = tt_loca_lookup(glyph);
  // Declared outside the block because `bytes` is read until the function returns, for a composite
  // even across the loads of its parts.
  std::optional<GlyphBytes> held;
  std::string_view bytes;
  if (entry.length > 0) {
    held = source_->glyph(glyph, entry.offset, entry.length);
    if (!held || held->bytes.size() != entry.length) trap(ScalerCode::table_missing);
    bytes = held->bytes;
    if (bytes.size() < 10) trap(ScalerCode::data_refused);  // shorter than its header
  }
  if (bytes.empty()) {
    // The side bearing stands in for x_min, which puts the origin phantom at 0. The placeholder
    // point lets the later steps treat an empty glyph like any other.
    const Loaded loaded = tt_read_simple_glyph({}, 1);
    tt_finish_glyph(loaded, false, last_metrics_.lsb, {}, placement, fit);
    return loaded;
  }
  const auto contours = field<std::int16_t>(bytes, 0);
  const auto x_min = field<std::int16_t>(bytes, 2);
  if (contours >= 0) {
    const Loaded loaded = tt_read_simple_glyph(bytes, contours);
    // Reading the glyph first matters: it has already trapped on data cut short, so the contour
    // ends and the instruction length lie within `bytes`. With two contours the length is at byte
    // 14 and the instructions begin at byte 16.
    const std::string_view body = bytes.substr(10 + 2u * static_cast<std::uint32_t>(contours));
    const auto length = field<std::uint16_t>(body, 0);
    tt_finish_glyph(loaded, false, x_min, body.substr(2, length), placement, fit);
    return loaded;
  }
  // Only -1 marks a composite; other negative counts are refused.
  if (contours != -1) trap(ScalerCode::bad_composite);
  return tt_load_composite(glyph, bytes.substr(10), x_min, depth, placement, fit);
}

Scaler::Loaded Scaler::tt_load_composite(std::uint16_t glyph, std::string_view records,
                                         std::int16_t x_min, int depth, const Placement& placement,
                                         bool fit) {
  // The first point and contour are noted before the parts load. Since the parts append to the
  // same arrays one after another, the counts are the differences of the totals afterwards.
  Loaded composite{total_points_, 0, total_contours_, 0};
  ByteReader in(records, std::endian::big);
  std::uint16_t flags = 0;
  do {
    flags = in.read<std::uint16_t>();
    const auto component = in.read<std::uint16_t>();
    Placement part;
    part.component = true;
    part.flags = flags;
    part.parent_first = composite.first_point;
    // A part of a scaled composite needs the local transformation even when it has no scale of its
    // own, so the mark is inherited.
    part.local_identity = placement.local_identity;
    if (flags & words_flag) {
      part.argument1 = in.read<std::int16_t>(), part.argument2 = in.read<std::int16_t>();
    } else if (flags & values_flag) {
      // As offsets the byte arguments are signed, as point numbers they are unsigned: the byte
      // 0xFE is -2 here and 254 in the branch below.
      const std::int8_t first = in.read<std::int8_t>();
      const std::int8_t second = in.read<std::int8_t>();
      part.argument1 = first, part.argument2 = second;
    } else {
      part.argument1 = in.read<std::uint8_t>(), part.argument2 = in.read<std::uint8_t>();
    }
    // A component's scale holds for it and its nested parts but not for the next component, so
    // both matrices are saved here and restored after the load.
    const Transform saved_transform = transform_;
    const Matrix saved_local = local_;
    const bool scaled = tt_read_component_scale(in, flags);
    if (scaled) part.local_identity = false;
    // Tested before the recursion, so that a component number or scale read from a record cut
    // short is never used.
    if (!in.ok()) trap(ScalerCode::data_refused);
    tt_load_glyph(component, depth + 1, part, fit);
    if (scaled) {
      transform_ = saved_transform;
      tt_interp_transform();
      local_ = saved_local;
    }
  } while (flags & more_flag);
  // Loading the parts has overwritten `last_metrics_`, and the phantom points of the composite
  // need its own.
  last_metrics_ = tt_hmtx_lookup(glyph);
  std::string_view instructions;
  // `flags` now holds the last component's word, so only that record decides whether instructions
  // follow.
  if (flags & instructions_flag) {
    const auto length = in.read<std::uint16_t>();
    instructions = in.bytes(length);
    if (!in.ok()) trap(ScalerCode::data_refused);
    if (length > maxp_.instruction_size) trap(ScalerCode::bad_instruction_length);
  }
  composite.points = total_points_ - composite.first_point;
  composite.contours = total_contours_ - composite.first_contour;
  tt_finish_glyph(composite, true, x_min, instructions, placement, fit);
  return composite;
}

bool Scaler::tt_read_component_scale(ByteReader& in, std::uint16_t flags) {
  if (!(flags & (scale_flag | xy_scale_flag | two_by_two_flag))) return false;
  // 0x4000 times 4 is 0x10000, which is 1.0 in both formats.
  const auto scale = [&] { return Fixed{in.read<std::int16_t>()} * 4; };  // 2.14 to 16.16
  Fixed a = 0, b = 0, c = 0, d = 0;
  if (flags & scale_flag) {
    a = d = scale();
  } else if (flags & xy_scale_flag) {
    a = scale(), d = scale();
  } else {
    a = scale(), b = scale(), c = scale(), d = scale();
  }
  // `transform_` takes the scale on top of the font's matrix and `local_` takes it alone, so the
  // two must change together. tt_interp_transform follows each change of `transform_`.
  tt_concat_2x2(transform_.matrix, a, b, c, d);
  tt_concat_2x2(local_, a, b, c, d);
  tt_interp_transform();
  return true;
}

Scaler::Loaded Scaler::tt_read_simple_glyph(std::string_view bytes, std::int32_t contours) {
  Loaded loaded{total_points_, 0, total_contours_, contours};
  const auto first_point = static_cast<std::size_t>(loaded.first_point);
  const auto first_contour = static_cast<std::size_t>(loaded.first_contour);
  // The count must respect both the font's declared maximum for one glyph and the room left in the
  // zone, which is shared by all components loaded so far.
  if (contours > maxp_.contours ||
      first_contour + static_cast<std::size_t>(contours) > glyph_.contour_capacity()) {
    trap(ScalerCode::too_many_contours);
  }
  glyph_bytes_ += static_cast<std::uint32_t>(bytes.size());
  // The sign of the determinant tells whether the matrix mirrors. A scale of -1 in x alone makes
  // it negative, and the contours are marked when this differs from `transform_.mirrored`.
  const bool mirrored = wrap32(std::int64_t{fix_mul(transform_.matrix.m00, transform_.matrix.m11)} -
                               fix_mul(transform_.matrix.m01, transform_.matrix.m10)) < 0;
  const std::uint8_t reversed = transform_.mirrored != mirrored ? 1 : 0;
  if (bytes.empty()) {  // no data: one contour of one point at the origin
    // One point and four phantoms need five places.
    if (first_point + 5 > glyph_.point_capacity()) trap(ScalerCode::too_many_points);
    glyph_.unit_x[first_point] = glyph_.unit_y[first_point] = 0;
    glyph_.on_curve[first_point] = 1;
    glyph_.starts[first_contour] = glyph_.ends[first_contour] = loaded.first_point;
    glyph_.reversed[first_contour] = reversed;
    loaded.points = 1;
    total_points_ += 1;
    total_contours_ += 1;
    return loaded;
  }
  ByteReader in(bytes.substr(10), std::endian::big);
  std::int32_t previous_end = -1;
  for (std::int32_t c = 0; c < contours; ++c) {
    const std::int32_t end = in.read<std::uint16_t>();
    // The ends must rise strictly, so each contour has at least one point. With `first_point` 10,
    // the ends 3 and 7 give the contours 10 to 13 and 14 to 17, both ends included.
    if (end <= previous_end && c > 0) trap(ScalerCode::too_many_points);
    const auto at = first_contour + static_cast<std::size_t>(c);
    glyph_.starts[at] = loaded.first_point + previous_end + 1;
    glyph_.ends[at] = loaded.first_point + end;
    glyph_.reversed[at] = reversed;
    previous_end = end;
  }
  const std::int32_t points = previous_end + 1;
  // Checked before the flags and coordinates are written; the 4 leaves room for the phantom points
  // that tt_finish_glyph adds.
  if (points > maxp_.points ||
      first_point + static_cast<std::size_t>(points) + 4 > glyph_.point_capacity()) {
    trap(ScalerCode::too_many_points);
  }
  const auto instruction_length = in.read<std::uint16_t>();
  if (instruction_length > maxp_.instruction_size) trap(ScalerCode::bad_instruction_length);
  // The instructions are only stepped over here, to reach the flags; tt_load_glyph cuts them out
  // for the run.
  in.skip(instruction_length);
  // The on-curve array first holds the raw flags, which both coordinate passes need. Only after
  // them may the flags be cut down to bit 0.
  std::uint8_t* flags = glyph_.on_curve.data() + first_point;
  read_point_flags(in, flags, points);
  read_coordinates(in, flags, points, glyph_.unit_x, first_point, 0x02, 0x10);
  read_coordinates(in, flags, points, glyph_.unit_y, first_point, 0x04, 0x20);
  if (!in.ok()) trap(ScalerCode::data_refused);
  for (std::int32_t p = 0; p < points; ++p)
    flags[p] &= 1;
  loaded.points = points;
  // The phantom points are not counted, so the next component is written over those of this one.
  total_points_ += points;
  total_contours_ += contours;
  return loaded;
}

/// Stretches the font-unit coordinates of the points [from, to) and scales them to the current
/// and original coordinates.
void Scaler::tt_scale_points(std::size_t from, std::size_t to) {
  const Fixed sx = gs_.stretch_x, sy = gs_.stretch_y;
  for (std::size_t p = from; p < to; ++p) {
    // The stretch is applied to the unit coordinates in place, so a point must pass through here
    // only once.
    if (sx != fixed_one) glyph_.unit_x[p] = fix_mul(glyph_.unit_x[p], sx);
    if (sy != fixed_one) glyph_.unit_y[p] = fix_mul(glyph_.unit_y[p], sy);
    glyph_.original_x[p] = glyph_.x[p] = gs_.scaling(glyph_.unit_x[p]);
    glyph_.original_y[p] = glyph_.y[p] = gs_.scaling(glyph_.unit_y[p]);
  }
}

void Scaler::tt_finish_glyph(const Loaded& glyph, bool composite, std::int16_t x_min,
                             std::string_view instructions, const Placement& placement, bool fit) {
  const auto first = static_cast<std::size_t>(glyph.first_point);
  const auto phantom = first + static_cast<std::size_t>(glyph.points);
  if (phantom + 4 > glyph_.point_capacity()) trap(ScalerCode::too_many_points);
  // Components may overlap unless their flags say not; the glyph itself starts with that flag.
  if (!composite && !(placement.flags & no_overlap_flag)) glyph_.on_curve[first] |= 2;
  // With x_min 50, side bearing 40 and advance 600, `p1` is 10 and the phantoms lie at 10, 610, 10
  // and 50 in font units.
  const std::int32_t p1 = std::int32_t{x_min} - last_metrics_.lsb;
  const std::array<std::int32_t, 4> phantom_x{p1, p1 + last_metrics_.advance, p1, x_min};
  for (std::size_t i = 0; i < 4; ++i) {
    glyph_.unit_x[phantom + i] = phantom_x[i];
    glyph_.unit_y[phantom + i] = 0;
    glyph_.on_curve[phantom + i] = 0;
  }
  // The points of a composite were scaled when their components loaded, so only its phantoms are
  // new.
  tt_scale_points(composite ? phantom : first, phantom + 4);
  if (fit) tt_fit_origin(first, phantom, composite);
  gs_.in_control_program = false;
  set_graphics_sizes();
  // Each glyph, component or whole, starts from the defaults, so what an earlier glyph's
  // instructions left in `current` does not carry over.
  gs_.current = gs_.defaults;
  if (fit && !instructions.empty()) {
    if (composite) {
      // The parts have been moved and transformed, so the composite's unit coordinates are worked
      // back from the scaled ones. With 1000 units per em and 12 pixels, x = 384, six pixels,
      // gives 384 * 1024000 / 786432 = 500.
      const std::int32_t units = std::int32_t{units_per_em_} * 1024;
      for (std::size_t p = first; p < phantom + 4; ++p) {
        glyph_.unit_x[p] = mul_div(glyph_.x[p], units, transform_.interp_ppem);
        glyph_.unit_y[p] = mul_div(glyph_.y[p], units, transform_.interp_ppem);
      }
    }
    gs_.kind = ProgramKind::glyph;
    ZoneView twilight{&twilight_, 0, static_cast<std::int32_t>(twilight_.point_capacity()), 0, 1};
    ZoneView view;
    point_zone_view(glyph, view);
    // The order of the views matters: zone pointer 0 means the twilight zone and 1 the glyph.
    if (const ScalerCode code = tt_exec({twilight, view}, instructions, gs_);
        code != ScalerCode::ok) {
      trap(code);
    }
  }
  if (placement.component) {
    // A composite component is placed whole, like a simple one; its own parts were transformed.
    if (!composite && !placement.local_identity) tt_local_transform(glyph);
    tt_place_component(glyph, placement);
  }
  // The origin and advance points kept from a component replace the composite's own, after its
  // instructions have run. Clearing the mark keeps them from reaching another composite.
  if (composite && saved_metrics_) {
    glyph_.x[phantom] = saved_phantoms_[0], glyph_.y[phantom] = saved_phantoms_[1];
    glyph_.x[phantom + 1] = saved_phantoms_[2], glyph_.y[phantom + 1] = saved_phantoms_[3];
    saved_metrics_ = false;
  }
}

/// Moves the origin to a whole pixel, with a simple glyph's points, and the advance point to the
/// rounded advance; the points as they are now become the originals the instructions start from.
void Scaler::tt_fit_origin(std::size_t first, std::size_t phantom, bool composite) {
  const F26 r = round_pixel(glyph_.x[phantom]);
  // The components of a composite were already fitted and placed, so its points stay put and only
  // its origin phantom is rounded.
  if (!composite) {
    const F26 shift = wrap32(std::int64_t{r} - glyph_.x[phantom]);
    for (std::size_t p = first; p < phantom + 4; ++p)
      glyph_.x[p] = wrap_add(glyph_.x[p], shift);
  }
  for (std::size_t p = first; p < phantom + 4; ++p) {
    glyph_.original_x[p] = glyph_.x[p];
    glyph_.original_y[p] = glyph_.y[p];
    glyph_.touched[p] = 0;
  }
  glyph_.x[phantom] = glyph_.original_x[phantom] = r;
  // Gives the advance in 16.16 pixels, and the shift by 10 below turns it into 26.6. At 12 pixels
  // and 1000 units per em, an advance of 600 gives 471859, then 461, and with an origin of 0 it
  // rounds to 448, seven pixels.
  const std::int32_t w = short_mul_div(
      transform_.interp_ppem,
      wrap32(std::int64_t{glyph_.unit_x[phantom + 1]} - glyph_.unit_x[phantom]), units_per_em_);
  glyph_.x[phantom + 1] = round_pixel(wrap_add((w + 512) >> 10, r));
}

void Scaler::tt_local_transform(const Loaded& glyph) {
  const Matrix& m = local_;
  // A matrix that only scales by positive factors returns at once; mirrored, skewed or perspective
  // ones go on.
  if (!(m.m00 < 0 || m.m11 < 0 || m.m01 != 0 || m.m02 != 0 || m.m10 != 0 || m.m12 != 0)) return;
  const auto first = static_cast<std::size_t>(glyph.first_point);
  const std::size_t end = first + static_cast<std::size_t>(glyph.points) + 4;
  const Fixed sx = gs_.stretch_x, sy = gs_.stretch_y;
  for (std::size_t p = first; p < end; ++p) {
    // The stretch is divided out first, so that the matrix acts on unstretched coordinates, and
    // the font's own stretch is put on afterwards. With a stretch of 0 the points collapse to the
    // origin instead of saturating in the division.
    if (sx != 0 && sy != 0) {
      glyph_.x[p] = fix_div(glyph_.x[p], sx);
      glyph_.y[p] = fix_div(glyph_.y[p], sy);
      tt_transform_point(glyph_.x[p], glyph_.y[p], m);
    } else {
      glyph_.x[p] = glyph_.y[p] = 0;
    }
    if (transform_.font_stretch_x != fixed_one) {
      glyph_.x[p] = fix_mul(glyph_.x[p], transform_.font_stretch_x);
    }
    if (transform_.font_stretch_y != fixed_one) {
      glyph_.y[p] = fix_mul(glyph_.y[p], transform_.font_stretch_y);
    }
    glyph_.original_x[p] = glyph_.x[p];
    glyph_.original_y[p] = glyph_.y[p];
    glyph_.touched[p] = 0;
    tt_transform_point(glyph_.unit_x[p], glyph_.unit_y[p], m);
  }
}

// Moves a loaded component, phantoms included, either by an offset in font units or so that one of
// its points meets a point of the parent. Only the current coordinates move; when fitting,
// tt_fit_origin later copies them to the originals for the composite.
void Scaler::tt_place_component(const Loaded& glyph, const Placement& placement) {
  const auto first = static_cast<std::size_t>(glyph.first_point);
  const std::size_t end = first + static_cast<std::size_t>(glyph.points) + 4;
  F26 dx = 0, dy = 0;
  if (placement.flags & values_flag) {
    dx = gs_.scaling(placement.argument1);
    dy = gs_.scaling(placement.argument2);
    if (!gs_.identity) dx = fix_mul(dx, gs_.stretch_x), dy = fix_mul(dy, gs_.stretch_y);
    if (placement.flags & round_flag) dx = round_pixel(dx), dy = round_pixel(dy);
  } else {
    const std::int64_t anchor = std::int64_t{placement.parent_first} + placement.argument1;
    const std::int64_t own = std::int64_t{glyph.first_point} + placement.argument2;
    // The anchor must belong to a part of the parent loaded before this one, and the other point
    // to the component itself, which excludes its phantoms. The first component therefore has no
    // point to attach to.
    if (placement.argument1 < 0 || anchor >= glyph.first_point || placement.argument2 < 0 ||
        placement.argument2 >= glyph.points) {
      trap(ScalerCode::bad_composite);
    }
    const auto a = static_cast<std::size_t>(anchor), b = static_cast<std::size_t>(own);
    // With the anchor at 320 and the component's point at 128, `dx` is 192 and the two points
    // coincide after the move.
    dx = wrap32(std::int64_t{glyph_.x[a]} - glyph_.x[b]);
    dy = wrap32(std::int64_t{glyph_.y[a]} - glyph_.y[b]);
  }
  for (std::size_t p = first; p < end; ++p) {
    glyph_.x[p] = wrap_add(glyph_.x[p], dx);
    glyph_.y[p] = wrap_add(glyph_.y[p], dy);
  }
  if (placement.flags & my_metrics_flag) {
    const std::size_t phantom = end - 4;
    // Copied after the move and kept aside, because the next component's points will overwrite
    // these places.
    saved_phantoms_ = {glyph_.x[phantom], glyph_.y[phantom], glyph_.x[phantom + 1],
                       glyph_.y[phantom + 1]};
    saved_metrics_ = true;
  }
}

void Scaler::tt_transform_outline() {
  if (transform_.identity) return;
  // The four phantoms behind the last point are transformed too, so the metrics follow the
  // outline.
  const std::size_t end = static_cast<std::size_t>(total_points_) + 4;
  const Fixed sx = gs_.stretch_x, sy = gs_.stretch_y;
  const Matrix& m = transform_.matrix;
  if (sx == 0 || sy == 0) {
    std::fill_n(glyph_.x.begin(), end, 0);
    std::fill_n(glyph_.y.begin(), end, 0);
    return;
  }
  if (m.m02 != 0 || m.m12 != 0 || m.m22 != fixed_one) {
    for (std::size_t p = 0; p < end; ++p) {
      glyph_.x[p] = fix_div(glyph_.x[p], sx);
      glyph_.y[p] = fix_div(glyph_.y[p], sy);
      tt_transform_point(glyph_.x[p], glyph_.y[p], m);
    }
    return;
  }
  // Without perspective the division by the stretch is folded into the matrix once instead of
  // being done for each point. A stretch of 2.0 and an `m00` of 2.0 give `a` = 1.0.
  const Fixed a = fix_div(m.m00, sx), b = fix_div(m.m01, sx);
  const Fixed c = fix_div(m.m10, sy), d = fix_div(m.m11, sy);
  for (std::size_t p = 0; p < end; ++p) {
    // Both old values are kept, since x is written before y is computed from it.
    const F26 x = glyph_.x[p], y = glyph_.y[p];
    glyph_.x[p] = wrap_add(fix_mul(c, y), fix_mul(a, x));
    glyph_.y[p] = wrap_add(fix_mul(d, y), fix_mul(b, x));
  }
}

}  // namespace zor::fonts
