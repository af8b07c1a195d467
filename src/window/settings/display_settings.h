// The display layer's process-wide state: the settings read from the environment when the layer
// starts, which canvas is the workstation canvas, and whether new canvas windows are shown. All
// settings hold 0 until the layer starts; the canvases read them here.
//
//   read_display_settings();
//   if (display_settings().backing_store == 1) ...
#pragma once

#include <cstdint>
#include <string_view>

#include "window/map_layer/map_layer.h"

namespace zor::window {

struct DisplaySettings {
  std::int32_t crosshair_color = 0;   ///< Pixel of the exclusive-or drawing (CROSSHAIRCOLOR).
  std::int32_t black_background = 0;  ///< 1: canvases are black (CANVASCOLOR), 0 white.
  std::int32_t backing_store = 0;     ///< 1: every canvas repaints from its copy.
  std::int32_t dynamic_pan = 0;
  std::int32_t mdi_application = 0;  ///< 1: canvases and forms live in one frame window.
  std::int32_t draw_buffer = 0;      ///< 1: polylines are drawn in batches.
  std::int32_t extended_pens = 0;    ///< 1: pens have cap and join styles.
  std::int32_t max_buffer_points = 0;
  std::int32_t max_buffer_arcs = 0;
};

/// The settings, read and written by the layer.
[[nodiscard]] DisplaySettings& display_settings();
[[nodiscard]] inline std::int32_t display_black_background() {
  return display_settings().black_background;
}

/// How a colour record, as stored, becomes a pixel.
using ColorRule = std::uint32_t (*)(const ColorRecord& stored);

/// Fills the settings from the environment. A value counts by its first letters, in any case:
/// "on..." is on, "off..." off, "white..." a white background. The crosshair colour is white
/// unless the colour file names it and `rule` makes it a pixel.
void read_display_settings(ColorRule rule = nullptr);

/// True when the variable's value begins with "off" in any case; unset it is not off.
[[nodiscard]] bool setting_is_off(std::string_view name);

/// The canvas number of the workstation canvas, which callers address as 9999; -1 for none.
inline constexpr int workstation_alias = 9999;
[[nodiscard]] std::int16_t workstation_canvas();
void set_workstation_canvas(std::int16_t number);
/// The number the map layer knows a canvas by: 9999 for the workstation canvas.
[[nodiscard]] int map_layer_number(int canvas_number);

/// 1: new canvas frames are shown; any other value creates them hidden.
[[nodiscard]] int visible_display();
void set_visible_display(int value);
/// The background of an embedded program (1 black); gives the value back.
int set_embedded_background(int value);

}  // namespace zor::window
