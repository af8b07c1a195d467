// Copying bitmaps onto canvases and between bitmaps and contexts, and the small pictures of
// picture buttons: the raised or pressed face, the embossed look of a disabled picture, a focus
// frame and a filled rectangle. Rectangles are (left, top, right, bottom) in the target's pixels;
// copies take the source's pixels as they are unless an operation is given.
//
//   blit_bitmap(window, picture, 10, 10, 32, 32, 0, 0, BlockOperation::source_copy, backing);
//   draw_button_face(context, {0, 0, 40, 20}, 0);
#pragma once

#include <cstdint>

#include "window/primitives/drawing_frame.h"

namespace zor::window {

using window_system::BlockOperation;

/// The bitmap's area from (source_x, source_y) into the window at (x, y) and, when the backing
/// store is used, into it at the same place (moved under dynamic pan); 1.
Status16 blit_bitmap(Window window, const BitmapHandle& bitmap, int x, int y, int width, int height,
                     int source_x, int source_y, BlockOperation operation, const Backing& backing);
/// The bitmap from its origin into the rectangle.
Status16 bitmap_draw(DrawingContext& context, const BitmapHandle& bitmap, const PixelRect& rect);
/// The bitmap from `source` on into the rectangle.
Status16 bitmap_draw_from(DrawingContext& context, const BitmapHandle& bitmap,
                          const PixelRect& rect, PixelPoint source);
/// The context's pixels from its origin into the bitmap's rectangle.
Status16 bitmap_capture(const DrawingContext& context, const BitmapHandle& bitmap,
                        const PixelRect& rect);
/// The source's rectangle to the target's origin.
Status16 bitmap_extract(const BitmapHandle& source, const BitmapHandle& target,
                        const PixelRect& rect);
/// The source from its origin into the target's rectangle.
Status16 bitmap_insert(const BitmapHandle& source, const BitmapHandle& target,
                       const PixelRect& rect);
/// A new bitmap of the rectangle's size and the context's kind holding the source's
/// (0, 0, width, height) stretched to fit; 0 when it cannot be made.
Status16 bitmap_stretch(const DrawingContext& context, int source_width, int source_height,
                        const PixelRect& rect, const BitmapHandle& bitmap, BitmapHandle& made);
/// The picture embossed: its light-grey pixels in the highlight colour one pixel down and right,
/// then in the shadow colour; 0 for no bitmap.
Status16 bitmap_draw_disabled(DrawingContext& context, const BitmapHandle& bitmap,
                              const PixelRect& rect);
/// The frame and face of a picture button, raised or (`pressed` 1) pressed; 1.
Status16 draw_button_face(DrawingContext& context, const PixelRect& rect, int pressed);
/// The rectangle in the colour; the context's background colour is put back.
Status16 fill_rect_color(DrawingContext& context, const PixelRect& rect, Pixel colour);
/// The focus frame of the rectangle shrunk by 5 on every side.
Status16 draw_focus_rect(DrawingContext& context, const PixelRect& rect);

}  // namespace zor::window
