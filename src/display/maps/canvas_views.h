// Pan, zoom and full views of a canvas window, canvases created from a box, and the canvas
// information listing. A canvas box is the page extent of a canvas whose class works in page
// units, else the map region that the page shows; each request stores a new box (`CANSBX`) and
// asks the window layer to repaint the window.
//
//   CANZM2(0, 4, 0, 0, 0, 0);        // half the width and height around the centre
//   CANPN2(0, x, y);                  // the centre moves to (x, y)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/maps/canvases.h"

namespace zor::drawing::maps {

using Box4 = std::array<double, 4>;  ///< x minimum, y minimum, x maximum, y maximum.

/// The canvas box of the current canvas.
[[nodiscard]] Box4 CANGBX();
/// The rubber box: the page extent, or the map's clip extent.
[[nodiscard]] Box4 CANRBX();

enum class ZoomMode : int { in_at = 1, out_at = 2, box = 3, in = 4, out = 5 };

/// Window 0 stands for the workstation window in all four.
void CANPN2(int window, double x, double y);
void CANZM2(int window, int mode, double x1, double y1, double x2, double y2);
/// The full surface (page units) or full page (map units), centred on (x, y) or, with `keep`,
/// on the current centre.
void CANS12(int window, int keep, double x, double y);
void CANINW(int window, std::string_view name);
void CANINF(std::string_view name);

struct CanvasExtent {
  Box4 box;
  std::string text;  ///< "Map extent: ..." or "Page extent: ...", the box to three decimals.
};
/// The canvas box of the canvas showing `window`, which becomes current (0: the current canvas),
/// and its extent line; none when no canvas shows the window or it cannot be made current.
[[nodiscard]] std::optional<CanvasExtent> CANEXW(int window);

/// A canvas of `canvas_class` showing the box with corners a and b; its window, -1 when none.
[[nodiscard]] std::int32_t CANSP2(std::string_view title, std::span<const std::int32_t> position,
                                  std::span<const std::int32_t> size, std::int32_t style, double ax,
                                  double ay, double bx, double by, int canvas_class,
                                  RedrawRoutine redraw);

}  // namespace zor::drawing::maps
