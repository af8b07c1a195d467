// The record of every drawing window of the display layer, and the current canvas. A canvas record
// holds what drawing on its window needs: the backing store, pen and brushes with their colours,
// the two coordinate transformations and the client size they depend on, the rubber-band state and
// the callbacks through which input and redraws leave the layer. The records live in the
// registry's canvas list, newest first; every drawing operation works on the current canvas.
//
//   if (canvas_attach(drawing, number, type, units) != 1) return 0;
//   canvas_select(number);
//   CanvasRec* canvas = nullptr;  canvas_find(number, canvas);
//
// Statuses are 16-bit: 1 success, 0 no such canvas or failure, 99 a record that is not valid, 999
// out of memory; a registry status comes through as it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/window_system/drawing/attributes.h"
#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "window/wrappers/pixels.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

using window_system::BitmapHandle;

inline constexpr std::int16_t canvas_marker = 99;
inline constexpr Status16 canvas_invalid = 99;
inline constexpr Status16 out_of_memory = 999;

/// Internal canvas types.
inline constexpr std::int32_t canvas_plain = 0;
inline constexpr std::int32_t canvas_scrolling = 1;
inline constexpr std::int32_t canvas_pixmap = 9;

/// Pen style bits of extended pens.
inline constexpr std::int32_t cap_flat = 0x200;
inline constexpr std::int32_t join_mitre = 0x2000;

struct CanvasPoint {
  double x = 0, y = 0;
};
struct PixelPair {
  std::int32_t x = 0, y = 0;
};

/// The box drawn round a chosen symbol: each corner packed with x in the low half, y in the high.
struct SymbolBox {
  std::uint32_t first = 0, second = 0;
  std::int32_t on = 0;
};

/// Rubber-band state, each block led by its on flag; a reset block is all 0.
struct CrosshairBand {
  std::int32_t on = 0;
  std::array<PixelPair, 2> vertical{}, horizontal{};
};
struct CircleBand {
  std::int32_t on = 0;
  CanvasPoint anchor;
  PixelPair anchor_pixel;
  PixelRect drawn;
};
struct CursorCircleBand {
  std::int32_t on = 0;
  std::int16_t radius = 0;
  PixelRect drawn;
};
struct BoxBand {
  std::int32_t on = 0;
  std::int32_t ratio_on = 0;
  double ratio = 0;
  CanvasPoint anchor;
  PixelPair anchor_pixel;
  std::array<PixelPair, 4> drawn{};
};
struct ParallelBand {
  std::int32_t on = 0;
  CanvasPoint first, second;
  PixelPair first_pixel, second_pixel;
  std::array<PixelPair, 4> drawn{};
  std::int32_t first_set = 0;
};
struct PolylineBand {
  std::int32_t on = 0;
  CanvasPoint anchor;
  PixelPair anchor_pixel;
  std::array<PixelPair, 2> drawn{};
};
struct PolygonBand {
  std::int32_t on = 0;
  std::int32_t first_set = 0;
  CanvasPoint first, last;
  PixelPair first_pixel, last_pixel;
  std::array<PixelPair, 3> drawn{};
};

/// The coordinate block, copied whole wherever a consistent view is needed.
struct CanvasTransform {
  std::int32_t units = 0;  ///< 0 kernel units, 1 map units.
  float gfac = 0;          ///< The smaller client side / 100.
  std::int16_t height = 0;
  KernelMatrix vgk_fwd{}, vgk_inv{};
  MapMatrix map_fwd{}, map_inv{};
};

using EventCallback = void (*)(Window window, float x, float y, std::int32_t shape);
using PositionCallback = void (*)(float x, float y);
using CursorCallback = std::int32_t (*)(Window window);
using RedrawCallback = void (*)(std::int32_t& canvas_number);

inline constexpr std::size_t most_marks = 510;

struct CanvasRec {
  Window window;
  std::int16_t number = 0;
  std::int32_t type = 0;
  std::int32_t use_backing = 0;
  BitmapHandle backing;
  std::optional<window_system::Pen> pen;
  std::optional<window_system::Brush> fill_brush;
  std::optional<window_system::Brush> tile_brush;
  std::uint32_t line_pixel = 0, fill_pixel = 0;
  std::uint32_t tile_color1 = 0, tile_color2 = 0;
  std::int32_t line_cap = 0, line_join = 0;
  std::int16_t line_width = 0;
  CanvasTransform transform;
  CrosshairBand crosshair;
  CircleBand circle;
  CursorCircleBand cursor_circle;
  BoxBand box;
  ParallelBand parallel;
  PolylineBand polyline;
  PolygonBand polygon;
  Procedure old_wndproc = nullptr;
  EventCallback event_cb = nullptr;
  PositionCallback position_cb = nullptr;
  CursorCallback cursor_cb = nullptr;
  RedrawCallback redraw_cb = nullptr;
  std::int16_t mark_count = 0;
  std::array<std::int16_t, most_marks> marks{};
  SymbolBox symbol_box;
  std::int16_t marker = 0;
};

// Records.
/// Makes, fills and registers the record of a drawing window, which gets the canvas procedure.
[[nodiscard]] Status16 canvas_attach(Window window, int number, std::int32_t type,
                                     std::int32_t units);
/// Tells the map layer the canvas is gone, gives the window its procedure back and drops the
/// record with its pen, brushes and backing store.
Status16 canvas_detach(Window window);
[[nodiscard]] Status16 canvas_find(int number, CanvasRec*& canvas);
[[nodiscard]] Status16 canvas_find_by_window(Window window, CanvasRec*& canvas);
/// The number of the newest canvas whose frame's title is `title`; 0 when none.
[[nodiscard]] Status16 canvas_find_by_title(std::string_view title, std::int16_t& number);
[[nodiscard]] Status16 canvas_get_window(int number, Window& window);
[[nodiscard]] Status16 canvas_get_backing_store(Window window, BitmapHandle& bitmap);
[[nodiscard]] Procedure canvas_original_wndproc(Window window);
/// Each 0 for an empty procedure or a window without a record, which keep what they had.
Status16 canvas_set_event_callback(Window window, EventCallback callback);
Status16 canvas_set_position_callback(Window window, PositionCallback callback);
Status16 canvas_set_cursor_callback(Window window, CursorCallback callback);
Status16 canvas_set_redraw_callback(int number, RedrawCallback callback);
[[nodiscard]] RedrawCallback canvas_get_redraw_callback(int number);

/// Every valid canvas record, newest first, gathered before anything is done with them, so that
/// what is done may look canvases up.
[[nodiscard]] std::vector<CanvasRec*> canvas_all();

// The current canvas.
/// Makes the canvas current and tells the map layer its size unless it is minimised.
Status16 canvas_select(int number);
Status16 canvas_get_current(Window& window);
[[nodiscard]] Status16 canvas_current_number(std::int16_t& number);
[[nodiscard]] Status16 canvas_get_gfac(float& gfac);

// What the map layer reads of a canvas: 0 and a 0 value for no such canvas.
Status16 canvas_get_line_color(int number, std::uint32_t& pixel);
Status16 canvas_get_fill_color(int number, std::uint32_t& pixel);
Status16 canvas_get_line_width(int number, std::int16_t& width);
Status16 canvas_get_line_cap(int number, std::int32_t& cap);
Status16 canvas_get_line_join(int number, std::int32_t& join);

// Conversions. Pixels are kept wide, so that a point far off the window stays off it.
/// Map units to pixels, the point first taken to single precision.
[[nodiscard]] Status16 canvas_point_to_pixel(int number, double x, double y, int& px, int& py);
/// Pixels to the canvas's own units.
[[nodiscard]] Status16 canvas_pixel_to_point(Window window, int px, int py, double& x, double& y);
/// The first vertex of the current canvas's polygon band in its units; 0 when the band is off.
[[nodiscard]] Status16 canvas_polygon_first_point(float& x, float& y);
/// A length in the current canvas's units as pixels; kernel units are taken as pixels.
[[nodiscard]] Status16 canvas_length_to_pixels(float length, int& pixels);
/// A height in kernel units as pixels.
[[nodiscard]] Status16 canvas_height_to_pixels(int number, float height, int& pixels);

// Changes.
/// Keeps the drawing window's left, top and width in its parent and sets its height.
Status16 canvas_set_window_height(int number, int height);
/// Both arrays as the callers hold a 2 x 3 array, column by column.
Status16 canvas_set_transform(const KernelMatrix& forward, const KernelMatrix& inverse);
Status16 canvas_set_map_transform(const MapMatrix& forward, const MapMatrix& inverse);
Status16 canvas_set_units_by_type(std::int32_t units, std::int32_t type);
/// Enables or disables input to every drawing window.
Status16 canvas_enable_all(int on);

}  // namespace zor::window
