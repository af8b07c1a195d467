/*
 * Builds dialogs from templates, runs them modally or modelessly, and gives them keyboard
 * navigation. Both ways of opening go through make_dialog, which creates the window hidden,
 * records its state by window id, adds the controls, sends init_dialog and then shows it if
 * required. A modal dialog is driven by the message loop in run_dialog, which end_dialog stops by
 * setting a flag in that shared state; a modeless one is destroyed by end_dialog directly. Keys
 * reach the navigation through dialog_message, which has to see a message before it is translated
 * and dispatched.
 */
#include "platform/window_system/dialogs/dialogs.h"

#include <algorithm>
#include <unordered_map>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/dialogs/controls.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window_system {
namespace {

constexpr std::string_view dialog_class = "Dialog";
// The command posted for Escape and for closing the window, and also the result of a modal dialog
// whose message queue has ended.
constexpr int cancel_id = 2;

// `ended` and `result` are how end_dialog talks to the loop in run_dialog; they matter only for
// modal dialogs.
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

// The dialog's own procedure sees each message first. Any nonzero return means it handled the
// message, and the caller then gets 1, not the value itself; zero passes the message on to the
// default handling.
std::int64_t dialog_window_procedure(const Message& message) {
  const auto found = dialogs().find(message.window.id);
  if (found != dialogs().end() && found->second.procedure && found->second.procedure(message) != 0)
    return 1;
  // Erases by id rather than through `found`, because the dialog's procedure may have opened or
  // closed other dialogs and so invalidated the iterator.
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

constexpr std::string_view base_letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// What converts a template's sizes to pixels: its font's base units, or none for pixels.
struct TemplateScale {
  std::optional<Font> font;
  DialogUnits units;
  [[nodiscard]] PixelRect pixels(const PixelRect& rect) const {
    if (!font) return rect;
    // Horizontal sizes count quarters of the base width and vertical ones eighths of the base
    // height. With units of 8 by 16, a left of 10 becomes 10 * 8 / 4 = 20 and a top of 10 becomes
    // 10 * 16 / 8 = 20.
    return {mul_div(rect.left, units.bx, 4), mul_div(rect.top, units.by, 8),
            mul_div(rect.right, units.bx, 4), mul_div(rect.bottom, units.by, 8)};
  }
};

// A template that names no font, or one that can't be found, yields a scale without a font, and
// its sizes are then used as pixels.
TemplateScale scale_of(const DialogTemplate& dialog) {
  TemplateScale scale;
  if (dialog.font_points <= 0 || dialog.font_face.empty()) return scale;
  scale.font =
      Font::find({.face = dialog.font_face, .height = -points_to_pixels(dialog.font_points)});
  if (scale.font) scale.units = dialog_units_of(*scale.font);
  return scale;
}

void make_control(Window dialog, const DialogControl& control, const TemplateScale& scale) {
  const PixelRect rect = scale.pixels(control.rect);
  // Push buttons and list boxes come from the control library and take the template's font. The
  // other kinds are windows of the classes in register_dialog_controls, which draw with the window
  // system's own text.
  if (control.kind == DialogControl::Kind::push_button ||
      control.kind == DialogControl::Kind::list_box) {
    const ControlKind kind = control.kind == DialogControl::Kind::list_box ? ControlKind::list_box
                             : control.default_button ? ControlKind::default_push_button
                                                      : ControlKind::push_button;
    const Window made = create_control({.kind = kind,
                                        .parent = dialog,
                                        .id = control.id,
                                        .text = control.text,
                                        .rect = rect,
                                        .style = control.style});
    if (made && scale.font) set_control_font(made, font_handle(*scale.font), false);
    return;
  }
  const std::string_view kind = control.kind == DialogControl::Kind::button ? button_class
                                : control.kind == DialogControl::Kind::text ? text_class
                                                                            : icon_class;
  Style style = Style::child | Style::visible | control.style;
  if (control.default_button) style = style | Style::default_button;
  (void)create_window({.class_name = kind,
                       .title = control.text,
                       .style = style,
                       .rect = rect,
                       .parent = dialog,
                       .child_id = control.id});
}

// Returns an empty window when creation fails or when the dialog is already gone after
// init_dialog.
Window make_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure, bool modal) {
  if (injected_failure("CreateDialog")) return {};
  register_dialog_class();
  const TemplateScale scale = scale_of(dialog);
  // The window starts hidden whatever the template says, so its controls can be made and
  // init_dialog handled before anything shows.
  const Style style = without(dialog.style, Style::visible);
  PixelRect outer = outer_area_of(scale.pixels({0, 0, dialog.width, dialog.height}), style, 0);
  PixelRect over{0, 0, screen_width(), screen_height()};
  if (const auto owner_rect = window_rect(owner)) over = *owner_rect;
  // Centres over the owner, or over the screen if the owner has no rectangle. An owner from 100 to
  // 500 and a dialog 200 wide give 100 + (400 - 200) / 2 = 200. A negative left or top is moved to
  // 0 with the size kept.
  const int left = over.left + (over.width() - outer.width()) / 2;
  const int top = over.top + (over.height() - outer.height()) / 2;
  outer = {std::max(left, 0), std::max(top, 0), std::max(left, 0) + outer.width(),
           std::max(top, 0) + outer.height()};
  const Window window = create_window(
      {.class_name = dialog_class, .title = dialog.title, .style = style, .rect = outer});
  if (!window) return {};
  // Messages that arrive during create_window come before this entry exists, so they get only the
  // default handling and the dialog's procedure doesn't see them.
  dialogs()[window.id] = {procedure, modal, false, 0};
  for (const DialogControl& control : dialog.controls)
    make_control(window, control, scale);
  send_message(window, MessageKind::init_dialog);
  // The init_dialog handler may have destroyed the window, for instance by calling end_dialog on a
  // modeless dialog.
  if (!is_window(window)) return {};
  if (modal || has(dialog.style, Style::visible)) {
    show_window(window, Show::show);
    set_foreground_window(window);
  }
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

/// The child of the dialog that holds `window`, or none.
Window control_holding(Window dialog, Window window) {
  // Climbs from a nested window to the direct child of the dialog. It ends with none if it starts
  // at the dialog itself or outside it.
  for (; window && parent_of(window) != dialog; window = parent_of(window)) {
  }
  return window;
}

bool can_take_focus(Window control) { return is_visible(control) && is_enabled(control); }

/// The next (step 1) or previous (-1) control after `from` in creation order, going round, that
/// `wanted` takes; none when no other does.
template <class Wanted>
Window next_control(const std::vector<Window>& controls, Window from, int step, Wanted wanted) {
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  if (count == 0) return {};
  const auto found = std::find(controls.begin(), controls.end(), from);
  // When `from` isn't in the list, the start lies just outside it: -1 makes the first step forward
  // land on 0, and `count` makes the first step back land on the last control.
  const std::ptrdiff_t at =
      found != controls.end() ? found - controls.begin() : (step > 0 ? -1 : count);
  for (std::ptrdiff_t k = 1; k <= count; ++k) {
    // The remainder can be negative in C++, so `count` is added before the second one: from 0 back
    // by 1 among 4 controls, -1 becomes 3.
    const auto i = static_cast<std::size_t>(((at + step * k) % count + count) % count);
    if (controls[i] != from && wanted(controls[i])) return controls[i];
  }
  return {};
}

// Moves among direct children only, passing over hidden and disabled ones. With no control
// focused, it goes to the first or last tab stop according to the step.
void move_tab_stop(Window dialog, Window focused, int step) {
  const Window from = control_holding(dialog, focused);
  const Window to = next_control(children_of(dialog), from, step, [](Window control) {
    return has(style_of(control), Style::tab_stop) && can_take_focus(control);
  });
  if (to) (void)set_focus(to);
}

/// Lists and edits move their own selection or caret with the arrows.
bool wants_arrows(Window control) {
  const auto kind = control_kind(control);
  return kind && (*kind == ControlKind::list_box || *kind == ControlKind::edit);
}

/// The controls of the group that holds `control`: from the last one at or before it with the
/// group style up to the next one with it.
std::vector<Window> group_of(Window dialog, Window control) {
  const std::vector<Window> all = children_of(dialog);
  const auto at = std::find(all.begin(), all.end(), control);
  if (at == all.end()) return {};
  auto first = at;
  while (first != all.begin() && !has(style_of(*first), Style::group))
    --first;
  // Starts after the control itself, so its own group style doesn't end the group. With A and D
  // carrying the style in A, B, C, D, the group of C is A, B, C, and that of D is D alone.
  auto last = at + 1;
  while (last != all.end() && !has(style_of(*last), Style::group))
    ++last;
  return {first, last};
}

void move_in_group(Window dialog, Window focused, int step) {
  const Window from = control_holding(dialog, focused);
  const Window to = next_control(group_of(dialog, from), from, step, [](Window control) {
    // Arrow keys pass over the default push button, along with controls that can't take the focus.
    const auto kind = control_kind(control);
    return can_take_focus(control) && !(kind && *kind == ControlKind::default_push_button);
  });
  if (!to) return;
  (void)set_focus(to);
  if (control_kind(to) == ControlKind::radio_button) {
    // Reaching an automatic radio button checks it, as a click would.
    (void)send_message(to, MessageKind::left_button_down);
    (void)send_message(to, MessageKind::left_button_up);
  }
}

}  // namespace

// Closing only posts the cancel command; the window stays until the dialog's procedure answers it,
// normally with end_dialog.
std::int64_t default_dialog_procedure(const Message& message) {
  if (message.kind == MessageKind::close) {
    (void)post_message(message.window, MessageKind::command, cancel_id);
    return 0;
  }
  return default_procedure(message);
}

// Returns the result given to end_dialog, or -1 if the dialog couldn't be made or its state
// vanished before it was ended.
int run_dialog(Window owner, const DialogTemplate& dialog, Procedure procedure) {
  const Window window = make_dialog(owner, dialog, procedure, true);
  if (!window) {
    set_last_error(ErrorCode::bad_dialog);
    return -1;
  }
  // Remembers whether the owner was already disabled, so that a dialog opened over such an owner
  // doesn't enable it on the way out.
  const bool owner_was_disabled = is_window(owner) && enable_window(owner, false);
  int result = -1;
  for (;;) {
    // Looked up afresh on each round, since handling a message can add or erase entries. Checking
    // before waiting also lets a dialog ended during init_dialog return without needing another
    // message.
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
  // The owner may have been destroyed while the loop ran, hence the check before each use.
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
  // A modeless dialog goes at once and its result is dropped. A modal one is only marked, because
  // run_dialog still has to read the result and restore the owner before destroying it.
  if (!found->second.modal) return destroy_window(dialog);
  found->second.ended = true;
  found->second.result = result;
  return true;
}

// Returns true when the message has been used up and must not be dispatched. Only key presses
// aimed at the dialog or a window inside it qualify.
bool dialog_message(Window dialog, const Message& message) {
  if (!is_window(dialog) || !inside(dialog, message.window) ||
      message.kind != MessageKind::key_down)
    return false;
  const auto key = static_cast<Key>(message.word);
  const bool shift = (static_cast<std::uint32_t>(message.data) & key_state(KeyState::shift)) != 0;
  switch (key) {
    case Key::tab: move_tab_stop(dialog, message.window, shift ? -1 : 1); return true;
    case Key::enter: {
      // Enter stands for a click on the default button, whose id goes in the word and window id in
      // the data. Without such a button, the command is 1 with no window.
      const Window button = default_button_of(dialog);
      (void)post_message(dialog, MessageKind::command,
                         static_cast<std::uint32_t>(button ? child_id_of(button) : 1),
                         button ? button.id : 0);
      return true;
    }
    case Key::escape: (void)post_message(dialog, MessageKind::command, cancel_id); return true;
    case Key::left:
    case Key::up:
    case Key::right:
    case Key::down:
      // Returning false lets the list or edit receive the arrow through normal dispatch.
      if (wants_arrows(message.window)) return false;
      move_in_group(dialog, message.window, key == Key::left || key == Key::up ? -1 : 1);
      return true;
    default: return false;
  }
}

DialogUnits dialog_units_of(const Font& font) {
  const FontMetrics& metrics = font.metrics();
  // Averages the 52 letters, rounding to the nearest pixel: a width of 390 gives 390 / 26 = 15,
  // then (15 + 1) / 2 = 8 for an average of 7.5.
  const int bx = metrics.variable_pitch ? (font.extent(base_letters).width / 26 + 1) / 2
                                        : metrics.average_width;
  return {bx, metrics.height};
}

// Takes the first child with the id. A missing item gives an empty string and sets no error, so it
// looks the same as an item without text.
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
      // Requests a repaint so that the new text shows.
      invalidate(child);
      return set;
    }
  }
  set_last_error(ErrorCode::not_found);
  return false;
}

}  // namespace zor::window_system
