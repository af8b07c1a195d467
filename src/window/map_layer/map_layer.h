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
#include <span>
#include <string_view>

namespace zor::window {

/// The map display's colour: three 32-bit words with their 16-bit halves swapped as stored; in
/// order, a colour index when the first value is not negative, else -1 and cyan, magenta, yellow
/// and black from 0 to 32000.
using ColorRecord = std::array<std::int32_t, 3>;

/// Statuses of a colour-file lookup.
enum class ColorFileStatus : int { found = 0, no_file = 1, no_such_name = 2 };

/// A new canvas showing a box picked on another (Create of the Pan/Zoom menu).
struct BoxCanvasRequest {
  std::string_view title;
  std::array<std::int32_t, 7> position{};  ///< a position record, placement -99999
  std::array<std::int32_t, 3> size{};      ///< an empty size record
  double ax = 0, ay = 0, bx = 0, by = 0;   ///< the two corners, in the canvas's units
  int canvas_class = 0;
  void (*redraw)(std::int32_t& canvas_number) = nullptr;
};

/// Commands of display-list capture: attributes and geometry as they are recorded.
enum class CaptureCommand : int {
  line_color = 1,
  fill_color = 2,
  fill_pattern = 3,
  line_width = 4,
  line = 6,
  polyline = 7,
  line_cap = 8,
  line_join = 9,
  polygon = 10,
};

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
  /// Sets the colour library's entry to the colour.
  std::function<void(int index, int red, int green, int blue)> cmap_set_entry;
  // The symbol windows, one a canvas, by canvas number. Unset, no symbol window is open.
  /// The symbol selected in the window.
  std::function<int(int window_number)> symbol_selected;
  /// The symbol under the point (canvas units), which it also selects.
  std::function<int(int window_number, double x, double y)> symbol_pick;
  /// Closes the window; 0, or -1 when none is open.
  std::function<int(int window_number)> symbol_close;
  /// Opens the window (mode 1 a list, 2 a selection) on the symbols of a kind that the text
  /// names; its status. Unset 0.
  std::function<int(int kind, std::string_view symbols, int mode, int option, int window_number)>
      symbol_open;
  /// Gives an open window a new list of symbols; its status. Unset 0.
  std::function<int(int kind, std::string_view symbols, int mode, int option, int window_number)>
      symbol_list;
  /// Marks symbol n selected; its status. Unset 0.
  std::function<int(int window_number, int symbol)> symbol_select;
  /// Shows the window from symbol n; its status. Unset 0.
  std::function<int(int window_number, int symbol)> symbol_position;
  /// The pixel of a colour record in order (see `SwapColorRecord`); unset, the palette's own rule.
  std::function<std::uint32_t(const ColorRecord& record)> color_record_to_pixel;

  // The Pan/Zoom commands ask the map layer to change a canvas's extent (numbers as the map layer
  // knows them, 9999 the workstation canvas); unset nothing changes.
  std::function<void(int number, double x, double y)> canvas_pan;
  /// Zoom kind 1 in, 2 out, 3 to the box (a, b)-(c, d), 4 in at the centre, 5 out at the centre.
  std::function<void(int number, int kind, double a, double b, double c, double d)> canvas_zoom_to;
  std::function<void(int number, int source, double x, double y)> canvas_scale_one;
  std::function<void(const BoxCanvasRequest& request)> canvas_from_box;
  /// Makes the canvas current and lists what the map layer knows of it.
  std::function<void(int number, std::string_view caption)> canvas_information;
  /// The bounds of a canvas class's maps: left, bottom, right, top; unset none.
  std::function<std::optional<std::array<double, 4>>(int canvas_class)> canvas_bounds;
  /// Draws a symbol window's contents from its top-left corner (map units); unset nothing.
  std::function<void(double x, double y, int number)> symbol_window_draw;

  // Display-list capture: the capture flag, and the recorders. Unset, capture is off and nothing
  // is recorded.
  std::function<bool()> capture_active;
  std::function<void()> capture_stop;
  std::function<bool(CaptureCommand command, std::int64_t value)> capture_simple_command;
  std::function<void(double x1, double y1, double x2, double y2)> draw_captured_line;
  std::function<void(std::span<const float> points)> draw_captured_polyline;
  std::function<void(std::span<const float> points)> draw_captured_polygon;

  /// The pattern table: slot's bitmap scaled to columns x rows, rows padded to 4 bytes, first
  /// pixel in the highest bit; 0 when it was written. Unset 1: no pattern.
  std::function<int(int slot, int columns, int rows, std::span<std::uint8_t> buffer)> pattern;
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
void CANPN2(int number, double x, double y);
void CANZM2(int number, int kind, double a, double b, double c, double d);
void CANS12(int number, int source, double x, double y);
void CANSP2(const BoxCanvasRequest& request);
void CANINW(int number, std::string_view caption);
[[nodiscard]] std::optional<std::array<double, 4>> GTOBND(int canvas_class);
void SYMRDW(double x, double y, int number);
[[nodiscard]] int pat_get(int slot, int columns, int rows, std::span<std::uint8_t> buffer);
/// -1 when no symbol is selected, none lies there, or no window is open (an unset hook included).
[[nodiscard]] int SYMWIN(int window_number);
[[nodiscard]] int SYMPCK(int window_number, double x, double y);
int SYMCLS(int window_number);
/// Exchanges the 16-bit halves of each word: a stored record comes in order, and back.
void SwapColorRecord(ColorRecord& record);

/// Whether a display list is being recorded.
[[nodiscard]] bool capture_on();
/// Switches capture off, as a failed recording does.
void capture_off();
/// Appends a one-value command to the display list; false when it could not (unset: always).
[[nodiscard]] bool CaptureSimpleCommand(CaptureCommand command, std::int64_t value);
// The geometry recorders: each records, when the list asks for them first, the current canvas's
// attributes, then the segment (as integers), the polyline (x, y pairs in kernel units) or the
// polygon (pixels), and switches capture off when recording fails. They draw nothing.
void DrawCapturedLine(double x1, double y1, double x2, double y2);
void DrawCapturedPolyline(std::span<const float> points);
void DrawCapturedPolygon(std::span<const float> points);

}  // namespace zor::window
