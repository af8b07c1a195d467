// The state of the graphics kernel: one process-wide block that every primitive, transformation and
// device driver works on. Coordinates inside the kernel are single precision and in device units;
// page units are device units divided by the page-units factor. Everything starts at zero, as at
// process start; the kernel's start-up routine and a device's initialise request fill it in.
//
//   KernelState& k = kernel();
//   if (k.clipping) ...
//   reset_kernel();   // tests: back to process start
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "window/map_layer/map_layer.h"

namespace zor::drawing {

/// Three 32-bit words with swapped 16-bit halves: a device colour index or colour components.
using window::ColorRecord;

/// A 2×3 affine matrix in column order (a11, a21, a12, a22, b1, b2):
/// x' = a11·x + a12·y + b1, y' = a21·x + a22·y + b2.
using Affine = std::array<float, 6>;

inline constexpr Affine identity_affine{1, 0, 0, 1, 0, 0};

/// A rectangle of the device surface, device units.
struct DeviceRect {
  float xmin = 0;
  float xmax = 0;
  float ymin = 0;
  float ymax = 0;
};

struct DevicePoint {
  float x = 0;
  float y = 0;
};

/// One real of a device operation, carried bit for bit: a colour record travels in the reals, and
/// its component form is a NaN as a float.
struct DeviceReal {
  std::uint32_t bits = 0;

  [[nodiscard]] static constexpr DeviceReal of(float value) {
    return {std::bit_cast<std::uint32_t>(value)};
  }
  [[nodiscard]] static constexpr DeviceReal word(std::int32_t value) {
    return {std::bit_cast<std::uint32_t>(value)};
  }
  [[nodiscard]] constexpr float value() const { return std::bit_cast<float>(bits); }
  [[nodiscard]] constexpr std::int32_t as_word() const { return std::bit_cast<std::int32_t>(bits); }
};

struct KernelState {
  // Units and tolerances.
  float angle_unit = 0;  ///< Radians per angle unit.
  float grain = 0;       ///< Stored as 0.8g² + 0.8g + 0.2.
  float half_turn = 0;
  float minimum_extent = 0;
  std::int32_t precision_exponent = 0;

  // The device's characteristics (set by its initialise request).
  float device_unit_size = 0;             ///< Tenths of a millimetre per device unit.
  float raster_resolution = 0;            ///< 100 × raster pixels per device unit.
  std::array<float, 4> surface{};         ///< Width, height; the same pair as set at opening.
  std::array<float, 8> character_cell{};  ///< Width, height, character gap, line gap, four more.
  std::int32_t input_word = 0;

  // Transformations.
  float units_factor = 0;  ///< Device units per page unit.
  float last_page_units = 1.0F;
  Affine modelling{};
  Affine forward{};
  Affine inverse{};
  DevicePoint pivot;
  std::array<float, 4> window{};  ///< First x, second x, first y, second y, world units.
  DeviceRect viewport;
  DeviceRect clip;
  bool stale = false;
  bool relative = false;
  bool modelling_on = false;
  bool clipping = false;

  // Pen and position.
  DevicePoint device_position;  ///< The driver's own pen.
  DevicePoint current;          ///< Where the next draw starts.
  bool pen_up = false;          ///< The next point starts a new line.
  bool device_pen_up = false;   ///< The driver's pen is lifted.
  bool hidden = false;
  bool polar_valid = false;

  // Errors and capture.
  std::int32_t error_word = 0;
  std::int32_t error_class = 0;
  std::int32_t nesting = 0;  ///< The routine whose call is being written, 0 when none.
  bool capture = false;
  bool capture_open = false;
  bool converted = false;

  // Colours.
  ColorRecord reset_colour{};
  ColorRecord line_colour{};
  ColorRecord text_colour{};
  ColorRecord shade_colour{};
  ColorRecord tile_background{};
  ColorRecord marker_colour{};
  ColorRecord marker_mask{};
  ColorRecord text_mask{};

  // Dashes.
  std::int32_t dash_pattern = 0;
  std::array<std::int32_t, 15> dash_digits{};  ///< Least significant first.
  std::int32_t dash_position = 0;              ///< Number of digits stored.
  std::array<std::int32_t, 9> predefined_patterns{};
  std::int32_t device_patterns = 0;  ///< Highest pattern the device draws itself; -1 none.
  std::int32_t dash_work = 0;
  std::int32_t dash_index = 0;
  bool dash_gap = false;  ///< The current element is a gap.
  float dash_remainder = 0;

  // Device and its capabilities.
  std::int32_t device = 0;
  std::int32_t model = 0;
  std::int32_t variant = 0;
  bool small_variant = false;
  bool echo = false;
  bool groups = false;
  bool device_clips = false;
  bool dots = false;
  bool eps = false;
  bool graphic_input = false;
  bool device_tiles = false;
  bool tile_outline = false;
  bool vector_mode = false;                 ///< The terminal is drawing vectors.
  std::array<bool, 4> text_capabilities{};  ///< Rotation, sizing, slant, spacing.
  std::int32_t highest_font = 0;
  std::array<std::int32_t, 4> quality_table{};
  std::int32_t panel_quality = 0;
  std::int32_t device_fill_value = 0;
  std::int32_t tile_number = 0;
  std::int32_t baud_rate = 0;
  std::int32_t base_line_length = 0;
  std::int32_t line_length = 0;
  bool terminal_switch = false;

  // Text.
  float text_angle = 0;
  float text_slant = 0;
  std::array<float, 2> text_size{};
  std::array<float, 2> justification{};
  std::int32_t text_position = 0;
  std::int32_t text_font = 0;
  std::int32_t text_cursor = 0;
  std::int32_t text_quality = 0;
  bool text_changed = false;
  bool world_text = false;
  std::int32_t typesetting = 0;
  std::int32_t text_alignment = 0;
  std::int32_t text_spacing = 0;
  DevicePoint margin_point;
  std::array<float, 2> gaps{};  ///< Character and line gap, as factors minus one.
  float margin_width = 0;
  std::array<float, 2> gap_lengths{};  ///< Character and line gap of the text size, device units.
  std::int32_t text_direction = 0;
  // What the device was last told of text; a device's start sets them to 0.
  float device_text_angle = 0;
  float device_text_slant = 0;
  std::int32_t device_text_size = 0;
  std::int32_t device_text_font = 0;

  // Panels, fills, pens and markers.
  bool panels = false;
  std::int32_t fill = 0;        ///< The fill-panel flag, as it was given.
  std::int32_t fill_value = 0;  ///< The fill-panel value: a hatch pattern; 0 a plain fill.
  std::int32_t tile_flag = 0;   ///< The tile-panel switch, 1 on.
  std::array<DeviceReal, 2> tile_size{};  ///< Width and height words, passed to the device.
  /// Angle (radians) and spacing (device units) of the 25 hatch patterns; zero until set.
  std::array<std::array<float, 2>, 25> hatch{};
  bool picture_matched = false;  ///< A picture entry was hit while its picture was recorded.
  std::int32_t polygon_limit = 0;
  bool polylines = false;
  std::array<float, 2> pen_widths{};
  float line_cap = 0;
  float line_join = 0;
  std::int32_t marker_font = 0;
  std::array<float, 3> marker{};  ///< Width, height (world units; width 0 the base height), angle.
  std::int32_t marker_mask_kind = 0;
  float marker_mask_size = 0;
  std::int32_t pen_type = 0;
  float pen_type_value = 0;
};

[[nodiscard]] KernelState& kernel();

/// Back to the state at process start, for tests.
void reset_kernel();

}  // namespace zor::drawing
