/*
 * Keeps one process-wide list of records, each tying a button's window to its loaded bitmap, its
 * rectangles and its pressed state. Adding a button loads the picture, measures the control and
 * invalidates it; later draw and focus requests look the record up by window and work from what
 * was stored. The pressed state lives in the record and flips when a draw request carries a toggle
 * of 1. Records leave the list a whole form at a time.
 */
#include <algorithm>
#include <vector>

#include "platform/window_system/windows/metrics.h"
#include "window/bitmap_files/monochrome_files.h"
#include "window/bitmaps/bitmap_file.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/pictures/pictures.h"

namespace zor::window {

namespace ws = window_system;

namespace {

constexpr int image_inset = 3;

struct PicButtonRec {
  int id = 0;
  int form_id = 0;
  BitmapHandle bitmap;
  Window form_window;
  Window button;
  PixelRect face;
  PixelRect image;
  bool pressed = false;
};

std::vector<PicButtonRec>& buttons() {
  static std::vector<PicButtonRec> the_buttons;
  return the_buttons;
}

// Gives a pointer into the vector, so it must not be kept across an add or a form's deletion,
// either of which can move or destroy the record.
PicButtonRec* find(Window button) {
  const auto at =
      std::find_if(buttons().begin(), buttons().end(),
                   [button](const PicButtonRec& record) { return record.button == button; });
  return at == buttons().end() ? nullptr : &*at;
}

PixelRect inset(const PixelRect& rect, int by) {
  return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

enum class PictureFile { x_bitmap, bitmap };

Status16 add(int form_id, int id, const std::string& path, PictureFile file) {
  const Window form_window = window_of_form(form_id);
  const Window button = ws::child_with_id(form_window, id);
  // A control that already has a record is refused before the file is read, so its first picture
  // and pressed state stay.
  if (!button || find(button)) return 0;
  Context context;
  (void)xl_GetDC(form_window, context);
  BitmapHandle bitmap;
  int width = 0, height = 0;
  // Width and height are filled in on this path alone, because the resizing below is done for X
  // bitmaps and not for the other kind.
  if (file == PictureFile::x_bitmap) {
    if (const auto picture = bitmap_file_read(path)) {
      bitmap = picture->bitmap;
      width = picture->width;
      height = picture->height;
    }
  } else if (context) {
    if (const auto picture = xl_ReadBitmapFile(*context, path)) bitmap = picture->bitmap;
  }
  (void)xl_ReleaseDC(form_window, context);
  if (!bitmap) return 0;
  PixelRect face;
  (void)xl_GetClientRect(button, face);
  // The control is resized around its top left corner: a 32 by 20 picture at (10, 10) gives the
  // outer rectangle 10, 10, 48, 36. The face measured before is then out of date and is read
  // again.
  if (file == PictureFile::x_bitmap) {
    PixelRect outer;
    (void)xl_GetWindowRectInParent(button, outer);
    (void)xl_SetWindowPos(button, {outer.left, outer.top, outer.left + width + 2 * image_inset,
                                   outer.top + height + 2 * image_inset});
    (void)xl_GetClientRect(button, face);
  }
  buttons().push_back({id, form_id, bitmap, form_window, button, face, inset(face, image_inset)});
  (void)ws::invalidate(button);
  return 1;
}

}  // namespace

Status16 picbutton_add_xbm(int form_id, int id, const std::string& path) {
  return add(form_id, id, path, PictureFile::x_bitmap);
}

Status16 picbutton_add_bitmap(int form_id, int id, const std::string& path) {
  return add(form_id, id, path, PictureFile::bitmap);
}

Status16 picbutton_draw(Window button, int enabled, int focused, int toggle) {
  Context context;
  if (const Status16 status = xl_GetDC(button, context); status != 1) return status;
  PicButtonRec* record = find(button);
  if (!record) return xl_ReleaseDC(button, context);
  // The flip comes before any drawing, so the face and picture already show the new state.
  if (toggle == 1) record->pressed = !record->pressed;
  (void)draw_button_face(*context, record->face, record->pressed ? 1 : 0);
  // Pressed, each edge of the picture's rectangle moves in by 1: 3, 3, 35, 23 becomes 4, 4, 34,
  // 22.
  const PixelRect image = record->pressed ? inset(record->image, 1) : record->image;
  if (enabled != 0) {
    const Pixel previous = context->set_background_colour(ws::button_face);
    (void)bitmap_draw(*context, record->bitmap, image);
    (void)context->set_background_colour(previous);
  } else {
    (void)bitmap_draw_disabled(*context, record->bitmap, image);
  }
  (void)xl_ReleaseDC(button, context);
  // Comes last because the frame is an exclusive-or over the fresh face; painting the face
  // afterwards would cover it.
  if (focused == 1) (void)picbutton_focus(button);
  return 1;
}

Status16 picbutton_focus(Window button) {
  const PicButtonRec* record = find(button);
  if (!record) return 0;
  Context context;
  if (const Status16 status = xl_GetDC(button, context); status != 1) return status;
  PixelRect frame = record->face;
  // Unlike the picture, the frame keeps its size when pressed and shifts by 1 right and down.
  if (record->pressed) frame = {frame.left + 1, frame.top + 1, frame.right + 1, frame.bottom + 1};
  (void)draw_focus_rect(*context, frame);
  return xl_ReleaseDC(button, context);
}

std::optional<bool> picbutton_pressed(Window button) {
  const PicButtonRec* record = find(button);
  if (!record) return std::nullopt;
  return record->pressed;
}

void picbutton_delete_form(int form_id) {
  std::erase_if(buttons(),
                [form_id](const PicButtonRec& record) { return record.form_id == form_id; });
}

}  // namespace zor::window
