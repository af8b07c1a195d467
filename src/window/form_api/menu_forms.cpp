#include <algorithm>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/windows.h"
#include "window/form_api/form_api.h"
#include "window/forms/forms.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr int declared_bar = 1;
/// A right edge far enough for any bar to lie on one line, pixels.
constexpr int widest_bar_layout = 20000;
constexpr int bar_margin = 20;

/// The first rectangle of a menu form: 2 units wide, as high as a frame and a caption in pixels.
PixelRect starting_rect() {
  int frame_x = 0;
  int frame_y = 0;
  int caption = 0;
  (void)frame_border_size(frame_x, frame_y);
  (void)caption_height(caption);
  return {0, 0, 2, frame_y + caption};
}

/// A pixel rectangle kept on the screen: moved left and up to end there, then cut at 0.
PixelRect on_screen(PixelRect rect) {
  int width = 0;
  int height = 0;
  (void)screen_size(width, height);
  if (rect.right > width) rect.left -= rect.right - width, rect.right = width;
  if (rect.bottom > height) rect.top -= rect.bottom - height, rect.bottom = height;
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  return rect;
}

/// Sizes the window around its bar laid out on one line: wide enough for the last item with a
/// margin of 20 pixels, its bottom at the bar's, so that no client area is left below.
void fit_to_bar(int form_id) {
  const FormRec& form = *formwin_find(form_id);
  PixelRect pixels;
  if (xl_GetWindowRect(form.window, pixels) != 1) return;
  pixels.right = widest_bar_layout;
  (void)xl_SetWindowPos(form.window, pixels);
  // The bar's own count of items, not a search for the first empty rectangle.
  const int items = ws::menu_item_count(form.options.menu_bar);
  if (items <= 0) return;
  const PixelRect last = ws::menu_bar_item_rect(form.window, items - 1);
  int frame_x = 0;
  int frame_y = 0;
  (void)frame_border_size(frame_x, frame_y);
  pixels.right = last.right + frame_x + bar_margin;
  pixels.bottom = last.bottom + frame_y;
  (void)xl_SetWindowPos(form.window, on_screen(pixels));
}

}  // namespace

int CREATEMENUFORM(int menu_type, int form_id, std::string_view caption,
                   const FormPlacement& placement, FormSize& size) {
  if (formwin_create(form_id, caption, "", -1, Style::none, starting_rect()) != 1)
    return form_failed;
  const int mode = menu_type == declared_bar ? 0 : 1;
  if (formwin_attach_menu(form_id, mode) != 1) {
    (void)formwin_close(form_id);
    return form_failed;
  }
  const bool auto_size = size.width == 0 && size.height == 0;
  (void)formwin_set_rect(form_id, place_form(form_id, placement, size));
  if (menu_type == declared_bar && auto_size) fit_to_bar(form_id);
  const Window window = widget_window(form_id);
  show_window(window, 1);
  window::set_focus(window);
  return form_ok;
}

}  // namespace zor::window
