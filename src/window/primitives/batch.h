// The drawing batch: while it is open, every drawing call on the current canvas reuses one context
// on its window and one on its backing store, with the canvas's pen and brush already selected.
// Changes of pen or brush close it and open it again.
//
//   if (batch_open(window, &pen, use_backing, backing, &brush) == 1) { ...; batch_close(); }
#pragma once

#include "window/primitives/drawing_frame.h"

namespace zor::window {

/// The open batch. The window's context is always there; the backing store's only when the batch
/// draws into it too.
struct DrawingBatch {
  Window window;
  Context window_context;
  Context memory_context;
  Backing backing;
  std::optional<SelectedObjects> window_objects, memory_objects;
};

/// 0 when a batch is open already; else opens one with the objects (and the inverting mix in drag
/// mode), 1.
Status16 batch_open(Window window, const Pen* pen, int use_backing, const BitmapHandle& backing,
                    const Brush* brush);
/// 0 when no batch is open; else puts everything back and closes it, 1.
Status16 batch_close();
[[nodiscard]] bool batch_is_open();
/// The open batch; null when none is open.
[[nodiscard]] DrawingBatch* batch_get();

}  // namespace zor::window
