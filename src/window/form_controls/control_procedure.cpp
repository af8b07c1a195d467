// The procedure every form control gets: it keeps the stored rectangle with the window, gives
// the form its keyboard (Tab and Return accept, Escape escapes, arrows within a group) and
// reports clicks.
#include <algorithm>

#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"
#include "window/form_controls/control_table.h"
#include "window/form_controls/form_controls.h"
#include "window/form_events/form_events.h"
#include "window/pictures/pictures.h"

namespace zor::window::detail {

namespace ws = window_system;

namespace {

/// The window that took the last left click, so that a second click into an edit is quiet.
Window last_clicked;

bool starts_group(const ControlRec& record) { return has(record.geometry.style, Style::group); }

bool keeps_arrows(FormControlKind kind) {
  return static_cast<int>(kind) >= static_cast<int>(FormControlKind::edit);
}

/// The control that Right or Down reaches from `at`.
std::size_t next_in_group(const std::vector<ControlRec>& records, std::size_t at) {
  const std::size_t count = records.size();
  const std::size_t next = (at + 1) % count;
  if (!starts_group(records[next])) return next;
  // Back to the first of the current group: the nearest control at or before `at` that starts
  // one, unless the walk comes round to `at` again.
  std::size_t walk = at;
  while (!starts_group(records[walk])) {
    walk = (walk + count - 1) % count;
    if (walk == at) break;
  }
  return walk;
}

/// The control that Left or Up reaches from `at`.
std::size_t previous_in_group(const std::vector<ControlRec>& records, std::size_t at) {
  const std::size_t count = records.size();
  if (!starts_group(records[at])) return (at + count - 1) % count;
  // The last of the group stands before the next control that starts one; when `at` is the only
  // one that does, the group is the whole ring and its last stands before `at` itself.
  std::size_t walk = (at + 1) % count;
  while (walk != at && !starts_group(records[walk]))
    walk = (walk + 1) % count;
  return (walk + count - 1) % count;
}

void move_in_group(ControlList& list, const ControlRec& current, bool forward) {
  auto& records = list.records();
  const auto at = static_cast<std::size_t>(&current - records.data());
  const std::size_t to = forward ? next_in_group(records, at) : previous_in_group(records, at);
  const Window from = current.window;
  const ControlRec& reached = records[to];
  (void)ws::set_focus(reached.window);
  if (reached.geometry.kind == FormControlKind::radio_button) {
    ws::set_check(from, false);
    ws::set_check(reached.window, true);
  }
}

void accept(ControlList& list, const ControlRec& current) {
  if (current.geometry.kind == FormControlKind::edit) {
    widget_event_post(list.form_id(), current.id, event_accepted);
    return;
  }
  const auto& records = list.records();
  const auto found = std::find_if(records.begin(), records.end(), [](const ControlRec& record) {
    return record.geometry.kind == FormControlKind::default_push_button;
  });
  if (found != records.end()) widget_command_post(list.form_window(), found->id);
}

/// A key pressed on a control: Tab and Enter accept it, Escape posts its escape event, and the
/// arrows move within its group unless the control keeps them.
std::optional<std::int64_t> handle_key(ControlList& list, ControlRec& record, ws::Key key) {
  switch (key) {
    case ws::Key::tab:
    case ws::Key::enter: accept(list, record); return 0;
    case ws::Key::escape: widget_event_post(list.form_id(), record.id, event_escape); return 0;
    case ws::Key::left:
    case ws::Key::up:
    case ws::Key::right:
    case ws::Key::down:
      if (keeps_arrows(record.geometry.kind) || list.records().size() < 2) return std::nullopt;
      move_in_group(list, record, key == ws::Key::right || key == ws::Key::down);
      return 0;
    default: return std::nullopt;
  }
}

/// The handling of the message, or nothing when it goes on to the former procedure.
std::optional<std::int64_t> handle(ControlList& list, ControlRec& record,
                                   const ws::Message& message) {
  switch (message.kind) {
    case ws::MessageKind::move: {
      PixelRect outer;
      if (xl_GetWindowRectInParent(record.window, outer) == 1) {
        const PixelRect units = units_from_pixels(outer, list.units());
        record.geometry.rect = {units.left, units.top, units.left + record.geometry.rect.width(),
                                units.top + record.geometry.rect.height()};
      }
      icon_follow(list.form_id(), record.id);
      return std::nullopt;
    }
    case ws::MessageKind::size: {
      if (message.word == static_cast<std::uint32_t>(ws::SizeKind::minimized)) return std::nullopt;
      PixelRect outer;
      if (xl_GetWindowRectInParent(record.window, outer) == 1) {
        const PixelRect units = units_from_pixels(outer, list.units());
        record.geometry.rect.right = record.geometry.rect.left + units.width();
        record.geometry.rect.bottom = record.geometry.rect.top + units.height();
      }
      icon_follow(list.form_id(), record.id);
      return std::nullopt;
    }
    case ws::MessageKind::erase_background:
      if (icon_exists(list.form_id(), record.id)) return 0;
      return std::nullopt;
    case ws::MessageKind::context_menu: return 0;
    case ws::MessageKind::key_down: return handle_key(list, record, ws::Key{message.word});
    case ws::MessageKind::character:
      if (message.word == '\t' || message.word == '\r') return 0;
      return std::nullopt;
    case ws::MessageKind::left_button_down:
      if (record.window != last_clicked) {
        last_clicked = record.window;
        if (record.geometry.kind == FormControlKind::edit)
          widget_command_post(list.form_window(), record.id);
      }
      return std::nullopt;
    case ws::MessageKind::right_button_down:
      // A label takes no mouse input.
      if (record.geometry.kind != FormControlKind::text)
        widget_event_post(list.form_id(), record.id, event_context);
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

std::int64_t control_wndproc(const ws::Message& message) {
  const Owner owner = owner_of(message.window);
  if (!owner.record) return ws::default_procedure(message);
  const Procedure former = owner.record->former;
  if (message.kind == ws::MessageKind::destroy) {
    if (last_clicked == message.window) last_clicked = {};
    return former ? former(message) : ws::default_procedure(message);
  }
  if (const auto result = handle(*owner.list, *owner.record, message)) return *result;
  return former ? former(message) : ws::default_procedure(message);
}

}  // namespace zor::window::detail
