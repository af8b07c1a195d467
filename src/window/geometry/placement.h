// Where a new canvas window appears. The map layer keeps, for each canvas class, a size record and
// a position record; these routines turn the two into the screen rectangle of the new frame:
// absolute, cascaded, or hung in one of nineteen ways on a point of the screen, of a canvas frame
// or of a form window, and kept on the screen. Only the cascade offset lasts between calls.
//
//   SizeRecord size{1, 208, 144};
//   PositionRecord position{0, 100, 50};
//   PixelRect frame;  win_default_rect(position, size, frame);  // (100, 50, 308, 194)
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Size kind, width, height. Kind 1: the height is the window's whole height; any other kind adds
/// the menu bar's height.
struct SizeRecord {
  std::int32_t kind = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

/// Placement code, x (or x offset), y (or y offset), reference window, reference point code and the
/// reference point's x and y within the reference rectangle.
struct PositionRecord {
  std::int32_t placement = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t reference = -1;
  std::int32_t point_code = 11;
  std::int32_t point_x = 0;
  std::int32_t point_y = 0;
};

/// Placement codes beside the relative ones 1 to 6 and 11 to 19.
inline constexpr std::int32_t place_screen_corner = -99999;
inline constexpr std::int32_t place_cascaded = -1;
inline constexpr std::int32_t place_absolute = 0;

/// Reference window codes: the workstation canvas's frame, a canvas frame's number given as
/// -(code) - 10, a form id from 0; the rest stand for the screen.
inline constexpr std::int32_t reference_workstation = -2;
inline constexpr std::int32_t reference_first_canvas = -10;

/// How the windows that placements refer to are found. The canvas frames and the forms install
/// their lookups; unset, or answering a null window, there is no such window.
struct ReferenceWindows {
  /// The frame window of a canvas number; 1 and the frame, else the lookup's failure status.
  std::function<Status16(int canvas_number, Window& frame)> canvas_frame;
  /// The window of the form with that id.
  std::function<Window(int form_id)> form_window;
};
[[nodiscard]] ReferenceWindows& reference_windows();

/// The window's screen rectangle for the two records; `size` may be rewritten. A position that
/// cannot be worked out starts at (0, 0). 1.
Status16 win_default_rect(const PositionRecord& position, SizeRecord& size, PixelRect& rect);
/// Fills `size` for a window-size type 1 to 5 as kind 2; 0 and nothing changed for another type.
Status16 win_type_size(int type, SizeRecord& size);
/// The window's size: 300 x 300 (the record rewritten so) when the record's width or height is
/// below 1; else the record's, with the menu bar unless kind 1; at least 10, at most the screen.
void win_clamp_size(SizeRecord& size, int& width, int& height);
/// The window's position for its size, never negative. 1; else the failed reference lookup's or
/// placement's status, with (0, 0).
Status16 win_position(const PositionRecord& position, int width, int height, int& x, int& y);
/// The reference point of a reference window code and point code, and the reference rectangle's
/// size. 1; else the failed canvas lookup's status.
Status16 win_reference(int reference, int point_code, int px, int py, int& x, int& y, int& width,
                       int& height);
/// The position of a width x height window placed by `code` at the reference point (rx, ry) of a
/// reference rw x rh, pushed back onto the screen on the right and bottom. 0 for codes 7 to 10 and
/// outside the table.
Status16 win_place_at(int width, int height, int code, int rx, int ry, int rw, int rh, int dx,
                      int dy, int& x, int& y);

/// Sets the cascade offset back to its start, for a program that starts over.
void reset_cascade();

}  // namespace zor::window
