#include "platform/window_system/dialogs/dialogs.h"

#include <algorithm>
#include <unordered_map>

#include "platform/window_system/dialogs/controls.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window_system {
namespace {

constexpr std::string_view dialog_class = "Dialog";
constexpr int cancel_id = 2;

struct DialogState {
  Procedure procedure = nullptr;
  bool modal = false;
  bool ended = false;
  int result = 0;
};

std::unordered_map<std::uint32_t, DialogState>& dialogs() {
  static std::unordered_map<std::uint32_t, DialogState> open;
  return open;
}

std::int64_t dialog_window_procedure(const Message& message) {
  const auto found = dialogs().find(message.window.id);
  if (found != dialogs().end() && found->second.procedure && found->second.procedure(message) != 0)
    return 1;
  if (message.kind == MessageKind::destroy) dialogs().erase(message.window.id);
  return default_dialog_procedure(message);
}

void register_dialog_class() {
  register_dialog_controls();
  if (class_registered(dialog_class)) return;
  (void)register_class({.name = std::string(dialog_class),
                        .procedure = dialog_window_procedure,
                        .background = button_face});
}

Window make_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure, bool modal) {
  if (injected_failure("CreateDialog")) return {};
  register_dialog_class();
  const Style style = Style::caption | Style::system_menu | Style::dialog_frame;
  PixelRect outer = outer_area_of({0, 0, dialog.width, dialog.height}, style, 0);
  PixelRect over{0, 0, screen_width(), screen_height()};
  if (const auto owner_rect = window_rect(owner)) over = *owner_rect;
  const int left = over.left + (over.width() - outer.width()) / 2;
  const int top = over.top + (over.height() - outer.height()) / 2;
  outer = {std::max(left, 0), std::max(top, 0), std::max(left, 0) + outer.width(),
           std::max(top, 0) + outer.height()};
  const Window window = create_window(
      {.class_name = dialog_class, .title = dialog.title, .style = style, .rect = outer});
  if (!window) return {};
  dialogs()[window.id] = {procedure, modal, false, 0};
  for (const DialogControl& control : dialog.controls) {
    const std::string_view kind = control.kind == DialogControl::Kind::button ? button_class
                                  : control.kind == DialogControl::Kind::text ? text_class
                                                                              : icon_class;
    Style control_style = Style::child | Style::visible;
    if (control.default_button) control_style = control_style | Style::default_button;
    (void)create_window({.class_name = kind,
                         .title = control.text,
                         .style = control_style,
                         .rect = control.rect,
                         .parent = window,
                         .child_id = control.id});
  }
  send_message(window, MessageKind::init_dialog);
  if (!is_window(window)) return {};
  show_window(window, Show::show);
  set_foreground_window(window);
  return window;
}

Window default_button_of(Window dialog) {
  for (const Window child : children_of(dialog)) {
    if (has(style_of(child), Style::default_button)) return child;
  }
  return {};
}

bool inside(Window dialog, Window window) {
  for (; window; window = parent_of(window)) {
    if (window == dialog) return true;
  }
  return false;
}

}  // namespace

std::int64_t default_dialog_procedure(const Message& message) {
  if (message.kind == MessageKind::close) {
    (void)post_message(message.window, MessageKind::command, cancel_id);
    return 0;
  }
  return default_procedure(message);
}

int run_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure) {
  const Window window = make_dialog(owner, dialog, procedure, true);
  if (!window) {
    set_last_error(ErrorCode::bad_dialog);
    return -1;
  }
  const bool owner_was_disabled = is_window(owner) && enable_window(owner, false);
  int result = -1;
  for (;;) {
    const auto found = dialogs().find(window.id);
    if (found == dialogs().end()) break;
    if (found->second.ended) {
      result = found->second.result;
      break;
    }
    const auto message = get_message();
    if (!message) {
      // Nothing can ever answer: the dialog ends as if cancelled.
      result = cancel_id;
      break;
    }
    if (!dialog_message(window, *message)) {
      translate_message(*message);
      dispatch_message(*message);
    }
  }
  if (is_window(owner)) enable_window(owner, !owner_was_disabled);
  if (is_window(window)) (void)destroy_window(window);
  if (is_window(owner)) set_foreground_window(owner);
  return result;
}

Window create_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure) {
  return make_dialog(owner, dialog, procedure, false);
}

bool end_dialog(Window dialog, int result) {
  const auto found = dialogs().find(dialog.id);
  if (found == dialogs().end()) {
    set_last_error(ErrorCode::bad_window);
    return false;
  }
  if (!found->second.modal) return destroy_window(dialog);
  found->second.ended = true;
  found->second.result = result;
  return true;
}

bool dialog_message(Window dialog, const Message& message) {
  if (!is_window(dialog) || !inside(dialog, message.window) ||
      message.kind != MessageKind::key_down)
    return false;
  if (message.word == static_cast<std::uint32_t>(Key::enter)) {
    const Window button = default_button_of(dialog);
    (void)post_message(dialog, MessageKind::command,
                       static_cast<std::uint32_t>(button ? child_id_of(button) : 1));
    return true;
  }
  if (message.word == static_cast<std::uint32_t>(Key::escape)) {
    (void)post_message(dialog, MessageKind::command, cancel_id);
    return true;
  }
  return false;
}

std::string dialog_item_text(Window dialog, int id) {
  for (const Window child : children_of(dialog)) {
    if (child_id_of(child) == id) return window_text(child);
  }
  return {};
}

bool set_dialog_item_text(Window dialog, int id, std::string_view text) {
  for (const Window child : children_of(dialog)) {
    if (child_id_of(child) == id) {
      const bool set = set_window_text(child, text);
      invalidate(child);
      return set;
    }
  }
  set_last_error(ErrorCode::not_found);
  return false;
}

}  // namespace zor::window_system
