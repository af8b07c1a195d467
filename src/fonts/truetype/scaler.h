// The TrueType scaler: turns a font in the TrueType format into grid-fitted outlines and metrics.
//
// It reads no file. Its client lends it the font's bytes and its glyphs through a `FontSource`
// and charges the memory whose sizes the scaler reports. Every step checks the phase its steps
// before left, and any failure at any depth ends the step with its code.
//
//   Scaler scaler;                                    // fixed blocks: Scaler::tt_scaler_sizes()
//   scaler.tt_scaler_init();
//   scaler.tt_scaler_new_font(source, 3, 1, out);     // then charge memory_sizes[3] and [4]
//   scaler.tt_scaler_new_transform(source, request, out);
//   scaler.tt_scaler_new_glyph(source, code, 0, out);
//   scaler.tt_scaler_outline_fit(source, out);        // the points: scaler.glyph_zone()
//   scaler.tt_scaler_device_metrics(source, out);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/raster/character.h"
#include "fonts/truetype/zones.h"
#include "support/bytes.h"

namespace zor::fonts {

/// The tables the scaler knows, by number.
enum class Table : std::uint8_t {
  head,
  hhea,
  loca,
  maxp,
  cvt,
  prep,
  glyf,
  hmtx,
  cmap,
  fpgm,
  os2,
  post,
  pclt
};
inline constexpr std::size_t table_count = 13;
/// The deepest nesting of composite glyphs loaded, whatever "maxp" claims: real fonts nest a few
/// levels, and each level is a frame of the loader's recursion.
inline constexpr int composite_depth_limit = 16;

/// The bytes of one glyph as the client lent them, with what it charged for them.
struct GlyphBytes {
  std::string bytes;
  PoolCharge charge;
};

class FontSource {
 public:
  virtual ~FontSource() = default;
  /// `length` bytes of the font at `offset`, or nothing when they are not there.
  [[nodiscard]] virtual std::optional<std::string_view> data(std::uint32_t offset,
                                                             std::uint32_t length) = 0;
  /// `length` bytes at `offset` within "glyf" for glyph `index`, or nothing.
  [[nodiscard]] virtual std::optional<GlyphBytes> glyph(std::uint16_t index, std::uint32_t offset,
                                                        std::uint32_t length) = 0;
};

/// A 3 x 3 transformation of row vectors: (x', y') = (x m00 + y m10 + m20, x m01 + y m11 + m21).
struct Matrix {
  Fixed m00 = fixed_one, m01 = 0, m02 = 0;
  Fixed m10 = 0, m11 = fixed_one, m12 = 0;
  Fixed m20 = 0, m21 = 0;
  Frac m22 = frac_one;
};

struct TransformRequest {
  Fixed point_size = fixed_one;
  std::int16_t x_resolution = 72;
  std::int16_t y_resolution = 72;
  Fixed pixel_diameter = 92682;  // the square root of 2
  Matrix matrix;
};

struct FixedVector {
  Fixed x = 0, y = 0;
};

struct ScalerOutput {
  std::array<std::uint32_t, 8> memory_sizes{};
  std::uint16_t glyph_index = 0;
  std::uint16_t bytes_consumed = 0;
  FixedVector advance, left_side_bearing, left_side_bearing_line, device_left_side_bearing_line,
      device_advance, device_left_side_bearing;
  std::uint16_t advance_width = 0;
  // Written by the client before the device metrics: the outline's bounds, 26.6.
  std::int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  bool outline_present = false;
  std::int32_t contour_count = 0;
  std::uint16_t units_per_em = 0;
};

class Scaler {
 public:
  /// Byte sizes of the fixed blocks 0 to 2: the state, the interpreter's area with the angle
  /// table, and a reserve.
  [[nodiscard]] static std::array<std::uint32_t, 3> tt_scaler_sizes();

  ScalerCode tt_scaler_init();
  /// Reads the table directory and the font's header tables, sizes the work and font spaces and
  /// chooses the character map of (`platform`, `encoding`); 0xFFFF maps nothing.
  ScalerCode tt_scaler_new_font(FontSource& source, std::uint16_t platform, std::uint16_t encoding,
                                ScalerOutput& out);
  /// A new size or matrix: runs the font program the first time, and the control value program.
  ScalerCode tt_scaler_new_transform(FontSource& source, const TransformRequest& request,
                                     ScalerOutput& out);
  /// Selects the glyph of `code`, or glyph `index` when `code` is 0xFFFF.
  ScalerCode tt_scaler_new_glyph(FontSource& source, std::uint16_t code, std::uint16_t index,
                                 ScalerOutput& out);
  /// The advance width in font units: as last loaded, or from "hmtx".
  ScalerCode tt_scaler_glyph_metrics(FontSource& source, bool loaded, ScalerOutput& out);
  /// Builds the current glyph's outline in the glyph zone, as designed or grid-fitted.
  ScalerCode tt_scaler_outline(FontSource& source, ScalerOutput& out) {
    return outline_step(source, false, out);
  }
  ScalerCode tt_scaler_outline_fit(FontSource& source, ScalerOutput& out) {
    return outline_step(source, true, out);
  }
  ScalerCode tt_scaler_device_metrics(FontSource& source, ScalerOutput& out);
  /// A whole table, or nothing when it is absent or the source refuses it.
  [[nodiscard]] std::optional<std::string_view> tt_scaler_get_table(FontSource& source,
                                                                    Table table);

  /// The glyph zone as the last outline step left it: contours from point 0.
  [[nodiscard]] const Zone& glyph_zone() const { return glyph_; }
  [[nodiscard]] const GlobalState& global_state() const { return gs_; }
  [[nodiscard]] std::uint16_t units_per_em() const { return units_per_em_; }

  // The steps' own parts, used by the files that hold them.
  struct Entry {
    std::uint32_t offset = 0, length = 0;
  };
  struct Maxp {
    std::uint16_t glyphs, points, contours, composite_points, composite_contours, zones,
        twilight_points, storage, function_defs, instruction_defs, stack_elements, instruction_size,
        component_elements, component_depth;
  };
  enum class CmapFormat : std::uint8_t { none, byte, high_byte, segments, trimmed };
  struct Transform {
    Matrix matrix;
    bool mirrored = false;
    Fixed point_size = fixed_one;
    Fixed pixel_diameter = 92682;
    Fixed ppem = 0;         // before any rounding
    Fixed interp_ppem = 0;  // rounded to whole pixels when "head" flag 8 is set
    bool identity = true;
    Fixed stretch_x = fixed_one, stretch_y = fixed_one;
    // As classified for the control value program, before any component's scale.
    Fixed font_stretch_x = fixed_one, font_stretch_y = fixed_one;
  };
  struct Placement {
    std::uint16_t flags = 0;
    std::int32_t argument1 = 0, argument2 = 0;
    bool local_identity = true;
    std::int32_t parent_first = 0;  // the composite's first point
    bool component = false;
  };
  struct Loaded {
    std::int32_t first_point = 0, points = 0, first_contour = 0, contours = 0;
  };

 private:
  ScalerCode outline_step(FontSource& source, bool fit, ScalerOutput& out);
  std::string_view tt_table_part(Table table, bool required);
  void tt_scaler_begin(FontSource& source, unsigned phase);
  void tt_read_directory();
  void size_spaces(ScalerOutput& out);
  void tt_cmap_setup(std::uint16_t platform, std::uint16_t encoding);
  [[nodiscard]] std::uint16_t tt_map_code(std::uint16_t code);
  void tt_normalise_matrix();
  void tt_interp_transform();
  void tt_run_font_program();
  void tt_run_pre_program();
  void tt_scale_cvt();
  void set_graphics_sizes();
  struct Metrics {
    std::uint16_t advance = 0;
    std::int16_t lsb = 0;
  };
  Metrics tt_hmtx_lookup(std::uint16_t glyph);
  Entry tt_loca_lookup(std::uint16_t glyph);
  Loaded tt_load_glyph(std::uint16_t glyph, int depth, const Placement& placement, bool fit);
  Loaded tt_load_composite(std::uint16_t glyph, std::string_view records, std::int16_t x_min,
                           int depth, const Placement& placement, bool fit);
  /// Reads a component's scale, if its flags give one, and applies it to both transformations.
  bool tt_read_component_scale(ByteReader& in, std::uint16_t flags);
  Loaded tt_read_simple_glyph(std::string_view bytes, std::int32_t contours);
  void tt_finish_glyph(const Loaded& glyph, bool composite, std::int16_t x_min,
                       std::string_view instructions, const Placement& placement, bool fit);
  void tt_scale_points(std::size_t from, std::size_t to);
  void tt_fit_origin(std::size_t first, std::size_t phantom, bool composite);
  void tt_place_component(const Loaded& glyph, const Placement& placement);
  void tt_local_transform(const Loaded& glyph);
  void tt_transform_outline();
  void point_zone_view(const Loaded& glyph, ZoneView& view) const;

  FontSource* source_ = nullptr;
  unsigned phase_ = 0;
  std::array<Entry, table_count> directory_{};
  Maxp maxp_{};
  std::uint16_t units_per_em_ = 0;
  std::uint16_t head_flags_ = 0;
  bool long_loca_ = false;
  std::uint16_t hmetrics_ = 0;
  CmapFormat cmap_format_ = CmapFormat::none;
  std::uint32_t cmap_subtable_ = 0;  // offset in "cmap" of the subtable's data after its format
  std::uint16_t glyph_index_ = 0;
  std::uint16_t bytes_consumed_ = 2;
  Metrics last_metrics_;
  Transform transform_;
  bool font_program_pending_ = false;
  bool control_program_pending_ = false;
  AngleTable angles_{};
  GlobalState gs_;
  Zone twilight_, glyph_;
  // The glyph being built.
  std::int32_t total_points_ = 0, total_contours_ = 0;
  std::uint32_t glyph_bytes_ = 0;
  Matrix local_;
  bool saved_metrics_ = false;
  std::array<std::int32_t, 4> saved_phantoms_{};  // P1 and P2, x and y
  Loaded last_;
};

}  // namespace zor::fonts
