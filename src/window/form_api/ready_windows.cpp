// The prompt and the popup list: modeless dialogs from templates 1000 and 1100, registered with
// the form loop while they are open.
#include "window/form_api/ready_windows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vkbase/strings.h"
#include "platform/vkbase/translation.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/controls/centring.h"
#include "window/controls/list_boxes.h"
#include "window/form_api/ready_windows_state.h"
#include "window/forms/forms.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::MessageKind;

constexpr int prompt_template = 1000;
constexpr int popup_template = 1100;
constexpr int prompt_list = 1001, pause_button = 1002, continue_button = 1003, quit_button = 1004;
constexpr int popup_list = 1101, ok_button = 1102, cancel_button = 1103;
/// The line after which the prompt waits once for Continue or Quit.
constexpr int page_lines = 35;
constexpr int japanese_code_set = 22;
/// Shift-JIS for the Japanese face the dialogs ask for under code set 22.
constexpr std::string_view japanese_face = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

struct PromptState {
  Window window;
  std::int16_t lines = 0;
  std::optional<ws::Font> font;
};

struct PopupState {
  Window window;
  int id = 0;
  std::optional<ws::Font> font;
  std::vector<std::string> entries;
};

PromptState& prompt() {
  static PromptState state;
  return state;
}

PopupState& popup() {
  static PopupState state;
  return state;
}

/// The dialogs' font, given to their list and, under code set 22, to their buttons too.
std::optional<ws::Font> dialog_font(Window dialog, int list, std::initializer_list<int> buttons) {
  const bool japanese = ceucchk() == japanese_code_set;
  auto font = japanese ? ws::Font::find({.face = std::string(japanese_face), .height = 12})
                       : ws::Font::find({.face = "Courier", .height = 8});
  if (!font) return font;
  set_item_font(dialog, *font, list);
  if (japanese) {
    for (const int button : buttons)
      set_item_font(dialog, *font, button);
  }
  return font;
}

void translate_buttons(Window dialog,
                       std::initializer_list<std::pair<int, std::string_view>> texts) {
  for (const auto& [id, text] : texts)
    (void)ws::set_dialog_item_text(dialog, id, window_layer_text(text));
}

int command_id(const ws::Message& message) { return static_cast<int>(ws::low_half(message.word)); }
int notification(const ws::Message& message) {
  return static_cast<int>(ws::high_half(message.word));
}

// --- The prompt -------------------------------------------------------------------------------

void prompt_init(Window dialog) {
  auto font = dialog_font(dialog, prompt_list, {continue_button, pause_button, quit_button});
  // A prompt that is refused leaves the open one its font.
  if (!prompt().window) prompt().font = std::move(font);
  translate_buttons(
      dialog, {{continue_button, "&Continue"}, {pause_button, "&Pause"}, {quit_button, "&Quit"}});
  enable_dlg_item(dialog, continue_button, 0);
  enable_dlg_item(dialog, pause_button, 0);
  enable_dlg_item(dialog, quit_button, 1);
}

/// Continue and Pause as the prompt's state has them: one of them, or neither.
void prompt_buttons(int continue_on, int pause_on) {
  enable_dlg_item(prompt().window, continue_button, continue_on);
  enable_dlg_item(prompt().window, pause_button, pause_on);
}

void prompt_end(Window dialog) {
  prompt().font.reset();
  window::end_dialog(dialog, quit_button);
  modeless_clear();
  prompt().window = {};
  widget_event_post(0, 0, prompt_quit_code);
}

std::int64_t prompt_dlgproc(const ws::Message& message) {
  switch (message.kind) {
    case MessageKind::init_dialog: prompt_init(message.window); return 1;
    case MessageKind::close:
      (void)ws::send_message(message.window, MessageKind::command, quit_button);
      return 1;
    case MessageKind::command:
      switch (command_id(message)) {
        case continue_button:
          prompt_buttons(0, 1);
          widget_event_post(0, 0, 0);
          return 1;
        case pause_button:
          prompt_buttons(1, 0);
          (void)widget_event_wait();
          return 1;
        case quit_button: prompt_end(message.window); return 1;
        default: return 0;
      }
    case MessageKind::system_command:
      if (message.word != always_on_top_command) return 0;
      on_top_toggle(message.window);
      return 1;
    default: return 0;
  }
}

/// Dispatches the first waiting message when it is the prompt's own.
void dispatch_one_prompt_message() {
  const auto waiting = ws::peek_message(ws::Removal::keep);
  if (!waiting || ws::top_level_of(waiting->window) != prompt().window) return;
  const auto message = ws::peek_message(ws::Removal::remove);
  (void)ws::translate_message(*message);
  (void)ws::dispatch_message(*message);
}

// --- The popup ----------------------------------------------------------------------------------

void popup_init(Window dialog) {
  auto font = dialog_font(dialog, popup_list, {ok_button, cancel_button});
  if (!popup().window) popup().font = std::move(font);
  translate_buttons(dialog, {{ok_button, "&OK"}, {cancel_button, "&Cancel"}});
  focus_dlg_item(dialog, popup_list);
  list_select_index(dialog, popup_list, 0);
}

/// Ends the popup and reports the entry from 1, or -99 for none.
void popup_end(Window dialog, int result, int entry) {
  const int id = popup().id;
  popup().font.reset();
  window::end_dialog(dialog, result);
  popup().window = {};
  modeless_clear();
  widget_event_post(id, entry >= 0 ? entry + 1 : popup_nothing, 0);
}

/// The command a dialog gets for Escape.
constexpr int escape_command = 2;

std::int64_t popup_dlgproc(const ws::Message& message) {
  switch (message.kind) {
    case MessageKind::init_dialog: popup_init(message.window); return 0;
    case MessageKind::close:
      (void)ws::send_message(message.window, MessageKind::command, cancel_button);
      return 1;
    case MessageKind::command: {
      const int id = command_id(message);
      if (id == ok_button ||
          (id == popup_list &&
           notification(message) == static_cast<int>(ws::Notification::double_clicked))) {
        popup_end(message.window, ok_button, list_current_selection(message.window, popup_list));
        return 1;
      }
      // Escape, which the dialog turns into the standard cancel command, is Cancel too.
      if (id == cancel_button || id == escape_command) {
        popup_end(message.window, cancel_button, -1);
        return 1;
      }
      return 0;
    }
    case MessageKind::system_command:
      if (message.word != always_on_top_command) return 0;
      on_top_toggle(message.window);
      return 1;
    default: return 0;
  }
}

/// Top left at (x, y) when either is above 0, else centred on the screen.
void popup_place(Window dialog, int x, int y) {
  if (x <= 0 && y <= 0) {
    (void)xl_CenterWindow(dialog);
    return;
  }
  PixelRect rect;
  if (xl_GetWindowRect(dialog, rect) != 1) return;
  (void)xl_SetWindowPos(dialog, {x, y, x + rect.width(), y + rect.height()});
}

}  // namespace

std::string& heading_buffer() {
  static std::string heading;
  return heading;
}

std::string heading_take() { return std::exchange(heading_buffer(), std::string()); }

void PROMPTOPEN() {
  prompt().lines = 0;
  const Window dialog = xl_CreateDialog({}, prompt_template, prompt_dlgproc);
  if (!dialog) return;
  if (modeless_set(dialog) != 1) {
    // Another dialog is open: this one goes again rather than staying hidden for good.
    if (!prompt().window) prompt().font.reset();
    (void)xl_DestroyWindow(dialog);
    return;
  }
  on_top_item_add(dialog, true);
  prompt().window = dialog;
  show_window(dialog, 1);
}

int PROMPTADD(std::string_view line) {
  if (!prompt().window) return prompt_quit;
  (void)xl_ListAddString(prompt().window, prompt_list, line);
  const std::int16_t taken = prompt().lines;
  prompt().lines = static_cast<std::int16_t>(taken + 1);
  if (taken != page_lines) {
    dispatch_one_prompt_message();
    return 0;
  }
  prompt_buttons(1, 0);
  return widget_event_wait().code == prompt_quit_code ? prompt_quit : 0;
}

int PROMPTWAIT() {
  if (!prompt().window) return 0;
  prompt_buttons(0, 0);
  return widget_event_wait().code == prompt_quit_code ? prompt_quit : 1;
}

int POPUPADD(std::string_view text, int index) {
  if (index < 0) {
    heading_buffer() = text;
    return 1;
  }
  popup().entries.emplace_back(text);
  return 1;
}

int POPUPOPEN(int x, int y, int popup_id) {
  const std::string heading = heading_take();
  std::vector<std::string> entries = std::exchange(popup().entries, {});
  const Window dialog = xl_CreateDialog({}, popup_template, popup_dlgproc);
  if (!dialog) return -1;
  if (modeless_set(dialog) != 1) {
    // Refused: neither the dialog nor its entries are left for the next popup.
    if (!popup().window) popup().font.reset();
    (void)xl_DestroyWindow(dialog);
    return -1;
  }
  on_top_item_add(dialog, true);
  popup().window = dialog;
  popup().id = popup_id;
  popup_place(dialog, x, y);
  (void)xl_SetWindowText(dialog, heading);
  show_window(dialog, 1);
  for (const std::string& entry : entries)
    (void)xl_ListAddString(dialog, popup_list, entry);
  if (const Window form = widget_window(popup_id)) window::set_focus(form);
  return 0;
}

PopupWait POPUPWAIT() {
  const FormEvent event = widget_event_wait();
  return {event.code, event.form};
}

void POPUPCLOSE() {
  if (popup().window) popup_end(popup().window, cancel_button, -1);
}

}  // namespace zor::window
