#include <algorithm>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/windows.h"
#include "window/form_api/form_api.h"
#include "window/form_api/ready_windows.h"
#include "window/forms/forms.h"
#include "window/frames/mdi_frame.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr int declared_bar = 1;
constexpr int host_bar = 8;
/// The host's pulldown routines, as opposed to its form-menu routines.
constexpr int pulldown_source = 0;
/// The form id the bar of the frame of all canvases is measured on.
constexpr int dummy_form_id = 56;
/// The widest a menu form grows to put its bar on one line, form units.
constexpr int widest_grown_form = 3000;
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

/// Grows the window 2 units at a time until its bar leaves room for a client area (at most 3000
/// units wide), then takes 1 unit off the bottom while the client area has any height.
void grow_and_shrink(int form_id) {
  const FormRec& form = *formwin_find(form_id);
  const auto client_height = [&] {
    const auto client = ws::client_rect(form.window);
    return client ? client->height() : 0;
  };
  PixelRect rect = form.options.rect;
  while (client_height() == 0 && rect.width() <= widest_grown_form) {
    rect.right += 2;
    (void)formwin_set_rect(form_id, rect);
  }
  while (client_height() > 0 && rect.bottom > rect.top) {
    rect.bottom -= 1;
    (void)formwin_set_rect(form_id, rect);
  }
  PixelRect pixels;
  if (xl_GetWindowRect(form.window, pixels) == 1)
    (void)xl_SetWindowPos(form.window, on_screen(pixels));
}

/// What a menu form's bar is made from: the declared menus (type 1) or the host's pulldown
/// routines (type 8).
struct MenuSource {
  int bar_type = declared_bar;
  bool host = false;
};

Status16 build_bar(const MenuSource& source, Menu& bar) {
  return source.host ? host_menu_build(pulldown_source, bar) : menu_list_build_bar(0, bar);
}

Status16 attach(const MenuSource& source, int form_id, int menu_type) {
  const int mode = menu_type == source.bar_type ? 0 : 1;
  return source.host ? formwin_attach_host_menu(form_id, mode, pulldown_source)
                     : formwin_attach_menu(form_id, mode);
}

/// The rectangle, form units, that a top-level form with the bar takes where the placement puts
/// it; measured on form 56, which is closed again. None when 56 cannot be made.
std::optional<PixelRect> dummy_rect(Menu bar, const FormPlacement& placement, FormSize size) {
  formwin_hide_frame(true);
  const bool made =
      formwin_create(dummy_form_id, "Dummy", "", -1, Style::none, starting_rect()) == 1;
  formwin_hide_frame(false);
  if (!made) return std::nullopt;
  const Window window = widget_window(dummy_form_id);
  (void)xl_SetMenu(window, bar);
  const bool auto_size = size.width == 0 && size.height == 0;
  (void)formwin_set_rect(dummy_form_id, place_form(dummy_form_id, placement, size));
  if (auto_size) grow_and_shrink(dummy_form_id);
  const auto rect = formwin_get_rect(dummy_form_id);
  // The bar belongs to the frame; the dummy must not take it along.
  (void)ws::set_menu(window, {});
  CLOSEFORM(dummy_form_id);
  return rect;
}

int make_menu_form(const MenuSource& source, int menu_type, int form_id, std::string_view caption,
                   const FormPlacement& placement, FormSize& size) {
  const bool in_frame = mdi_frame_window() && menu_type == source.bar_type;
  std::optional<PixelRect> frame_rect;
  if (in_frame) {
    Menu bar;
    if (build_bar(source, bar) == 1 && mdi_set_menu(form_id, bar) == 1)
      frame_rect = dummy_rect(bar, placement, size);
  }
  if (formwin_create(form_id, caption, "", -1, Style::none, starting_rect()) != 1)
    return form_failed;
  if (!in_frame && attach(source, form_id, menu_type) != 1) {
    (void)formwin_close(form_id);
    return form_failed;
  }
  const bool auto_size = !in_frame && size.width == 0 && size.height == 0;
  const PixelRect rect =
      in_frame && frame_rect ? *frame_rect : place_form(form_id, placement, size);
  (void)formwin_set_rect(form_id, rect);
  if (menu_type == source.bar_type && auto_size) fit_to_bar(form_id);
  const Window window = widget_window(form_id);
  if (!in_frame) show_window(window, 1);
  window::set_focus(window);
  return form_ok;
}

}  // namespace

int CREATEMENUFORM(int menu_type, int form_id, std::string_view caption,
                   const FormPlacement& placement, FormSize& size) {
  return make_menu_form({declared_bar, false}, menu_type, form_id, caption, placement, size);
}

int CREATEHOSTMENUFORM(int menu_type, int form_id, std::string_view caption,
                       const FormPlacement& placement, FormSize& size) {
  return make_menu_form({host_bar, true}, menu_type, form_id, caption, placement, size);
}

}  // namespace zor::window
