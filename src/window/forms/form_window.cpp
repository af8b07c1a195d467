/*
 * Takes the messages of form windows and turns them into changes of the form's record and into
 * events for the host. dialog_wndproc finds the record by window, and what handle does not deal
 * with goes to the default procedure that suits the window. Clicks and menu choices run through
 * command_message and formwin_command, and closing through formwin_close, to widget_event_post.
 * widget_event_wait dispatches messages until such an event is there.
 */
#include <string>
#include <utility>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/controls/widget_error.h"
#include "window/form_status_line/form_status_line.h"
#include "window/forms/forms.h"
#include "window/forms/forms_state.h"
#include "window/frames/mdi_frame.h"
#include "window/input/event_wait.h"
#include "window/menu_builder/menu_builder.h"
#include "window/pictures/pictures.h"
#include "window/scroll_fields/scroll_fields.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::MessageKind;

constexpr int message_timer = 1;
constexpr int first_host_choice = 3001;
constexpr int last_host_choice = 24999;
constexpr int host_choice_base = 3000;
constexpr int bar_command_base = 25000;
constexpr int closed = -99;

std::int64_t default_for(const ws::Message& message) {
  // A form made while the frame was hidden is top-level though the frame exists.
  return ws::has(ws::style_of(message.window), Style::mdi_child) ? ws::mdi_child_default(message)
                                                                 : ws::default_procedure(message);
}

void store_window_rect(FormRec& form) {
  PixelRect screen;
  // Keeps the stored units in step with what the user drags. If the window cannot be read, the old
  // rectangle stays.
  if (xl_GetWindowRect(form.window, screen) == 1) {
    form.options.rect = units_from_pixels(screen, form.options.units);
  }
}

bool wait_cursor_area(std::int64_t area) {
  return area == 1 || area == 5 || area == 19 || area == 20;
}

/// The cursor of a disabled form is the wait cursor over its client area and menu.
bool formwin_set_cursor(const FormRec& form, std::int64_t area) {
  // False leaves the cursor to the default procedure, as for every enabled form.
  if (form.options.enabled != 0 || !wait_cursor_area(area)) return false;
  (void)cursor_set(xl_WaitCursor());
  return true;
}

void draw_picture_button(const ws::Message& message) {
  // The request names the button by its id among the form's children.
  const Window button = ws::child_with_id(message.window, static_cast<int>(message.word));
  // The low eight bits hold the action and the bits above it the state: 0x0401 is action 1 with
  // state 4.
  const auto action = static_cast<std::uint32_t>(message.data) & 0xFFU;
  const auto state = static_cast<std::uint32_t>(message.data) >> 8U;
  const int enabled = (state & static_cast<std::uint32_t>(ws::DrawState::disabled)) ? 0 : 1;
  const int focused = (state & static_cast<std::uint32_t>(ws::DrawState::focus)) ? 1 : 0;
  // The placeholder of a picture shows the picture.
  if (!picbutton_pressed(button)) {
    (void)icon_draw_placeholder(button);
    return;
  }
  if (action == static_cast<std::uint32_t>(ws::DrawAction::draw_entire)) {
    (void)picbutton_draw(button, enabled, focused, 0);
  } else if (action == static_cast<std::uint32_t>(ws::DrawAction::selection_changed)) {
    (void)picbutton_draw(button, enabled, focused, 1);
  } else if (action == static_cast<std::uint32_t>(ws::DrawAction::focus_changed)) {
    (void)picbutton_focus(button);
  }
}

void command_message(const FormRec& form, const ws::Message& message) {
  const auto command = static_cast<int>(ws::low_half(message.word));
  const auto source = ws::high_half(message.word);
  // A high half of 0 is a menu choice or a button click and 1 an accelerator; other notices from
  // controls are dropped. Only a click can have a child with that id, and a menu button that opens
  // its menu posts no event.
  if (source == 0) {
    const Window sender = ws::child_with_id(form.window, command);
    if (sender && menu_button_popup(sender) == 1) return;
    formwin_command(form.id, command);
  } else if (source == 1) {
    formwin_command(form.id, command);
  }
}

/// Closes the form the window shows, with every form enabled while its window goes (so that
/// another can be activated); 0 when the window shows no form.
Status16 _sClose_Dialog(Window window) {
  const auto form = formwin_id_of_window(window);
  if (!form) return 0;
  (void)formwin_enable_all(1);
  // `form` holds the id and not the record, so it stays valid while the record is freed. The
  // disabling afterwards reaches only the forms that are left.
  const Status16 closed = formwin_close(*form);
  (void)formwin_enable_all(0);
  return closed;
}

// True means dealt with, and dialog_wndproc then answers 0. False passes the message to the
// default procedure.
bool handle(FormRec& form, const ws::Message& message) {
  switch (message.kind) {
    case MessageKind::move: store_window_rect(form); return true;
    case MessageKind::size:
      (void)statusline_layout(form.id);
      (void)toolbar_layout(form.id);
      // The new size goes into the record too, so a later change of font starts from what the user
      // chose.
      store_window_rect(form);
      return true;
    case MessageKind::activate:
      if (message.word != 0) {
        // Only a control of this form gets its focus back: giving it to another form's would
        // activate that form, which would hand it back here, without end.
        const ws::Window saved = std::exchange(form.options.saved_focus, {});
        if (saved && ws::top_level_of(saved) == ws::top_level_of(form.window)) {
          window::set_focus(saved);
        }
      } else {
        // Losing activation stores the focus, and the next activation takes it out again, so it is
        // used once.
        form.options.saved_focus = ws::focus();
      }
      return true;
    // Begin and end must come as a pair around the drawing. Without them the area stays marked as
    // needing paint and the message keeps returning.
    case MessageKind::paint:
      (void)ws::begin_paint(form.window);
      icon_paint_all(form.window);
      ws::end_paint(form.window);
      return true;
    case MessageKind::set_cursor: return formwin_set_cursor(form, message.data);
    case MessageKind::draw_item: draw_picture_button(message); return true;
    case MessageKind::command: command_message(form, message); return true;
    case MessageKind::system_command:
      // Other system commands, such as moving or closing, must reach the default procedure to work
      // at all.
      if (message.word != always_on_top_command) return false;
      on_top_toggle(form.window);
      win_invalidate(form.window);
      return true;
    case MessageKind::timer:
      if (message.word != message_timer) return false;
      // The empty event ends a wait that ran out of time. The timer is stopped after it, so it
      // fires once for each start.
      widget_event_post(0, 0, 0);
      (void)ws::kill_timer(form.window, message_timer);
      return true;
    // The data names the scroll bar's window, the low half of the word the action and the high
    // half the position. The position is read as signed, so 65535 becomes -1.
    case MessageKind::horizontal_scroll:
    case MessageKind::vertical_scroll:
      (void)scrollfield_scroll(Window{static_cast<std::uint32_t>(message.data)},
                               static_cast<int>(ws::low_half(message.word)),
                               static_cast<std::int16_t>(ws::high_half(message.word)));
      return true;
    case MessageKind::menu_select: return true;
    default: return false;
  }
}

}  // namespace

void formwin_command(int form_id, int command) {
  // Ids from 3001 to 24999 are host menu choices, posted counting from 1 and without the click
  // code: 3005 arrives as 5.
  if (command >= first_host_choice && command <= last_host_choice) {
    widget_event_post(form_id, command - host_choice_base, 0);
    return;
  }
  // Ids above 25000 become negative, so 25007 arrives as -7 and cannot be mistaken for a field.
  // 25000 itself and ids up to 3000 stay as they are.
  const int value = command > bar_command_base ? bar_command_base - command : command;
  if (icon_exists(form_id, value)) return;
  widget_event_post(form_id, value, event_clicked);
}

Status16 formwin_close(int form_id) {
  FormRec* form = formwin_find(form_id);
  if (!form) return 0;
  // Copied out because formwin_record_free destroys the record that holds it.
  const Window window = form->window;
  if (mdi_menu_form() == form_id) (void)mdi_restore_menu();
  // The record goes before the window, so messages sent while the window is destroyed find no form
  // and get default handling.
  const Status16 freed = formwin_record_free(form_id);
  if (freed != 1) return freed;
  (void)xl_DestroyWindow(window);
  // Posted last, when the id is free again and the host may reuse it.
  widget_event_post(form_id, closed, closed);
  return 1;
}

std::int64_t dialog_wndproc(const ws::Message& message) {
  // Handled before the lookup, since closing frees the record. The answer is 0 even on failure,
  // which keeps the default procedure from destroying the window by itself.
  if (message.kind == MessageKind::close) {
    if (_sClose_Dialog(message.window) != 1) widget_error("_sClose_Dialog", __FILE__, __LINE__);
    return 0;
  }
  FormRec* form = formwin_find_window(message.window);
  if (form && handle(*form, message)) return 0;
  return default_for(message);
}

FormEvent widget_event_wait() {
  widget_event_arm();
  dispatch_while(widget_event_armed, forms_state().modeless);
  // Still armed after the loop means that it ended without an event, and the caller gets an empty
  // one.
  return widget_event_armed() ? FormEvent{} : widget_event_take();
}

int modeless_set(Window dialog) {
  // One modeless dialog at a time: a second is refused with 0 until modeless_clear has run.
  // widget_event_wait hands the current one to the dispatch loop.
  if (forms_state().modeless) return 0;
  forms_state().modeless = dialog;
  return 1;
}

void modeless_clear() { forms_state().modeless = {}; }

Window modeless_dialog() { return forms_state().modeless; }

}  // namespace zor::window
