// The one event slot of the forms. Every form window, the canvas frames, the prompt and popup
// windows and the controls report to the single caller that waits, the form loop, through it:
// posting stores (form, value, code) and ends the loop after the dispatch that posted it.
//
// Fields made of several controls (radio buttons after the first, the value labels of a scroll-bar
// field) give their extra controls generated ids from 601 to 3000, which the slot maps back to the
// field when a control event of that form carries one.
//
//   widget_event_arm();
//   while (widget_event_armed()) dispatch(next_message());
//   const FormEvent event = widget_event_take();  // generated ids already made field ids
#pragma once

#include <optional>

#include "platform/window_system/messages/messages.h"

namespace zor::window {

struct FormEvent {
  int form = 0;
  int value = 0;
  int code = 0;
  friend bool operator==(const FormEvent&, const FormEvent&) = default;
};

/// The event codes of the controls whose values may be generated control ids.
inline constexpr int first_control_event = 1000;
inline constexpr int last_control_event = 1002;

/// Stores the event and clears the loop flag.
void widget_event_post(int form, int value, int code);
/// Sets the loop flag and clears the event: the start of a form loop.
void widget_event_arm();
/// True until an event is posted after the last arm.
[[nodiscard]] bool widget_event_armed();
/// The stored event; in events of codes 1000 to 1002 a value that is a generated id of the event's
/// form becomes its field id, every other value passes unchanged.
[[nodiscard]] FormEvent widget_event_take();

/// Which form a window is; the form windows enter themselves while they exist.
void form_window_register(window_system::Window window, int form);
void form_window_forget(window_system::Window window);
[[nodiscard]] std::optional<int> formwin_id_of_window(window_system::Window window);
/// The window of the form; none when it has none.
[[nodiscard]] window_system::Window window_of_form(int form);
/// Posts (form of `owner`, id, event); nothing when `owner` is no form window.
void form_field_event(window_system::Window owner, int id, int event);

/// The generated ids run from 601 to 3000: above, a command is a host-fed menu choice.
inline constexpr int first_generated_id = 601;
inline constexpr int last_generated_id = 3000;

/// Whether an id is already a control of the form, for the allocation to skip it.
using ControlIdTaken = bool (*)(int form, int id);

/// The next free generated id of the process-wide counter, recorded as control `index` of the
/// field; ids in use in the form (generated before, or taken as `taken` says) are skipped. 0 when
/// every id of the range is in use in the form.
[[nodiscard]] int subcontrol_id_new(int form, int field, int index, ControlIdTaken taken = nullptr);
/// The id of control `index` of the field; 0 when none was generated.
[[nodiscard]] int subcontrol_id_find(int form, int field, int index);
/// The field a generated id belongs to; 0 when it is no generated id of the form.
[[nodiscard]] int subcontrol_field(int form, int control);
struct ControlIdRange {
  int first = 0;
  int last = 0;
  friend bool operator==(const ControlIdRange&, const ControlIdRange&) = default;
};
/// The first and the last id generated for the field; (0, 0) when none.
[[nodiscard]] ControlIdRange subcontrol_range(int form, int field);
/// Drops every generated id of the form; they may be handed out again.
void subcontrol_forget(int form);

}  // namespace zor::window
