// The calls that leave the window layer for the map-composition layer above it. Each program's
// main installs the ones it serves; one left unset gives the answer stated beside it, as a program
// without a map layer would.
//
//   map_layer().canvas_zoom = [](int canvas_class) { return canvas_class == 1 ? 1 : 0; };
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zor::window {

/// The map display's colour: three 32-bit words with their 16-bit halves swapped as stored; in
/// order, a colour index when the first value is not negative, else -1 and cyan, magenta, yellow
/// and black from 0 to 32000.
using ColorRecord = std::array<std::int32_t, 3>;

/// Statuses of a colour-file lookup.
enum class ColorFileStatus : int { found = 0, no_file = 1, no_such_name = 2 };

struct MapLayer {
  /// The zoom word of a canvas class; unset 0 (Pan/Zoom greyed).
  std::function<std::int32_t(int canvas_class)> canvas_zoom;
  /// The units word of a canvas class (1 kernel units, 2 map units); unset 0.
  std::function<std::int32_t(int canvas_class)> canvas_units;
  /// Looks a colour name up in the colour file, the record written only when found; unset, there
  /// is no colour file.
  std::function<ColorFileStatus(std::string_view name, double intensity, ColorRecord& record)>
      colorfile_lookup;
  /// A canvas is gone from the window layer; unset nothing.
  std::function<void(int canvas_number)> canvas_cleared;
  /// A canvas of that number (9999 the workstation canvas) has a client area of that size and is
  /// current; unset nothing.
  std::function<void(int width, int height, int canvas_number)> viewport_resized;
  /// Recompute the current map's transformation; unset nothing.
  std::function<void()> recompute_map;
  // The display's colour library. Unset: no layout is made (-1), no device is chosen, no entries
  // are counted, and a match is the palette's nearest index.
  std::function<int(int& reserved, int& ramp, int& cube, int& total, int reserved_high, int most)>
      cmap_layout;
  std::function<void(int device)> cmap_set_device;
  std::function<int()> cmap_cube_size;
  std::function<int()> cmap_free_count;
  std::function<int()> cmap_ramp_start;
  std::function<std::optional<std::uint32_t>(int red, int green, int blue)> cmap_match;
  // The symbol windows, one a canvas, by canvas number. Unset, no symbol window is open.
  /// The symbol selected in the window.
  std::function<int(int window_number)> symbol_selected;
  /// The symbol under the point (canvas units), which it also selects.
  std::function<int(int window_number, double x, double y)> symbol_pick;
  /// Closes the window; 0, or -1 when none is open.
  std::function<int(int window_number)> symbol_close;
  /// The pixel of a colour record as stored; unset, the palette's own rule.
  std::function<std::optional<std::uint32_t>(const ColorRecord& record)> color_record_to_pixel;
};

/// The hooks in use.
[[nodiscard]] MapLayer& map_layer();

/// The answers of the hooks, unset ones included.
[[nodiscard]] std::int32_t CANGZM(int canvas_class);
[[nodiscard]] std::int32_t CANGUI(int canvas_class);
[[nodiscard]] ColorFileStatus colorfile_lookup(std::string_view name, double intensity,
                                               ColorRecord& record);
void CANCLR(int canvas_number);
void VGKRESIZE(int width, int height, int canvas_number);
void CMAP();
/// -1 when no symbol is selected, none lies there, or no window is open (an unset hook included).
[[nodiscard]] int SYMWIN(int window_number);
[[nodiscard]] int SYMPCK(int window_number, double x, double y);
int SYMCLS(int window_number);
/// Nothing when no rule for the record is at hand.
[[nodiscard]] std::optional<std::uint32_t> color_record_to_pixel(const ColorRecord& record);

}  // namespace zor::window
