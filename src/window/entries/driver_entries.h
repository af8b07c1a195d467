// The display driver's entries, through which the map layer makes, selects, sizes and destroys
// canvases, asks for window geometry, runs the rubber bands on the workstation canvas and picks
// locations. Callers name canvases as the map layer does: 9999 for the workstation canvas, any
// other number as it is; classes are 1, 2 and 9 (an off-screen canvas), units 1 kernel, 2 map.
//
//   const CanvasMade made = CREATECANVAS("", position, size, 1, 1, redraw);
//   if (made.status != 0) ...;       // nothing was made
//   DESTROYCANVAS(made.number);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "window/canvases/canvas_record.h"
#include "window/geometry/placement.h"

namespace zor::window {

/// Canvas classes of the map layer.
inline constexpr int class_offscreen = 9;

struct CanvasMade {
  std::int32_t number = -1;
  std::int32_t status = 0;  ///< 0, or -1 when no canvas could be made
};

/// Makes a shown (as the visible-display value says) canvas; class 9 goes to `CREATEPIXMAP`.
[[nodiscard]] CanvasMade CREATECANVAS(std::string_view title, const PositionRecord& position,
                                      const SizeRecord& size, int canvas_class, int units_word,
                                      RedrawCallback redraw);
/// A hidden canvas "View <n>" with its Pan/Zoom items greyed.
[[nodiscard]] CanvasMade CREATEPIXMAP(std::string_view title, const PositionRecord& position,
                                      const SizeRecord& size, int canvas_class, int units_word,
                                      RedrawCallback redraw);
void DISABLEZOOM(int canvas_class, int flag);
void ZOOMMENU(int canvas_class, int flag);
/// 0; -1 for the workstation canvas, -2 when there is no such canvas, -3 when it cannot go.
[[nodiscard]] int DESTROYCANVAS(int number);
int SELECTCANVAS(int number);
/// The drawing window's height (kernel units), then the canvas is selected.
void SETWINDOWHEIGHT(int number, float height);
inline void SETCANVASHEIGHT(int number, float height) { SETWINDOWHEIGHT(number, height); }
void REDRAWCANVAS(int number);
int SETCALLBACK(int number, RedrawCallback redraw);
/// The frame's caption, at most `capacity` - 1 characters; empty for no such canvas.
[[nodiscard]] std::string GETWINLABEL(int number, int capacity);
/// The canvas whose frame has exactly this caption (9999 the workstation canvas); -1 for none.
[[nodiscard]] int GETFRAME4LABEL(std::string_view title);
/// The drawing window's handle as "0x.."; nothing for no such canvas.
[[nodiscard]] std::optional<std::string> GETXWINID(int number);
struct WindowPair {
  int first = 0, second = 0;
};
/// The frame's outer width and height; nothing for no such canvas.
[[nodiscard]] std::optional<WindowPair> GETWINSIZE(int number);
/// The frame's top-left corner on the screen.
[[nodiscard]] std::optional<WindowPair> GETWINPOS(int number);
[[nodiscard]] int GETTITLEBAR();
[[nodiscard]] int GETBORDERWIDTH();
void WINDOWUNITS(int canvas_class, int units_word);
[[nodiscard]] WindowPair SCRSIZ();
[[nodiscard]] float GETGFAC();
/// The smaller side of the drawing window's client area; nothing for no such canvas.
[[nodiscard]] std::optional<float> GETZRAST(int number);
/// The current canvas's own number, the workstation canvas's too.
[[nodiscard]] int GEVTHN();

// The rubber bands of the workstation canvas (points in its units).
void STARTPOSITION(double x, double y);
void UPDATEPOSITION(double x, double y);
void ENDPOSITION();
void CURSORCIRCLE(int flag, double radius);
void WINDOWBEGIN(double x, double y);
void WINDOWDONE();
void WINDOWCIRCLE();
void WINDOWLINES();
void WINDOWBOXES();
void WINDOWPOLY(double x1, double y1, double x2, double y2);
void WINDOWPARA(double x1, double y1, double x2, double y2);
void WINDOWRATIO(double x, double y, double ratio);
void WINDOWLINE(double x1, double y1, double x2, double y2);
/// Canvas number as it is, not mapped.
void SETSYMBOLBOX(int flag, int number, float x1, float y1, float x2, float y2);
void WINDOWCURSOR(int cursor_code);

struct Pick {
  int button = 0;
  float x = 0, y = 0;  ///< pixels, y from the bottom of the drawing area
  int canvas = 0;      ///< 9999 for the workstation canvas
};
/// Waits for a pick with the crosshair (unless tracking is on).
[[nodiscard]] Pick GETPICKLOCATION();
void TIMERSYNC();
void FLUSHPOINTSBUFFER();
void DISPLAYSYNC();
void TRACKZE(int flag);
void DRAGZE();
void PANZE();
void SETBRUSH();
/// In brush mode: a stroke into the arrays; the button code that ended it, 0 outside brush mode.
int DOBRUSH(int capacity, std::int32_t& count, std::span<double> x, std::span<double> y);
void VKWINSTATS(int first, int second);
void SCROLLFIRSTDRAW(int symbol_window);

/// The canvas number of a caller's number: the workstation canvas's for 9999.
[[nodiscard]] int canvas_number_in(int number);
/// The internal type of a canvas class.
[[nodiscard]] std::int32_t canvas_type_of_class(int canvas_class);

}  // namespace zor::window
