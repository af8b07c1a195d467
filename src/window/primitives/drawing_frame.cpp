#include "window/primitives/drawing_frame.h"

#include "window/settings/display_settings.h"

namespace zor::window {

PixelPoint backing_offset(Window window) {
  if (display_settings().dynamic_pan != 1) return {};
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  return {client.width(), client.height()};
}

SelectedObjects::SelectedObjects(DrawingContext& context, const DrawingObjects& objects)
    : context_(context) {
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
  if (coloured_) {
    (void)xl_RestoreTextColor(context_, old_text_);
    (void)xl_RestoreBkColor(context_, old_background_);
  }
  if (mixed_) (void)xl_SetRop2(context_, old_mix_);
}

BitmapContext::BitmapContext(const BitmapHandle& bitmap, const DrawingContext* like) {
  (void)xl_CreateCompatibleDC(like, context_);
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
