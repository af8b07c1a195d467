// The display-driver entries of picking and of the shapes that follow the cursor: where the map
// layer asks for a point, switches rubber bands on and off, marks lines and sets the symbol box.
// Coordinates are the canvas's own units; the shapes run on every canvas, anchored on the
// workstation canvas.
//
//   WINDOWBEGIN(20, 80);  WINDOWBOXES();
//   const Pick pick = GETPICKLOCATION();  // button 1, (30, 60) on canvas 1
//   WINDOWDONE();
#pragma once

namespace zor::window {

struct Pick {
  int button = 0;
  double x = 0, y = 0;  ///< pixels from the bottom left of the drawing area
  int canvas = 0;       ///< 9999 for the workstation canvas
};

/// Waits for a click or digit key under a full-window crosshair (unless positions are tracked).
[[nodiscard]] Pick GETPICKLOCATION();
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
void SETSYMBOLBOX(int flag, int canvas_number, double x1, double y1, double x2, double y2);
void WINDOWCURSOR(int code);

}  // namespace zor::window
