// The drawing window's procedure and the picture of the current canvas as a whole. Every drawing
// window keeps a backing store of its client size (three times each side under dynamic pan, the
// window showing the middle); a paint copies the damaged area back from it, a resize builds it
// afresh and asks the owner to redraw. Clearing, saving and restoring rectangles and drawing
// one-bit masks work on the window and, when the canvas uses it, on the backing store.
//
//   canvas_attach(drawing, number, type, units);  // the drawing window gets `canvas_wndproc`
//   canvas_clear();
//   canvas_draw_mask(words, 1, 2, 10, 20, blue);
#pragma once

#include <cstdint>
#include <span>

#include "platform/window_system/messages/messages.h"
#include "window/canvases/canvas_record.h"

namespace zor::window {

/// Repaints, resizes and hands input on; then the window's old procedure, whose result it gives.
std::int64_t canvas_wndproc(const window_system::Message& message);
/// A bitmap of the window's client size (or three times it) cleared to the background; 0 when
/// none can be made.
Status16 backing_store_create(Window window, BitmapHandle& bitmap);
void canvas_paint(Window window);
/// Clears the window, builds a new backing store when the canvas uses one, takes the new size
/// and selects the canvas, then calls its redraw callback. 0 when there is no such canvas.
Status16 canvas_resize(Window window);
/// Calls the redraw callback with the rubber bands taken down and switched on again after.
Status16 canvas_redraw(int number);
void canvas_focus(Window window);
void canvas_unfocus(Window window);
/// Moves the mouse to where it is, so that the window sees it again.
void canvas_resend_mouse(Window window);

Status16 canvas_clear();
/// The box from (x1, y1) to (x2, y2), taken as it comes.
Status16 canvas_clear_rect(int x1, int y1, int x2, int y2);
/// The clip edge, bottom-left origin; it holds only while the contexts it was set in do.
Status16 canvas_set_clip(int left, int top, int right, int bottom);
/// Saves the rectangle (kernel units) from the backing store or the window; 0 when it is empty.
Status16 canvas_save_rect(double x1, double y1, double x2, double y2, int& width, int& height);
/// Puts the saved rectangle back with its top-left corner at the point; 0 when none is saved.
Status16 canvas_restore_at(double x, double y);
Status16 canvas_space_after(double x, double y, int& px, int& py, int& width, int& height);
/// The whole client area (`whole` 1) or the rectangle in the canvas's units as a new bitmap.
Status16 canvas_copy_region(int number, int whole, double x1, double y1, double x2, double y2,
                            BitmapHandle& bitmap);
/// The set bits of a one-bit image (`width` words of 16 bits a row, first pixel in the highest bit
/// of each word as the words are held) in `colour`; the clear bits leave the picture.
Status16 canvas_draw_mask(std::span<const std::uint16_t> words, int width, int height, int x, int y,
                          std::uint32_t colour);
Status16 canvas_blit_bitmap(const BitmapHandle& bitmap, int x, int y, int width, int height,
                            int source_x, int source_y, std::uint32_t operation);

}  // namespace zor::window
