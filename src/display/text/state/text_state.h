// The kernel's text state beyond what the kernel block holds: the hardware size number, the
// typeset buffer and line advance, the text mask's mode and width, the tile panel, the text
// precision chosen for the device, the marker-text switch, and the items that only saved state
// records carry. Device units unless said otherwise.
#pragma once

#include <array>
#include <cstdint>

namespace zor::drawing::text {

inline constexpr std::int32_t most_text_codes = 320;

/// How the device gets a string: whole, one character at a time, or as strokes.
enum class TextPrecision : std::int32_t { string = 1, character = 2, stroke = 3 };

struct TextState {
  std::int32_t hardware_size = 0;  ///< 0: an explicit size.
  float line_advance = 1;          ///< Lines the next typeset line moves down.
  std::array<std::int32_t, most_text_codes> typeset{};
  std::int32_t typeset_count = 0;

  std::int32_t mask_mode = 0;
  float mask_width = -1;

  TextPrecision precision = TextPrecision::string;
  std::array<float, 2> device_cell{};           ///< The hardware character width and height in use.
  std::array<std::int32_t, 42> device_fonts{};  ///< The device font of each stroke font.
  std::array<float, 8> hardware_sizes{};        ///< Size factors of the device's text sizes.
  std::int32_t hardware_size_count = 0;

  bool marker_text = false;  ///< Set while a marker is drawn from a font.

  std::array<float, 2> carried_reals{};  ///< Two reals that only state records set.

  // Typesetting.
  std::int32_t script_depth = 0;      ///< Levels pushed by the script commands, beyond 9 too.
  std::array<float, 20> tab_stops{};  ///< Distances from the margin origin along the baseline.
  float script_ratio = 0.5F;          ///< How much each script level shrinks the characters.
  bool line_ended = false;            ///< Set by the commands that end a line.
  float script_base_height = 0;       ///< The line height when the first level was pushed.
  std::array<std::int32_t, 9> script_kinds{};
  std::array<float, 9> script_shifts{};  ///< How far each level moved the pen up, device units.

  bool replaying = false;  ///< Set by graphics-file replay around its own restores.
};

[[nodiscard]] TextState& text_state();

/// Back to the state at process start.
void reset_text_state();

/// Slants and sizes closer than this to a limit count as at it; radians or device units.
inline constexpr float text_tolerance = 1.0e-5F;

}  // namespace zor::drawing::text
