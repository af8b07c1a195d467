/*
 * Carries the macro entries over to the form, menu and event layers. CREATEFORM makes a window and
 * leaves its placement in one shared slot that the next SHOWFORM empties, so a second CREATEFORM
 * before it replaces the first form's record. ADDMENU and ADDMENUITEM fill a shared list from
 * which CREATEMENUFORM builds its bar, so they have to come first.
 */
#include <algorithm>
#include <charconv>
#include <string>

#include "platform/vkbase/system.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/form_api/form_api.h"
#include "window/forms/forms.h"
#include "window/frames/mdi_frame.h"
#include "window/menu_builder/menu_builder.h"

namespace zor::window {
namespace {

namespace ws = window_system;

/// The longest text an entry takes.
constexpr std::size_t text_capacity = 2047;
/// The form-menu routines of the host feed a form's own bar.
constexpr int form_menu_source = 1;
constexpr int declared_menu_kind = 1;

struct PendingShow {
  int form = 0;
  FormPlacement placement;
  FormSize size;
  int columns = 0;
};

PendingShow& pending_show() {
  static PendingShow show;
  return show;
}

std::string_view cut(std::string_view text) { return text.substr(0, text_capacity); }

// An unset variable, or a text that does not begin with a number, gives 0; what follows the digits
// is ignored, so 12pt reads as 12.
int font_size_setting() {
  const auto text = VELK_getenv("ZADIDOZOFONTSIZE");
  int size = 0;
  if (text) (void)std::from_chars(text->data(), text->data() + text->size(), size);
  return size;
}

/// Dispatches the waiting window messages but the user's input, which waits for the form loop: a
/// click dispatched now would end no loop, and one read while the form is disabled would be lost.
void dispatch_waiting() {
  while (const auto message = ws::peek_message(ws::Removal::remove, ws::UserInput::hold)) {
    (void)ws::translate_message(*message);
    (void)ws::dispatch_message(*message);
  }
}

}  // namespace

int CREATEFORM(int form_id, std::string_view caption, const FormPlacement& placement,
               const FormSize& size, int menu_flag, int columns) {
  const std::string face = VELK_getenv("ZADIDOZOFONTNAME").value_or("");
  if (formwin_create(form_id, cut(caption), face, font_size_setting(), Style::none,
                     {0, 0, 40, 40}) != 1) {
    // The slot is still untouched here, so a form made earlier keeps its turn for SHOWFORM.
    return form_failed;
  }
  pending_show() = {form_id, placement, size, columns};
  if (menu_flag == 1) (void)formwin_attach_host_menu(form_id, 0, form_menu_source);
  return form_ok;
}

void SHOWFORM() {
  PendingShow show = std::exchange(pending_show(), PendingShow{});
  // The fit has to come before the placing, because place_form takes the form's stored rectangle
  // as its size when width or height is 0. Showing comes last so that the 40 by 40 starting
  // rectangle is not seen.
  const Window window = widget_window(show.form);
  if (!window) return;
  (void)formwin_fit(show.form, show.columns);
  (void)formwin_set_rect(show.form, place_form(show.form, show.placement, show.size));
  show_window(window, 1);
  window::set_focus(window);
  dispatch_waiting();
}

void CLOSEFORM(int form_id) {
  if (form_id == mdi_menu_form() && mdi_frame_window()) {
    (void)mdi_restore_menu();
    return;
  }
  if (const Window window = widget_window(form_id)) {
    (void)ws::send_message(window, ws::MessageKind::close);
  }
}

FormEvent WAITFORM() { return widget_event_wait(); }

void DISABLEFORMS() { (void)formwin_enable_all(0); }

int ENABLEFORMS(std::span<const int> form_ids) {
  for (const int form : form_ids)
    (void)formwin_enable(form, 1);
  // Counts the ids given, not the forms enabled: {7, 99} gives 2 even when there is no form 99.
  return static_cast<int>(form_ids.size());
}

std::optional<FormScreenRect> GETFORMRECT(int form_id) {
  PixelRect rect;
  if (xl_GetWindowRect(widget_window(form_id), rect) != 1) return std::nullopt;
  // Height goes before width: a window from (10, 20) to (110, 70) gives {10, 20, 50, 100}.
  return FormScreenRect{rect.left, rect.top, rect.bottom - rect.top, rect.right - rect.left};
}

std::optional<PixelRect> GETFORMEXTENT(int form_id) {
  if (form_id < 0) {
    int width = 0;
    int height = 0;
    (void)screen_size(width, height);
    return PixelRect{0, 0, width, height};
  }
  PixelRect rect;
  if (xl_GetWindowRect(widget_window(form_id), rect) != 1) return std::nullopt;
  // The last two fields carry width and height, not right and bottom, so the window from (10, 20)
  // to (110, 70) gives {10, 20, 100, 50}; width() must not be called on the result.
  return PixelRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void SETFORMTOP(int flag) { set_form_topmost(flag); }

// The first item counts from 1 here but from 0 in ADDMENUITEM: count 3 and first 5 take items 4 to
// 6. A count of 0 or less declares an entry without items, marked by -1 at both ends.
void ADDMENU(std::string_view title, int count, int first) {
  if (count <= 0) {
    (void)menu_list_add(cut(title), declared_menu_kind, -1, -1);
    return;
  }
  (void)menu_list_add(cut(title), declared_menu_kind, first - 1, first + count - 2);
}

void ADDMENUITEM(std::string_view text, int n) {
  (void)menu_list_add_item(n, cut(text), 0, 1, 0, -1);
}

void ENABLEMENUCMD(int form_id, int choice, int flag) {
  if (FormRec* form = formwin_find(form_id)) {
    (void)menu_enable_choice(form->options.menu_bar, choice, flag);
  }
}

void ENABLEMENUITEM(int form_id, int position, int flag) {
  FormRec* form = formwin_find(form_id);
  if (!form) return;
  (void)menu_enable_top(form->options.menu_bar, position, flag);
  (void)ws::draw_menu_bar(form->window);
}

}  // namespace zor::window
