// The data the TrueType scaler lends its instruction interpreter: the point zones, the global
// graphics state of a font and size, and the codes both report.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fonts/truetype/fixed_point.h"

namespace zor::fonts {

/// The TrueType scaler's own codes; 0 is success. The back end maps them into its statuses.
enum class [[nodiscard]] ScalerCode : std::uint16_t {
  ok = 0,
  out_of_phase = 4101,        // a step called before the steps it depends on
  no_directory = 4103,        // the table directory could not be read
  glyph_out_of_range = 4106,  // a glyph index not below the glyph count
  bad_instruction = 4353,     // an undefined opcode, a bad index, runaway flow
  not_initialised = 4354,     // the interpreter's angle table is missing
  too_many_points = 5121,     // a glyph's points exceed maxPoints or the glyph zone
  bad_instruction_length = 5122,
  too_many_contours = 5123,  // a glyph's contours exceed maxContours or the glyph zone
  bad_font = 5125,           // "head" magic wrong, or units per em outside 16..16384
  no_cmap_subtable = 5126,
  bad_composite = 5127,  // a composite count other than -1, or nesting too deep
  data_refused = 5128,   // a read past a table's or a glyph's end, or refused by the client
  table_missing = 5129,  // a required table missing or too short, glyph data unreadable
  bad_cmap_format = 5130,
};

/// One zone of points: the twilight zone or the glyph zone. Arrays hold the zone's capacity;
/// contour start and end indices count from the zone's first point.
struct Zone {
  std::vector<F26> x, y;                     // current, 26.6
  std::vector<F26> original_x, original_y;   // scaled before hinting
  std::vector<std::int32_t> unit_x, unit_y;  // unscaled, font units
  std::vector<std::uint8_t> on_curve;        // bit 0 on the curve, bit 1 the may-overlap mark
  std::vector<std::uint8_t> touched;         // bit 0 x, bit 1 y
  std::vector<std::int32_t> starts, ends;
  std::vector<std::uint8_t> reversed;

  void resize(std::size_t points, std::size_t contours);
  [[nodiscard]] std::size_t point_capacity() const { return x.size(); }
  [[nodiscard]] std::size_t contour_capacity() const { return ends.size(); }
};

/// The part of a zone a program sees: its points are numbered from `first_point`, and its contour
/// ends count from there too (the glyph zone stores them from its own start).
struct ZoneView {
  Zone* zone = nullptr;
  std::int32_t first_point = 0;
  std::int32_t point_count = 0;  // phantom points included
  std::int32_t first_contour = 0;
  std::int32_t contour_count = 0;
};

enum class Rounding : std::uint8_t {
  half_grid,
  grid,
  double_grid,
  down_to_grid,
  up_to_grid,
  off,
  super,
  super45
};

/// The settings an instruction program starts with and changes.
struct ParameterBlock {
  F26 cvt_cut_in = 68;
  F26 single_width_cut_in = 0;
  F26 single_width = 0;
  std::int32_t scan_control = 0;
  std::int32_t instruct_control = 0;
  F26 minimum_distance = 64;
  Rounding rounding = Rounding::grid;
  std::int32_t period_mask = -64;
  Frac period45 = 0;
  std::int32_t period = 64;
  std::int32_t phase = 0;
  std::int32_t threshold = 0;
  std::int32_t delta_base = 9;
  std::int32_t delta_shift = 3;
  std::int32_t angle_weight = 128;
  std::int32_t single_width_units = 0;
  bool auto_flip = true;
};

struct Definition {
  std::int32_t offset = 0;  // of the body from its program's start
  std::int32_t length = 0;  // bytes of the body without the closing ENDF
  std::uint8_t kind = 0;    // the program it lies in
  std::uint8_t opcode = 0;  // instruction definitions only
};

enum class ProgramKind : std::uint8_t { control_values = 0, font = 1, glyph = 2 };

/// The font-unit scaling chosen at each transformation: font units to 26.6 pixels.
struct FontScaling {
  enum class Method : std::uint8_t { multiply, shift, divide };
  Method method = Method::multiply;
  std::int64_t n = 0, d = 1;
  int shift = 0;
  Fixed factor = 0;

  [[nodiscard]] F26 operator()(std::int32_t units) const;
};

/// Unit vectors of twenty slopes (2.30) and their lengths in 64ths; the interpreter checks the
/// table is there before it runs a program.
struct AngleTable {
  std::array<std::array<Frac, 2>, 20> vectors{};
  std::array<std::int16_t, 20> lengths{};
  [[nodiscard]] static AngleTable make();
};

/// What persists between the programs of one font and size.
struct GlobalState {
  std::vector<std::int32_t> stack;
  std::vector<std::int32_t> storage;
  std::vector<F26> cvt;  // scaled control values
  std::vector<Definition> functions;
  std::vector<Definition> instructions;  // `instruction_count` of them in use
  std::int32_t instruction_count = 0;
  std::uint16_t ppem = 0;
  std::int16_t point_size = 0;
  Fixed ppem_fixed = 0;
  std::array<F26, 4> compensation{};
  ParameterBlock defaults, current;
  FontScaling scaling;
  std::string_view control_value_program, font_program;
  // Whole pixels per em up to 255, with 0x400 when the transformation rotates and 0x1000 when it
  // stretches an axis.
  std::int32_t image_state = 0;
  bool identity = true;
  std::uint8_t rotation = 0;  // bit 0 rotated, bit 1 stretched
  Fixed stretch_x = fixed_one, stretch_y = fixed_one;
  const AngleTable* angles = nullptr;
  bool in_control_program = false;
  ProgramKind kind = ProgramKind::glyph;
};

}  // namespace zor::fonts
