/*
 * Supplies the scoped holders that the figures draw with: contexts are taken in constructors and
 * given back in destructors, and selected objects are put back the same way. A selection refers to
 * its context without owning it, so it has to end first. The file also works out the shift into
 * the backing store and paints a colour through a one-bit mask.
 */
#include "window/primitives/drawing_frame.h"

#include <array>

#include "window/settings/display_settings.h"

namespace zor::window {

// With a client area of 400 by 300 under dynamic pan, window point (10, 5) lands at (410, 305) in
// the backing store.
PixelPoint backing_offset(Window window) {
  if (display_settings().dynamic_pan != 1) return {};
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  return {client.width(), client.height()};
}

SelectedObjects::SelectedObjects(DrawingContext& context, const DrawingObjects& objects)
    : context_(context) {
  // A missing pen or brush still selects the null one and records the old one, so the destructor
  // can restore both without a test.
  if (objects.pen)
    (void)xl_SelectPen(context, objects.pen, old_pen_);
  else
    (void)xl_SelectNullPen(context, old_pen_);
  if (objects.brush)
    (void)xl_SelectBrush(context, objects.brush, old_brush_);
  else
    (void)xl_SelectNullBrush(context, old_brush_);
  if (objects.colours) {
    coloured_ = true;
    (void)xl_SetTextColor(context, objects.colours->first, old_text_);
    (void)xl_SetBkColor(context, objects.colours->second, old_background_);
  }
  if (objects.drag == 1) {
    mixed_ = true;
    (void)xl_SetRop2Not(context, old_mix_);
  }
}

SelectedObjects::~SelectedObjects() {
  (void)xl_RestorePen(context_, &old_pen_);
  (void)xl_RestoreBrush(context_, &old_brush_);
  // Colours and mix are restored only if the constructor changed them; otherwise the stored zeros
  // would overwrite the context's own values.
  if (coloured_) {
    (void)xl_RestoreTextColor(context_, old_text_);
    (void)xl_RestoreBkColor(context_, old_background_);
  }
  if (mixed_) (void)xl_SetRop2(context_, old_mix_);
}

void paint_through_mask(DrawingContext& target, const DrawingContext& mask, const PixelRect& box,
                        Pixel colour, const DrawingContext* paint) {
  // Palette-relative black and white, so that a palette display takes them as they are.
  constexpr Pixel relative_black = 0x02000000, relative_white = 0x02FFFFFF;
  using window_system::BlockOperation;
  Pixel old_background = 0, old_text = 0, ignored = 0;
  (void)xl_SetBkColor(target, relative_black, old_background);
  (void)xl_SetTextColor(target, relative_white, old_text);
  // Each pair is text colour, then background colour: clear mask bits take the first and set bits
  // the second. Here clear bits become white and set bits black.
  const std::array first{target.text_colour(), target.background_colour()};
  (void)xl_SetBkColor(target, colour, ignored);
  (void)xl_SetTextColor(target, relative_black, ignored);
  const std::array second{target.text_colour(), target.background_colour()};
  // A one-bit mask onto colour pixels takes both transfers in one pass.
  if (paint != nullptr || !target.mask_block(box, mask, {0, 0}, first, second)) {
    target.set_text_colour(first[0]);
    target.set_background_colour(first[1]);
    // The AND leaves pixels under clear bits alone and turns those under set bits to 0. The OR
    // then adds 0 under clear bits and the colour under set bits, so 0x123456 under a set bit ends
    // as exactly the new colour.
    target.copy_block(box, mask, {0, 0}, BlockOperation::source_and);
    target.set_text_colour(second[0]);
    target.set_background_colour(second[1]);
    // Pixels from `paint` are OR-ed in unmasked, which is why they must be 0 wherever the mask is
    // 0.
    target.copy_block(box, paint ? *paint : mask, {0, 0}, BlockOperation::source_or);
  }
  (void)xl_RestoreBkColor(target, old_background);
  (void)xl_RestoreTextColor(target, old_text);
}

BitmapContext::BitmapContext(const BitmapHandle& bitmap, const DrawingContext* like) {
  (void)xl_CreateCompatibleDC(like, context_);
  // A context that does not accept the bitmap is deleted at once rather than kept without it.
  if (context_ && xl_SelectObject(*context_, bitmap) != 1) (void)xl_DeleteDC(context_);
}

BitmapContext::~BitmapContext() {
  if (context_) (void)xl_DeleteDC(context_);
}

WindowContext::WindowContext(Window window) : window_(window) { (void)xl_GetDC(window, context_); }

WindowContext::~WindowContext() {
  if (context_) (void)xl_ReleaseDC(window_, context_);
}

}  // namespace zor::window
