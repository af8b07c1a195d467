/*
 * Holds the single drawing batch of the process in a static optional, whose having a value is what
 * "open" means. Opening stores the contexts and selects the objects into them, drawing code
 * borrows the batch by pointer, and closing undoes it all, after which such a pointer is dangling.
 */
#include "window/primitives/batch.h"

#include "window/primitives/interaction_state.h"

namespace zor::window {
namespace {

std::optional<DrawingBatch>& open_batch() {
  static std::optional<DrawingBatch> batch;
  return batch;
}

}  // namespace

Status16 batch_open(Window window, const Pen* pen, int use_backing, const BitmapHandle& backing,
                    const Brush* brush) {
  std::optional<DrawingBatch>& batch = open_batch();
  if (batch) return 0;
  Context window_context;
  (void)xl_GetDC(window, window_context);
  if (!window_context) return 0;
  const DrawingObjects objects{.pen = pen, .brush = brush, .drag = drag_mode()};
  batch.emplace();
  batch->window = window;
  batch->window_context = std::move(window_context);
  batch->backing = {use_backing, backing};
  batch->window_objects.emplace(*batch->window_context, objects);
  if (use_backing == 1 && backing) {
    (void)xl_CreateCompatibleDC(batch->window_context.get(), batch->memory_context);
    // If the backing bitmap cannot be selected, the memory context is dropped and the batch still
    // opens, drawing into the window alone.
    if (batch->memory_context && xl_SelectObject(*batch->memory_context, backing) == 1)
      batch->memory_objects.emplace(*batch->memory_context, objects);
    else
      batch->memory_context.reset();
  }
  return 1;
}

Status16 batch_close() {
  std::optional<DrawingBatch>& batch = open_batch();
  if (!batch) return 0;
  // The old objects are put back by this destructor through a reference to the context, so it must
  // run before the context is deleted.
  batch->memory_objects.reset();
  if (batch->memory_context) (void)xl_DeleteDC(batch->memory_context);
  batch->window_objects.reset();
  (void)xl_ReleaseDC(batch->window, batch->window_context);
  batch.reset();
  return 1;
}

bool batch_is_open() { return open_batch().has_value(); }

DrawingBatch* batch_get() { return open_batch() ? &*open_batch() : nullptr; }

}  // namespace zor::window
