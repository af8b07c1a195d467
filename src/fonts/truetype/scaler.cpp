/*
 * Takes a TrueType font from its raw bytes to the state needed to pick glyphs and report their
 * metrics. Control runs in phases: initialisation, then loading a font, which reads the table
 * directory, checks the header tables and sizes the working buffers, then choosing a glyph, and
 * last the metrics. The bits in `phase_` record how far that has gone, and calls that depend on
 * earlier work test them first. Helpers report failure through `trap`, and the public calls that
 * can fail this way wrap their body in `trapped`, which hands back a `ScalerCode`.
 */
#include "fonts/truetype/scaler.h"

#include <algorithm>
#include <cmath>

#include "fonts/truetype/interpreter.h"
#include "fonts/truetype/trap.h"

namespace zor::fonts {

namespace {

// Charges of the blocks whose size the records do not fix.
constexpr std::uint32_t state_bytes = 4096;
constexpr std::uint32_t interpreter_area_bytes = 1224;
constexpr std::uint32_t reserve_bytes = 512;
constexpr std::uint32_t graphics_state_bytes = 256;

// Tags are compared as four whole bytes, so the space that ends "cvt " is part of the key.
constexpr std::array<std::pair<std::string_view, Table>, table_count> known_tags{{
    {"head", Table::head},
    {"hhea", Table::hhea},
    {"loca", Table::loca},
    {"maxp", Table::maxp},
    {"cvt ", Table::cvt},
    {"prep", Table::prep},
    {"glyf", Table::glyf},
    {"hmtx", Table::hmtx},
    {"cmap", Table::cmap},
    {"fpgm", Table::fpgm},
    {"OS/2", Table::os2},
    {"post", Table::post},
    {"PCLT", Table::pclt},
}};

// One bit per phase, so that a single mask can demand several phases at once.
constexpr unsigned phase_initialised = 1, phase_font = 2, phase_transform = 4, phase_outline = 16;

// Works for any non-zero `to`, not just powers of two: 10 rounded to 4 is (10 + 3) / 4 * 4 = 12.
std::uint32_t round_up(std::uint32_t v, std::uint32_t to) { return (v + to - 1) / to * to; }

/// Bytes of a zone of `points` points and `contours` contours laid out from offset `at`.
std::uint32_t zone_end(std::uint32_t at, std::uint32_t points, std::uint32_t contours) {
  // With `at` 0, 10 points and 2 contours, a1 is 12, a2 is round_up(22, 4) = 24, and the end is 24
  // + 250 = 274.
  const std::uint32_t a1 = round_up(at + points, 4);
  const std::uint32_t a2 = round_up(a1 + 5 * contours, 4);
  return round_up(a2 + 25 * points, 2);
}

}  // namespace

// Old contents are dropped, not kept: every element is zero afterwards, even when the size stays
// the same.
void Zone::resize(std::size_t points, std::size_t contours) {
  for (auto* array : {&x, &y, &original_x, &original_y, &unit_x, &unit_y}) {
    array->assign(points, 0);
  }
  on_curve.assign(points, 0);
  touched.assign(points, 0);
  starts.assign(contours, 0);
  ends.assign(contours, 0);
  reversed.assign(contours, 0);
}

// Adding d / 2 rounds to nearest. The methods differ on negative halves: the divide branch works
// on the magnitude, so with n = 1 and d = 4, -6 units give -((2 + 6) / 4) = -2, while the shift
// branch with a shift of 2 gives (2 - 6) >> 2 = -1. Widening before the negation keeps the lowest
// 32-bit value from overflowing.
F26 FontScaling::operator()(std::int32_t units) const {
  switch (method) {
    case Method::multiply: return fix_mul(units, factor);
    case Method::shift: return wrap32((d / 2 + n * units) >> shift);
    case Method::divide:
      return units >= 0 ? wrap32((d / 2 + n * units) / d)
                        : wrap32(-((d / 2 + n * -std::int64_t{units}) / d));
  }
  return 0;
}

// Each pair p, q yields the unit vector (-p, q) / length, with the length itself kept in 64ths:
// for {1, 1}, 64 * 1.4142 rounds to 91. The vector and its length share an index, so both arrays
// must keep the order of `slopes`.
AngleTable AngleTable::make() {
  static constexpr std::array<std::array<int, 2>, 20> slopes{{
      {0, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {1, 4}, {3, 4}, {1, 5}, {2, 5}, {3, 5},
      {1, 6}, {4, 5}, {1, 7}, {2, 7}, {3, 7}, {5, 6}, {4, 7}, {1, 8}, {3, 8}, {5, 7},
  }};
  AngleTable table;
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    const double p = slopes[i][0], q = slopes[i][1];
    const double length = std::sqrt(p * p + q * q);
    table.vectors[i] = {static_cast<Frac>(std::lround(-p / length * frac_one)),
                        static_cast<Frac>(std::lround(q / length * frac_one))};
    table.lengths[i] = static_cast<std::int16_t>(std::lround(64 * length));
  }
  // The interpreter checks the y of the second vector; it is sin 45 degrees in 2.30.
  table.vectors[1][1] = 0x2D413CCD;
  return table;
}

// These sizes depend on no font, so they can be asked for at any time; those that vary by font
// come from `size_spaces`.
std::array<std::uint32_t, 3> Scaler::tt_scaler_sizes() {
  return {state_bytes, interpreter_area_bytes, reserve_bytes};
}

ScalerCode Scaler::tt_scaler_init() {
  angles_ = AngleTable::make();
  // The pointer leads into this object, so the scaler must stay at its address while the graphics
  // state is in use.
  gs_.angles = &angles_;
  phase_ = phase_initialised;
  return ScalerCode::ok;
}

// Keeps only a pointer to the source, which must therefore outlive the work done with it. It is
// stored before the phase test, so it changes even when the call traps.
void Scaler::tt_scaler_begin(FontSource& source, unsigned phase) {
  source_ = &source;
  if ((phase_ & phase) != phase) trap(ScalerCode::out_of_phase);
}

// A zero length stands for absence, whether the tag was not in the directory or its entry was
// empty. A source that returns fewer or more bytes than asked is refused, so callers can rely on
// the size matching the directory.
std::string_view Scaler::tt_table_part(Table table, bool required) {
  const Entry& entry = directory_[static_cast<std::size_t>(table)];
  if (entry.length == 0) {
    if (required) trap(ScalerCode::table_missing);
    return {};
  }
  const auto bytes = source_->data(entry.offset, entry.length);
  if (!bytes || bytes->size() != entry.length) trap(ScalerCode::data_refused);
  return *bytes;
}

// An absent table, an empty one and a failure all come back as nullopt; the caller cannot tell
// them apart.
std::optional<std::string_view> Scaler::tt_scaler_get_table(FontSource& source, Table table) {
  std::optional<std::string_view> result;
  const ScalerCode code = trapped([&] {
    tt_scaler_begin(source, phase_initialised | phase_font);
    const std::string_view bytes = tt_table_part(table, false);
    if (!bytes.empty()) result = bytes;
  });
  return code == ScalerCode::ok ? result : std::nullopt;
}

void Scaler::tt_read_directory() {
  // 28 bytes are the 12-byte header and one 16-byte record, enough to learn the count. The second
  // request then covers the whole directory: 3 tables need 12 + 48 = 60 bytes.
  const auto head = source_->data(0, 28);
  if (!head) trap(ScalerCode::no_directory);
  const auto count = field<std::uint16_t>(*head, 4);
  const auto bytes = source_->data(0, 12 + 16 * std::uint32_t{count});
  if (!bytes || bytes->size() < 12 + 16 * std::size_t{count}) trap(ScalerCode::no_directory);
  // Without this reset, a table missing from the new font would still show the entry of the
  // previous one.
  directory_ = {};
  // From the last entry to the first, so that the first of a doubled tag wins.
  for (std::uint32_t i = count; i-- > 0;) {
    const std::string_view record = bytes->substr(12 + 16 * i, 16);
    for (const auto& [tag, table] : known_tags) {
      if (record.substr(0, 4) == tag) {
        directory_[static_cast<std::size_t>(table)] = {field<std::uint32_t>(record, 8),
                                                       field<std::uint32_t>(record, 12)};
      }
    }
  }
}

// Needs `directory_` and `maxp_` to be filled already. It reports byte sizes to the caller and
// also resets the scaler's own buffers, so nothing from the former font survives in them.
void Scaler::size_spaces(ScalerOutput& out) {
  const std::uint32_t cvt_entries = directory_[static_cast<std::size_t>(Table::cvt)].length / 2;
  const std::uint32_t font_space = 4u * maxp_.storage + 8u * maxp_.function_defs +
                                   8u * maxp_.instruction_defs + 4u * cvt_entries +
                                   graphics_state_bytes;
  // The four extra places hold the phantom points that follow the outline's own points;
  // `tt_scaler_device_metrics` reads them there.
  const std::uint32_t glyph_points =
      std::max<std::uint32_t>(maxp_.points, maxp_.composite_points) + 4;
  const std::uint32_t glyph_contours =
      std::max<std::uint32_t>(maxp_.contours, maxp_.composite_contours);
  // The twilight zone is laid out after the stack, at 4 bytes per element, and the glyph zone
  // starts where it ends.
  const std::uint32_t twilight_end = zone_end(4u * maxp_.stack_elements, maxp_.twilight_points, 1);
  out.memory_sizes = {};
  out.memory_sizes[3] = zone_end(twilight_end, glyph_points, glyph_contours);
  out.memory_sizes[4] = font_space;
  gs_.stack.assign(maxp_.stack_elements, 0);
  gs_.storage.assign(maxp_.storage, 0);
  gs_.functions.assign(maxp_.function_defs, Definition{0, 0, 0xFF, 0});
  gs_.instructions.assign(maxp_.instruction_defs, Definition{});
  gs_.instruction_count = 0;
  gs_.cvt.assign(cvt_entries, 0);
  twilight_.resize(maxp_.twilight_points, 1);
  glyph_.resize(glyph_points, glyph_contours);
}

ScalerCode Scaler::tt_scaler_new_font(FontSource& source, std::uint16_t platform,
                                      std::uint16_t encoding, ScalerOutput& out) {
  return trapped([&] {
    tt_scaler_begin(source, phase_initialised);
    tt_read_directory();
    const std::string_view head = tt_table_part(Table::head, true);
    const std::string_view hhea = tt_table_part(Table::hhea, true);
    const std::string_view maxp = tt_table_part(Table::maxp, true);
    // The minimum sizes cover the furthest fields read below, such as the word at 34 in hhea and
    // the word at 30 in maxp. The short 6-byte form of maxp is thus turned down.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 32) trap(ScalerCode::table_missing);
    if (field<std::uint32_t>(head, 12) != 0x5F0F3CF5) trap(ScalerCode::bad_font);
    units_per_em_ = field<std::uint16_t>(head, 18);
    // The format's em is 16 to 16384 units; the scaling divides by it as a signed 16-bit value,
    // so an em past that range is damage, as an em of no units is.
    if (units_per_em_ < 16 || units_per_em_ > 16384) trap(ScalerCode::bad_font);
    out.units_per_em = units_per_em_;
    head_flags_ = field<std::uint16_t>(head, 16);
    long_loca_ = field<std::int16_t>(head, 50) != 0;
    hmetrics_ = field<std::uint16_t>(hhea, 34);
    const auto word = [&](std::size_t at) { return field<std::uint16_t>(maxp, at); };
    // The values are matched by position, so the member order of `maxp_` must follow the table's
    // field order from offset 4 on.
    maxp_ = {word(4),  word(6),  word(8),  word(10), word(12), word(14), word(16),
             word(18), word(20), word(22), word(24), word(26), word(28), word(30)};
    size_spaces(out);
    phase_ &= ~(phase_transform | phase_outline);
    tt_cmap_setup(platform, encoding);
    // Set only once the cmap setup has returned, so a first font that fails earlier never counts
    // as loaded.
    phase_ = phase_initialised | phase_font;
    font_program_pending_ = true;
  });
}

ScalerCode Scaler::tt_scaler_new_glyph(FontSource& source, std::uint16_t code, std::uint16_t index,
                                       ScalerOutput& out) {
  return trapped([&] {
    source_ = &source;
    phase_ = phase_initialised | phase_font | phase_transform;
    std::uint16_t glyph = index;
    bytes_consumed_ = 0;
    // 0xFFFF means that the caller chose the glyph by `index`; any other code goes through the
    // character map and counts as two bytes consumed.
    if (code != 0xFFFF) {
      bytes_consumed_ = 2;
      glyph = tt_map_code(code);
    }
    out.glyph_index = glyph;
    out.bytes_consumed = bytes_consumed_;
    glyph_index_ = glyph;
    // Checked after the outputs are written, so they hold the rejected glyph as well.
    if (glyph >= maxp_.glyphs) trap(ScalerCode::glyph_out_of_range);
  });
}

// Glyphs past the full records share the last advance and have only a bearing of their own. With 3
// full records, glyph 5 takes its advance from offset 8 and its bearing from 12 + 2 * 2 = 16.
Scaler::Metrics Scaler::tt_hmtx_lookup(std::uint16_t glyph) {
  const std::string_view hmtx = tt_table_part(Table::hmtx, true);
  if (hmetrics_ == 0) trap(ScalerCode::table_missing);
  if (glyph < hmetrics_) {
    return {field<std::uint16_t>(hmtx, 4u * glyph), field<std::int16_t>(hmtx, 4u * glyph + 2)};
  }
  return {field<std::uint16_t>(hmtx, 4u * (hmetrics_ - 1u)),
          field<std::int16_t>(hmtx, 4u * hmetrics_ + 2u * (glyph - hmetrics_))};
}

// A glyph's data ends where the next one's begins, so equal offsets give length 0, an empty glyph.
// The short form stores halved offsets: 50 and 80 mean 100 to 160, a length of 60.
Scaler::Entry Scaler::tt_loca_lookup(std::uint16_t glyph) {
  const std::string_view loca = tt_table_part(Table::loca, true);
  std::uint32_t from = 0, to = 0;
  if (long_loca_) {
    from = field<std::uint32_t>(loca, 4u * glyph);
    to = field<std::uint32_t>(loca, 4u * glyph + 4);
  } else {
    from = 2u * field<std::uint16_t>(loca, 2u * glyph);
    to = 2u * field<std::uint16_t>(loca, 2u * glyph + 2);
  }
  if (to < from) trap(ScalerCode::data_refused);
  return {from, to - from};
}

// The advance is in font units, not scaled to pixels.
ScalerCode Scaler::tt_scaler_glyph_metrics(FontSource& source, bool loaded, ScalerOutput& out) {
  return trapped([&] {
    tt_scaler_begin(source, phase_initialised | phase_font | phase_transform);
    out.advance_width = loaded ? last_metrics_.advance : tt_hmtx_lookup(glyph_index_).advance;
  });
}

ScalerCode Scaler::tt_scaler_device_metrics(FontSource& source, ScalerOutput& out) {
  return trapped([&] {
    tt_scaler_begin(source, phase_initialised | phase_font | phase_transform | phase_outline);
    const auto phantom = static_cast<std::size_t>(total_points_);
    if (phantom + 4 > glyph_.point_capacity()) trap(ScalerCode::too_many_points);
    // Shifting by 10 turns 26.6 into 16.16: 64, one pixel, becomes 65536. The shift is done in 64
    // bits and then wrapped.
    const auto at = [&](std::size_t i) {
      return FixedVector{wrap32(std::int64_t{glyph_.x[phantom + i]} << 10),
                         wrap32(std::int64_t{glyph_.y[phantom + i]} << 10)};
    };
    const FixedVector p1 = at(0), p2 = at(1), p3 = at(2), p4 = at(3);
    const auto minus = [](FixedVector a, FixedVector b) {
      return FixedVector{wrap32(std::int64_t{a.x} - b.x), wrap32(std::int64_t{a.y} - b.y)};
    };
    // The linear advance comes from the font units, not from the grid-fitted points: at 12 ppem,
    // 1024 of 2048 units give 6 pixels.
    out.advance = {short_mul_div(transform_.ppem, last_metrics_.advance, units_per_em_), 0};
    if (!transform_.identity) {
      const Matrix& m = transform_.matrix;
      const Fixed x = out.advance.x;
      // The untransformed advance has no y part, so only the first matrix row contributes.
      out.advance = {fix_mul(m.m00, x), fix_mul(m.m01, x)};
    }
    out.device_advance = minus(p2, p1);
    out.left_side_bearing_line = minus(p4, p3);
    out.device_left_side_bearing_line = minus(p4, p1);
    // The box corner is read from `out`, so `x_min` and `y_max` must already hold this glyph's
    // values.
    const FixedVector corner{wrap32(std::int64_t{out.x_min} << 10),
                             wrap32(std::int64_t{out.y_max} << 10)};
    out.left_side_bearing = minus(corner, p3);
    out.device_left_side_bearing = minus(corner, p1);
  });
}

}  // namespace zor::fonts
