// Three small widgets of forms, each keyed by form: picture buttons (owner-drawn buttons showing a
// bitmap file's picture on a raised or pressed face), icon controls (a picture the form paints
// over a placeholder control of the same id, following it when it moves) and the toolbar (a
// button-face strip along the top of a form). The form hands its draw requests to
// `picbutton_draw` and `picbutton_focus`, and its paint to `icon_paint_all`.
//
//   (void)picbutton_add_xbm(form_id, 12, "open.xbm");  // control 12 is owner-drawn
//   (void)icon_add_xbm(form_id, 13, "logo.xbm", 10, 10, 42, 42);
#pragma once

#include <string>
#include <string_view>

#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "window/form_events/form_events.h"
#include "window/wrappers/drawing.h"

namespace zor::window {

// Picture buttons.
/// The button for the form's owner-drawn control `id` from an X bitmap file, sized to the
/// picture and 3 pixels on every side: 1; 0 when the control or the file cannot be had.
Status16 picbutton_add_xbm(int form_id, int id, const std::string& path);
/// The same from a bitmap file, keeping the control's size, the picture inset by 3.
Status16 picbutton_add_bitmap(int form_id, int id, const std::string& path);
/// Draws the button; `toggle` 1 (a selection change) flips it between raised and pressed.
Status16 picbutton_draw(Window button, int enabled, int focused, int toggle);
/// Draws the focus frame by exclusive-or: a second call takes it away.
Status16 picbutton_focus(Window button);
/// Whether the button is drawn pressed; nothing for a window that is no picture button.
[[nodiscard]] std::optional<bool> picbutton_pressed(Window button);
void picbutton_delete_form(int form_id);

// Icon controls.
enum class IconKind { icon = 0, bitmap = 1, x_bitmap = 2 };
/// Makes the icon control of kind for the form's control `id`, loads and paints it: 1; 0 when the
/// form has one of that id or the picture cannot be loaded.
Status16 icon_add(IconKind kind, int form_id, int id, std::string_view name, PixelRect rect);
inline Status16 icon_add_icon(int form_id, int id, std::string_view name, int left, int top,
                              int right, int bottom) {
  return icon_add(IconKind::icon, form_id, id, name, {left, top, right, bottom});
}
inline Status16 icon_add_bitmap(int form_id, int id, std::string_view name, int left, int top,
                                int right, int bottom) {
  return icon_add(IconKind::bitmap, form_id, id, name, {left, top, right, bottom});
}
inline Status16 icon_add_xbm(int form_id, int id, std::string_view name, int left, int top,
                             int right, int bottom) {
  return icon_add(IconKind::x_bitmap, form_id, id, name, {left, top, right, bottom});
}
/// Erases the picture, takes the new name, loads and paints it.
Status16 icon_set(int form_id, int id, std::string_view name);
void icon_paint_all(Window form_window);
/// Draws the picture into the placeholder, which a form asks to draw itself: 1; 0 for a window
/// that is no placeholder of a picture.
Status16 icon_draw_placeholder(Window placeholder);
/// The placeholder moved or changed size: the old area is erased and the picture painted anew.
void icon_follow(int form_id, int id);
[[nodiscard]] bool icon_exists(int form_id, int id);
void icon_delete_form(int form_id);

// The toolbar.
/// 1; 0 when the form has one or its window cannot be made.
Status16 toolbar_create(int form_id, int id, int height);
Status16 toolbar_layout(int form_id);
Status16 toolbar_delete(int form_id);
/// -1 when the form has none.
[[nodiscard]] int toolbar_id(int form_id);
[[nodiscard]] Window toolbar_window(int form_id);
/// With `flag` not 0, 1 when the form has a toolbar and 0 when not; with `flag` 0 always 0.
[[nodiscard]] int toolbar_exists(int form_id, int flag);

}  // namespace zor::window
