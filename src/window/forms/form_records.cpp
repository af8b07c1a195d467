/*
 * Keeps one record per form id in the shared forms_state() and makes, places, enables and frees
 * forms through it. formwin_create registers the class, adds the record and makes the window, and
 * only then sets units, controls, font and rectangle, which all depend on the window. Rectangles
 * are stored in dialog units and turned into pixels when the window is placed, so a new font
 * rescales the form. formwin_record_free takes the parts down again and drops the record last.
 */
#include <algorithm>
#include <cmath>
#include <list>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/checked_calls/api_error.h"
#include "window/form_layout/form_layout.h"
#include "window/form_status_line/form_status_line.h"
#include "window/forms/forms.h"
#include "window/forms/forms_state.h"
#include "window/frames/canvas_frames.h"
#include "window/frames/mdi_frame.h"
#include "window/menu_builder/menu_builder.h"
#include "window/pictures/pictures.h"
#include "window/scroll_fields/scroll_fields.h"
#include "window/scroll_windows/bitmap_scroll.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::ItemBy;

/// Registers "DialogClass" unless it is known; a failure is reported and 0.
Status16 register_form_class() {
  // Every form made runs through here, and only the first has to register the class.
  if (ws::class_registered(form_class)) return 1;
  const bool registered = ws::register_class({.name = std::string(form_class),
                                              .procedure = dialog_wndproc,
                                              .icon = 101,
                                              .background = ws::button_face,
                                              .menu_name = "MainMenu"});
  return registered ? 1 : report_failure("RegisterClass");
}

/// The client of the frame of all canvases that forms are made in; none while it is hidden.
Window frame_client() { return forms_state().frame_hidden ? Window{} : mdi_client_window(); }

}  // namespace

Status16 formwin_record_new(int form_id, Style extra_style) {
  // An id in use is refused, so a lookup by id has one possible answer.
  if (formwin_find(form_id)) return 0;
  auto record = std::make_unique<FormRec>();
  record->id = form_id;
  record->options.style = extra_style | Style::overlapped_window;
  // make_form_window asks the same question again. formwin_create calls the two one after the
  // other, so the style and the way the window is made agree.
  if (frame_client()) record->options.style = record->options.style | Style::mdi_child;
  record->control_list_id = widget_list_id_new();
  // The list holds owning pointers, so a FormRec keeps its address while other forms come and go.
  forms_state().forms.push_back(std::move(record));
  return 1;
}

namespace {

Window make_form_window(const FormRec& form, std::string_view caption) {
  // With a visible frame the form becomes its MDI child, otherwise a window of its own. An empty
  // result makes formwin_create take the record back.
  if (const Window client = frame_client()) {
    const Window child = ws::create_mdi_child(client, form_class, caption, form.options.style, {});
    if (!child) (void)report_failure("CreateMDIWindow");
    return child;
  }
  return xl_CreateWindow(form_class, caption, form.options.style, {}, {}, {});
}

void forget_record(int form_id) {
  // This destroys the record, so a FormRec pointer or reference to it must not be used afterwards.
  std::erase_if(forms_state().forms, [form_id](const auto& r) { return r->id == form_id; });
}

/// Steps 1 to 5 of enabling: focus, controls, Close, cursor and the bar's entries.
void switch_form(FormRec& form, int flag) {
  FormWindowRec& options = form.options;
  // Read before the controls are switched, so that it is the focus the user had while the form was
  // still enabled.
  if (flag == 0) options.saved_focus = ws::focus();
  if (form.controls) control_enable_all(*form.controls, flag);
  (void)enable_close_item(form.window, flag);
  // Set before the cursor message goes out: formwin_set_cursor reads this flag to choose between
  // the wait cursor and the default.
  options.enabled = flag;
  (void)send_message(form.window, ws::MessageKind::set_cursor, form.window.id,
                     static_cast<std::int64_t>(ws::HitArea::client));
  if (!options.menu_bar) return;
  // Entries beyond remembered_entries have no slot to be remembered in and are left as they are.
  const int entries = std::min(ws::menu_item_count(options.menu_bar), remembered_entries);
  for (int position = 0; position < entries; ++position) {
    if (flag == 0) {
      const auto item = ws::menu_item(options.menu_bar, ItemBy::position, position);
      // 0 marks an entry that was grey already, 1 one that was usable. Enabling turns on only
      // those with 1, so an entry the program had greyed stays grey. An entry that cannot be read
      // counts as usable.
      options.entry_states[position] = item && ws::has(item->flags, ws::MenuFlags::grayed) ? 0 : 1;
      (void)menu_enable_top(options.menu_bar, position, 0);
    } else if (options.entry_states[position] == 1) {
      (void)menu_enable_top(options.menu_bar, position, 1);
    }
  }
  (void)ws::draw_menu_bar(form.window);
}

/// The rectangle of the window in pixels, grown from the client extent by frame and caption.
PixelRect window_around(const PixelRect& screen, int width, int height, int extra_x, int extra_y) {
  int frame_x = 0;
  int frame_y = 0;
  int caption = 0;
  (void)frame_border_size(frame_x, frame_y);
  (void)caption_height(caption);
  // The frame counts on both sides and the caption once: a client of 400 by 300 with a frame of 4
  // and a caption of 20 needs 408 by 328. The top left is kept.
  return {screen.left, screen.top, screen.left + width + 2 * frame_x + extra_x,
          screen.top + height + caption + 2 * frame_y + extra_y};
}

}  // namespace

FormsState& forms_state() {
  static FormsState state;
  return state;
}

// The font is set before the rectangle because `rect` is in dialog units, which depend on the
// font. Once the window exists the result is 1, even if the font, the placing or the move to the
// foreground fails.
Status16 formwin_create(int form_id, std::string_view caption, std::string_view face, int size,
                        Style extra_style, const PixelRect& rect) {
  if (const Status16 registered = register_form_class(); registered != 1) return registered;
  if (const Status16 made = formwin_record_new(form_id, extra_style); made != 1) return made;
  // The record was added just above, so this lookup cannot come back null.
  FormRec& form = *formwin_find(form_id);
  const Window window = make_form_window(form, caption);
  if (!window) {
    // Without this the id would stay taken by a form that has no window.
    forget_record(form_id);
    return 0;
  }
  form.window = window;
  form.options.units = dialog_base_units(window, nullptr);
  form.controls = std::make_unique<ControlList>(form_id, window, form.options.units);
  // The window is tied to its id only when the record holds the window, units and controls that
  // its message handler uses.
  form_window_register(window, form_id);
  on_top_item_add(window, forms_state().topmost_default != 0);
  (void)formwin_set_font(form_id, face, size);
  (void)formwin_set_rect(form_id, rect);
  (void)ws::set_foreground_window(window);
  return 1;
}

// The pointer belongs to the list and holds until forget_record runs for this id.
FormRec* formwin_find(int form_id) {
  for (const auto& record : forms_state().forms) {
    if (record->id == form_id) return record.get();
  }
  return nullptr;
}

FormRec* formwin_find_window(Window window) {
  const auto form = formwin_id_of_window(window);
  return form ? formwin_find(*form) : nullptr;
}

ControlList* formwin_controls(int form_id) {
  FormRec* form = formwin_find(form_id);
  // Null also for a record whose window has not been made yet, since the control list comes with
  // the window.
  return form ? form->controls.get() : nullptr;
}

std::optional<FormFont> formwin_font_units(int form_id) {
  const FormRec* form = formwin_find(form_id);
  if (!form) return std::nullopt;
  // A handle of 0 says that the form has no font of its own.
  return FormFont{form->font ? ws::font_handle(*form->font) : 0, form->options.units};
}

Window widget_window(int form_id) {
  FormRec* form = formwin_find(form_id);
  return form ? form->window : Window{};
}

Status16 formwin_set_font(int form_id, std::string_view face, int size) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  // No font is made here; the units are measured without one and the form is not placed again.
  if (face.empty() || size == 0) {
    form->options.units = dialog_base_units(form->window, nullptr);
    return 1;
  }
  form->font.reset();
  form->font = font_create_checked(form->window, face, size);
  // A font that cannot be made is no failure to the caller: the units are measured without one and
  // the result is still 1.
  if (!form->font) {
    form->options.units = dialog_base_units(form->window, nullptr);
    return 1;
  }
  (void)set_window_font(form->window, *form->font);
  form->options.units = dialog_base_units(form->window, &*form->font);
  (void)control_set_font_all(*form->controls, ws::font_handle(*form->font), form->options.units);
  // The stored rectangle has not changed but its units have, so the window must be placed again to
  // get its new size in pixels.
  return formwin_set_rect(form_id, form->options.rect);
}

Status16 formwin_set_rect(int form_id, const PixelRect& rect) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  // `rect` may be the stored rectangle itself, as formwin_set_font passes it. It is kept even when
  // the window cannot be moved.
  form->options.rect = rect;
  return xl_SetWindowPos(form->window, units_to_pixels(rect, form->options.units));
}

std::optional<PixelRect> formwin_get_rect(int form_id) {
  FormRec* form = formwin_find(form_id);
  if (!form) return std::nullopt;
  return form->options.rect;
}

Status16 formwin_fit(int form_id, int columns) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  PixelRect bounds;
  const Status16 fitted = fit_form(form->options.units.bx, form->options.units.by, 1, bounds);
  if (fitted != 1) return fitted;
  // `columns` is a least width: 40 columns with a bx of 8 make the client at least 320 pixels
  // wide, however narrow the fields are.
  bounds.right = std::max(bounds.right, columns * form->options.units.bx);
  // Only the top left of this is used, so the form grows or shrinks without moving.
  PixelRect screen;
  (void)xl_GetWindowRect(form->window, screen);
  // The message line runs along the bottom of the client area: below the fields, not over them.
  int message_line = 0;
  if (statusline_id(form_id) != -1) (void)statusline_height(form_id, message_line);
  const PixelRect pixels = window_around(screen, bounds.right, bounds.bottom, 0, message_line);
  // Back into dialog units, because formwin_set_rect takes and stores those.
  return formwin_set_rect(form_id, units_from_pixels(pixels, form->options.units));
}

std::optional<PackedPoint> formwin_point_units(int form_id, int x, int y) {
  FormRec* form = formwin_find(form_id);
  if (!form) return std::nullopt;
  // The point travels as a rectangle without extent, and its top left is read back.
  const PixelRect units = units_from_pixels({x, y, x, y}, form->options.units);
  return PackedPoint{units.left, units.top};
}

std::optional<PixelRect> formwin_screen_size(int form_id) {
  const FormRec* form = formwin_find(form_id);
  int width = 0;
  int height = 0;
  if (!form || screen_size(width, height) != 1) return std::nullopt;
  return units_from_pixels({0, 0, width, height}, form->options.units);
}

std::optional<PixelRect> formwin_frame_rect(int form_id, int canvas) {
  const FormRec* form = formwin_find(form_id);
  Window frame;
  PixelRect rect;
  // The order matters: the frame's window is filled in by the second test and used by the third.
  if (!form || frame_get_window(canvas, frame) != 1 || xl_GetWindowRect(frame, rect) != 1) {
    return std::nullopt;
  }
  return units_from_pixels(rect, form->options.units);
}

int formwin_focus_field(int form_id) {
  FormRec* form = formwin_find(form_id);
  if (!form || !form->controls) return 0;
  // A saved focus wins over the live one, so a disabled form still names the field the user was
  // in. Focus outside this form's controls gives 0.
  const Window focused = form->options.saved_focus ? form->options.saved_focus : ws::focus();
  const ControlRec* control = form->controls->find(focused);
  return control ? control->id : 0;
}

Status16 formwin_set_focus_field(int form_id, int field_id) {
  FormRec* form = formwin_find(form_id);
  if (!form || !form->controls) return 0;
  const ControlRec* control = form->controls->find(field_id);
  if (!control) return 0;
  // This only notes the field. The focus moves when the form is next activated or enabled.
  form->options.saved_focus = control->window;
  return 1;
}

Status16 formwin_enable(int form_id, int flag) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  // A repeated call must not reach switch_form, where a second disable would record the greyed bar
  // as its normal state.
  if (flag == form->options.enabled) return 1;
  switch_form(*form, flag);
  // The focus is given back only while this form is the active window, so enabling a form in the
  // background does not pull the user over to it.
  if (flag == 1 && ws::active_window() == form->window && form->options.saved_focus) {
    window::set_focus(form->options.saved_focus);
  }
  return 1;
}

Status16 formwin_enable_all(int flag) {
  for (const auto& form : forms_state().forms) {
    // Only a change of state records the bar: a second disable would take every entry for grey.
    if (flag != form->options.enabled) switch_form(*form, flag);
    // Unlike formwin_enable, this does not ask which window is active, and it also runs for forms
    // that were enabled already.
    if (flag == 1 && form->options.saved_focus) window::set_focus(form->options.saved_focus);
  }
  return 1;
}

Status16 formwin_attach_menu(int form_id, int mode) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  // Mode 1 turns the menu into a column of buttons among the controls and enlarges the form to
  // hold them. Any other mode hangs a bar on the window.
  if (mode == 1) {
    const Status16 built = menu_button_column(*form->controls);
    if (built != 1) return built;
    const PixelRect extent = control_extent(*form->controls);
    const PixelRect& stored = form->options.rect;
    // The stored top left with the extent of the controls as its size; the old width and height
    // are dropped.
    const PixelRect pixels = units_to_pixels(
        {stored.left, stored.top, stored.left + extent.right, stored.top + extent.bottom},
        form->options.units);
    // Margins beyond frame and caption: a bx of 8 adds 2 * 2 = 4 pixels of width, and a by of 16
    // adds 10 of height. Each product is truncated before it is used.
    const BaseUnits& u = form->options.units;
    const PixelRect grown =
        window_around(pixels, pixels.right - pixels.left, pixels.bottom - pixels.top,
                      2 * static_cast<int>(0.3 * u.bx), static_cast<int>(0.63 * u.by));
    return formwin_set_rect(form_id, units_from_pixels(grown, u));
  }
  Menu bar;
  const Status16 built = menu_list_build_bar(0, bar);
  if (built != 1) return built;
  // Noted before it is attached, so formwin_record_free destroys the bar even if attaching fails.
  // switch_form greys its entries through the same field.
  form->options.menu_bar = bar;
  return xl_SetMenu(form->window, bar);
}

Status16 formwin_attach_host_menu(int form_id, int mode, int source) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  // `source` plays no part in the button column.
  if (mode == 1) return formwin_attach_menu(form_id, 1);
  Menu bar;
  const Status16 built = host_menu_build(source, bar);
  if (built != 1) return built;
  form->options.menu_bar = bar;
  return xl_SetMenu(form->window, bar);
}

// Read when a form is created; forms that exist already keep their state.
void set_form_topmost(int flag) { forms_state().topmost_default = flag; }

void formwin_hide_frame(bool hidden) { forms_state().frame_hidden = hidden; }

void on_top_item_add(Window window, bool on) {
  const Menu system = ws::system_menu(window);
  (void)ws::append_menu(system, ws::MenuItem::separator());
  (void)ws::append_menu(system, ws::MenuItem::command(always_on_top_command, "Always On &Top"));
  (void)ws::check_menu_item(system, ItemBy::command, always_on_top_command, on);
  // Nothing is done for false, as the window is expected to be new and not topmost yet.
  if (on) (void)xl_SetTopmost(window, 1);
}

void on_top_toggle(Window window) {
  const Menu system = ws::system_menu(window);
  const auto item = ws::menu_item(system, ItemBy::command, always_on_top_command);
  // The check mark in the system menu is the only record of the state. An item that cannot be read
  // counts as unchecked, so the toggle turns topmost on.
  const bool on = !(item && ws::has(item->flags, ws::MenuFlags::checked));
  (void)ws::check_menu_item(system, ItemBy::command, always_on_top_command, on);
  (void)xl_SetTopmost(window, on ? 1 : 0);
}

// Frees what belongs to the form but not its window, which formwin_close destroys afterwards.
Status16 formwin_record_free(int form_id) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  if (form->options.menu_bar) (void)xl_DestroyMenu(form->options.menu_bar);
  form->options.menu_bar = {};
  if (form->controls) {
    // A form closed before it was shown leaves nothing for the next form's fit.
    for (const ControlRec& control : form->controls->records())
      fit_unregister(control.window);
    control_delete_all(*form->controls);
  }
  // Released after the controls, which were given this font's handle.
  form->font.reset();
  icon_delete_form(form_id);
  picbutton_delete_form(form_id);
  subcontrol_forget(form_id);
  scrollfield_delete_form(form_id);
  (void)statusline_delete(form_id);
  (void)bmscroll_destroy_all(form->window);
  (void)toolbar_delete(form_id);
  (void)menu_button_forget(form_id);
  // Near the end because the steps above still work by the window or the id. The next line then
  // destroys the record, and `form` with it.
  form_window_forget(form->window);
  forget_record(form_id);
  return 1;
}

}  // namespace zor::window
