// The shared way of drawing one figure into a drawing window and, when its canvas keeps one, into
// the same place of its backing store: the window's context and a context on the backing bitmap,
// each with the same objects selected and put back after. Under dynamic pan the backing store is
// three times the client size each way with the window in its middle, so what goes into it is
// moved by the client size.
//
//   DrawingObjects objects{.pen = &pen, .null_brush = true, .drag = drag};
//   draw_in_window_and_backing(window, {use_backing, backing}, objects,
//                              [&](DrawingContext& context, PixelPoint offset) { ... });
#pragma once

#include <optional>

#include "platform/window_system/drawing/context.h"
#include "window/wrappers/drawing.h"

namespace zor::window {

using window_system::PixelPoint;

/// Where the backing store lies relative to the window: (client width, client height) under
/// dynamic pan, else (0, 0).
[[nodiscard]] PixelPoint backing_offset(Window window);

[[nodiscard]] inline PixelRect moved_by(const PixelRect& box, PixelPoint by) {
  return {box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y};
}

/// A canvas's backing store as the primitives are given it.
struct Backing {
  int use = 0;  ///< 1: the figure goes into `bitmap` too
  BitmapHandle bitmap;
};

/// What a figure is drawn with; each is selected for the drawing and put back after.
struct DrawingObjects {
  const Pen* pen = nullptr;      ///< none: the null pen
  const Brush* brush = nullptr;  ///< none: the null brush
  int drag = 0;                  ///< 1: the inverting mix
  /// The text and background colours a pattern brush shows, when given.
  std::optional<std::pair<Pixel, Pixel>> colours;
};

/// Selects the objects into the context for as long as it is held.
class SelectedObjects {
 public:
  SelectedObjects(DrawingContext& context, const DrawingObjects& objects);
  SelectedObjects(const SelectedObjects&) = delete;
  SelectedObjects& operator=(const SelectedObjects&) = delete;
  ~SelectedObjects();

 private:
  DrawingContext& context_;
  Pen old_pen_;
  Brush old_brush_;
  Pixel old_text_ = 0, old_background_ = 0;
  bool coloured_ = false;
  bool mixed_ = false;
  std::int16_t old_mix_ = 0;
};

/// Blackens what lies in `box` under the one-bit mask's set bits, then paints them: in
/// `colour`, or (with `paint`) with the pixels of that context, which are 0 where the mask is 0.
void paint_through_mask(DrawingContext& target, const DrawingContext& mask, const PixelRect& box,
                        Pixel colour, const DrawingContext* paint = nullptr);

/// A context on a bitmap, deleted when it goes; null when none could be had.
class BitmapContext {
 public:
  explicit BitmapContext(const BitmapHandle& bitmap, const DrawingContext* like = nullptr);
  BitmapContext(const BitmapContext&) = delete;
  BitmapContext& operator=(const BitmapContext&) = delete;
  ~BitmapContext();
  [[nodiscard]] DrawingContext* get() const { return context_.get(); }

 private:
  Context context_;
};

/// A window's context, released when it goes; null when none could be had.
class WindowContext {
 public:
  explicit WindowContext(Window window);
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;
  ~WindowContext();
  [[nodiscard]] DrawingContext* get() const { return context_.get(); }

 private:
  Window window_;
  Context context_;
};

/// Runs `draw(context, offset)` on the window with offset (0, 0) and, with `backing.use` 1, on the
/// backing store with `backing_offset`; the objects are selected on both.
template <class Draw>
void draw_in_window_and_backing(Window window, const Backing& backing,
                                const DrawingObjects& objects, Draw draw) {
  const WindowContext on_window(window);
  if (!on_window.get()) return;
  {
    const SelectedObjects selected(*on_window.get(), objects);
    draw(*on_window.get(), PixelPoint{});
  }
  if (backing.use != 1 || !backing.bitmap) return;
  const BitmapContext on_backing(backing.bitmap, on_window.get());
  if (!on_backing.get()) return;
  const SelectedObjects selected(*on_backing.get(), objects);
  draw(*on_backing.get(), backing_offset(window));
}

}  // namespace zor::window
