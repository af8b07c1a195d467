/*
 * Shows pictures on forms, each tied by form id and control id to a placeholder child window.
 * Adding or renaming a picture measures the placeholder, loads the file, paints on the form window
 * and then fits the placeholder to the picture. Later repaints use the bitmap and rectangle kept
 * in the record, and icon_follow brings that rectangle up to date when the placeholder has moved.
 * Records stay in one shared list until their form is deleted.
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

struct IconRec {
  IconKind kind = IconKind::x_bitmap;
  int id = 0;
  int form_id = 0;
  // Filled for the two bitmap kinds only; the remaining kind goes through icon_file_extract and
  // leaves it empty.
  BitmapHandle bitmap;
  Window form_window;
  std::string name;
  PixelRect rect;  ///< in the form's client area
};

// A vector, so a pointer or reference to a record holds only until the next icon is added or a
// form is deleted.
std::vector<IconRec>& icons() {
  static std::vector<IconRec> the_icons;
  return the_icons;
}

// At most one record can match, because icon_add refuses a pair already in the list.
IconRec* find(int form_id, int id) {
  const auto at = std::find_if(icons().begin(), icons().end(), [&](const IconRec& record) {
    return record.form_id == form_id && record.id == id;
  });
  return at == icons().end() ? nullptr : &*at;
}

// Asks for the placeholder's present place, and falls back on the stored rectangle when the form
// has no such child.
PixelRect placeholder_rect(const IconRec& record) {
  PixelRect rect = record.rect;
  if (const Window placeholder = ws::child_with_id(record.form_window, record.id))
    (void)xl_GetWindowRectInParent(placeholder, rect);
  return rect;
}

void paint(const IconRec& record) {
  Context context;
  if (xl_GetDC(record.form_window, context) != 1 || !context || !record.bitmap) return;
  // The old background colour is put back after drawing, so the context is returned as it was
  // received.
  const Pixel previous = context->set_background_colour(ws::button_face);
  (void)bitmap_draw(*context, record.bitmap, record.rect);
  (void)context->set_background_colour(previous);
  (void)xl_ReleaseDC(record.form_window, context);
}

// An empty name means no picture was asked for, so there is nothing to cover. The area is passed
// in because icon_set clears the placeholder's present place and icon_follow the place it has
// left.
void erase(const IconRec& record, const PixelRect& area) {
  if (record.name.empty()) return;
  Context context;
  if (xl_GetDC(record.form_window, context) != 1 || !context) return;
  (void)fill_rect_color(*context, area, ws::button_face);
  (void)xl_ReleaseDC(record.form_window, context);
}

/// Loads the named picture and paints it over the placeholder, which takes its size. False when
/// the picture cannot be had; nothing happens for an empty name.
bool load_and_paint(IconRec& record) {
  if (record.name.empty()) return true;
  // Dropped before loading, so a failed load leaves no earlier picture to be painted under the new
  // name.
  record.bitmap.reset();
  record.rect = placeholder_rect(record);
  int width = 0, height = 0;
  if (record.kind == IconKind::x_bitmap) {
    const auto picture = bitmap_file_read(record.name);
    if (!picture) return false;
    record.bitmap = picture->bitmap;
    width = picture->width;
    height = picture->height;
  } else if (record.kind == IconKind::bitmap) {
    Context context;
    (void)xl_GetDC(record.form_window, context);
    // No context counts the same as an unreadable file: both end in false.
    const auto picture = context ? xl_ReadBitmapFile(*context, record.name) : std::nullopt;
    (void)xl_ReleaseDC(record.form_window, context);
    if (!picture) return false;
    record.bitmap = picture->bitmap;
    width = picture->width;
    height = picture->height;
  } else if (!icon_file_extract(record.form_window, record.name)) {
    return false;
  }
  // Only the top left corner of the placeholder is kept. At (10, 20) a picture of 32 by 16 gives
  // right 42 and bottom 36. This must come before the painting and the resizing, which both use
  // the rectangle.
  record.rect.right = record.rect.left + width;
  record.rect.bottom = record.rect.top + height;
  paint(record);
  if (const Window placeholder = ws::child_with_id(record.form_window, record.id))
    (void)xl_SetWindowPos(placeholder, record.rect);
  return true;
}

}  // namespace

Status16 icon_add(IconKind kind, int form_id, int id, std::string_view name, PixelRect rect) {
  if (find(form_id, id)) return 0;
  // Negative edges become 0 one by one: (-5, 3, 40, 20) turns into (0, 3, 40, 20), which makes it
  // narrower and does not shift it.
  rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::max(rect.right, 0),
          std::max(rect.bottom, 0)};
  const Window form_window = window_of_form(form_id);
  if (!form_window) return 0;
  // The record goes into the list first because loading fills it in place; a failed load takes it
  // out again, so the same id can be tried anew.
  icons().push_back({kind, id, form_id, {}, form_window, std::string(name), rect});
  if (!load_and_paint(icons().back())) {
    icons().pop_back();
    return 0;
  }
  return 1;
}

Status16 icon_set(int form_id, int id, std::string_view name) {
  IconRec* record = find(form_id, id);
  if (!record) return 0;
  // Must run before the name changes, since erase decides by the old name whether there is
  // anything to cover.
  erase(*record, placeholder_rect(*record));
  record->name = name;
  return load_and_paint(*record) ? 1 : 0;
}

Status16 icon_draw_placeholder(Window placeholder) {
  const auto at = std::find_if(icons().begin(), icons().end(), [placeholder](const IconRec& r) {
    return ws::child_with_id(r.form_window, r.id) == placeholder;
  });
  if (at == icons().end() || !at->bitmap) return 0;
  Context context;
  if (const Status16 status = xl_GetDC(placeholder, context); status != 1) return status;
  // This context belongs to the placeholder, so the picture is drawn from (0, 0) and not from its
  // place in the form.
  const Pixel previous = context->set_background_colour(ws::button_face);
  (void)bitmap_draw(*context, at->bitmap, {0, 0, at->rect.width(), at->rect.height()});
  (void)context->set_background_colour(previous);
  return xl_ReleaseDC(placeholder, context);
}

void icon_paint_all(Window form_window) {
  for (const IconRec& record : icons()) {
    if (record.form_window == form_window && !record.name.empty()) paint(record);
  }
}

void icon_follow(int form_id, int id) {
  IconRec* record = find(form_id, id);
  if (!record) return;
  // The comparison covers the size as well as the position. The old area is cleared while the
  // record still holds it, and only then is the rectangle replaced.
  const PixelRect now = placeholder_rect(*record);
  if (now == record->rect) return;
  erase(*record, record->rect);
  if (!record->bitmap) return;
  record->rect = now;
  paint(*record);
}

bool icon_exists(int form_id, int id) { return find(form_id, id) != nullptr; }

// Removes the records only; nothing is erased on the window.
void icon_delete_form(int form_id) {
  std::erase_if(icons(), [form_id](const IconRec& record) { return record.form_id == form_id; });
}

}  // namespace zor::window
