// Bitmap-scroll windows: a form's control that shows the backing store of a hidden canvas, either
// at the bitmap's own size (fixed) or in a window of the form's choosing that scrolls it up and
// down (scrolling, whose hidden canvas is 1000 pixels tall). Symbols drawn on the canvas are
// picked by clicking on them; the form hears of the pick as a field event.
//
//   const Window list = bmscroll_create(form, 7, {10, 10, 210, 210}, 1);
//   std::int16_t canvas = 0;  bmscroll_get_canvas(form, 7, canvas);  // draw the symbols there
//   bmscroll_destroy_all(form);
#pragma once

#include <cstdint>
#include <string>

#include "window/canvases/canvas_record.h"

namespace zor::window {

struct BitmapScrollRec {
  std::int16_t id = 0;
  Window owner;
  Window window;
  Window canvas_window;
  BitmapHandle bitmap;
  std::int16_t xpos = 0, ypos = 0;
  PixelRect rect;
  std::int32_t scrolls = 0;
  std::int16_t canvas = 0;
  std::int16_t ymax = 0;
  std::int16_t bm_width = 0, bm_height = 0;
  std::int16_t marker = 0;
};

/// The scroll window, or none when a class, the record or a window cannot be made.
[[nodiscard]] Window bmscroll_create(Window owner, int id, const PixelRect& rect, int scrolls);
/// The canvas has a new backing store: shown from the top, a fixed window taking its size.
Status16 bmscroll_set_bitmap(int canvas_number, const BitmapHandle& bitmap);
Status16 bmscroll_refresh(int canvas_number);
/// Destroys the scroll window, closes the canvas's symbol window and drops canvas and record.
Status16 bmscroll_destroy(Window owner, int id);
/// 1 when it was destroyed, else 0.
Status16 bmscroll_close(Window owner, int id);
Status16 bmscroll_destroy_all(Window owner);
[[nodiscard]] Status16 bmscroll_get_canvas(Window owner, int id, std::int16_t& canvas_number);
[[nodiscard]] Status16 bmscroll_exists(Window owner, int id);
/// The symbol selected in the window's symbol window ("-1" for none), at most `length` long.
[[nodiscard]] std::string bmscroll_value_text(Window owner, int id, int length);
/// (0, 0, the largest right, the largest bottom) of the owner's creation rectangles.
[[nodiscard]] PixelRect bmscroll_extent(Window owner);
/// The hidden drawing window over the scroll window, less the scroll bar's 17 pixels.
Status16 bmscroll_fit_canvas(Window scroll_window);
/// The new scroll position for a scroll request, kept within 0 and `ymax`; nothing for a request
/// above 7.
[[nodiscard]] std::optional<int> bmscroll_position(std::uint32_t request, int thumb, int ypos,
                                                   int ymax);
std::int64_t bmscroll_wndproc(const window_system::Message& message);

/// Lets the canvases tell the scroll windows of new backing stores and new pixels.
void install_scroll_windows();

}  // namespace zor::window
