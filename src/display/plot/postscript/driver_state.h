// The PostScript driver's one shared block: the options read at open, the printer model's values
// and the drawing state of the picture. Kind 2 writes a PostScript document with the
// installation's procedure sets, plates, marks, clipping and images; kind 3 an illustration
// document in the Illustrator 88 conventions. Private to the driver's files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/kernel/state.h"
#include "display/plot/postscript/stroke_extent.h"

namespace zor::drawing::plot::postscript {

inline constexpr std::int32_t no_path = -10000;
/// The line width (points) and the miter limit that the setup writes before any drawing.
inline constexpr double initial_line_width = 0.72;
inline constexpr double miter_limit = 3.85;

struct Options {
  std::string output_name;
  std::string model_name;
  std::string paper_name;
  std::string spot_names;
  std::array<std::string, 8> includes;
  std::string device_name;
  std::string calibration;
  double resolution = 300;
  std::int32_t page_width = 0;
  std::int32_t page_height = 0;
  std::array<double, 4> extent{};
  std::int32_t margin_x = 0;
  std::int32_t margin_y = 0;
  std::int32_t stepsize = 300;
  std::int32_t pass = 0;
  std::int32_t current_plate = -1;
  std::array<float, 8> angles{};
  float screen = -1;
  float scale = 1;
  float scale_option = 1;
  std::int32_t landscape = 0, registration = 0, crop = 0, bar = 0, information = 0;
  std::int32_t emulsion = 0, negative = 0, exclusive = 0, caddox = 0, transimg = 0;
  float mark_distance = 0.25F;
  std::int32_t monothresh = 1, compress = 1, imgbits = 8, ucr = 1;
  float setpage = -1, xoffset = 0, yoffset = 0;
  double printable_width = 0;
  double printable_height = 0;
  bool conversion = false;
  bool refused = false;  ///< The open failed: nothing is written.
};

struct Model {
  std::int32_t resolution = 0;
  std::int32_t colour = 1;
  std::array<std::int32_t, 2> paper_origin{-1, 0};
  std::array<std::int32_t, 2> paper_corner{};
  std::array<float, 5> screen_frequencies{-1, 0, 0, 0, 0};
  std::array<float, 5> screen_angles{};
};

struct Drawing {
  bool postscript = true;  ///< Kind 2; false for an illustration document.
  std::array<std::int32_t, 2> path_end{no_path, 0};
  std::optional<StrokeExtent> stroke;  ///< The paint of the pending path.
  bool group_open = false;
  double line_width = -1;
  bool width_from_pen = false;
  std::int32_t line_cap = 0;   ///< The cap code last written, 0 to 2.
  std::int32_t line_join = 0;  ///< The join code last written, 0 to 2.
  ColorRecord line_colour{-1, -1, -1};
  ColorRecord fill_colour{-1, -1, -1};
  ColorRecord saved_line_colour{-1, -1, -1};
  bool line_off_plate = false;
  bool fill_off_plate = false;
  bool spot_line_seen = false;
  bool spot_fill_seen = false;
  bool tile_active = false;
  bool tile_restore = false;
  std::int32_t tile_number = 0;
  double tile_width = 0;
  double tile_height = 0;
  bool clip_pending = false;
  std::array<double, 4> pending_clip{};
  std::array<double, 4> current_clip{-1, -1, -1, -1};
  std::int32_t font_number = 0;
  std::int32_t font_kind = -1;
  std::string font_name;
  double font_size = 0;
  std::vector<std::int32_t> defined_fonts;
  /// While a downloaded font's glyph procedures are written: glyphs are closed by "fill", their
  /// points are glyph units of no margin and stay out of the document's extent.
  bool type3 = false;
  std::array<double, 4> glyph_extent{};  ///< x1, y1, x2, y2 of the glyph measured last
  double glyph_offset_x = 0;
  std::int32_t image_colour_mode = 0;  ///< Of the image being written, as its samples are read.
  bool image_off_plate = false;        ///< The image being written has no ink on the plate.
  std::array<double, 2> eps_origin{};  ///< Points where the EPS being included is placed.
  double eps_scale = 1;                ///< Its scale.
  std::int32_t channel = -1;
  bool output_open = false;
  std::uint64_t box_position = 0;
  std::uint64_t mirror_position = 0;
  bool box_placeholder = false;
  bool mirror_placeholder = false;
  bool anything_drawn = false;
};

struct DriverState {
  Options options;
  Model model;
  Drawing drawing;
  std::int32_t conversion_flag = 0;
};

[[nodiscard]] DriverState& pstcmn();

/// Writes one line of the document with its trailing blanks removed; nothing while the output is
/// closed.
void PSTOUT(std::string_view text);

/// Points of a path: (steps / r) / 0.013889 + margin.
[[nodiscard]] double path_x(double steps);
[[nodiscard]] double path_y(double steps);
/// Points of everything else: steps / r × 72 + margin.
[[nodiscard]] double point_x(double steps);
[[nodiscard]] double point_y(double steps);

}  // namespace zor::drawing::plot::postscript
