#include "window/form_events/form_events.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace zor::window {
namespace {

struct SubControlRec {
  int form = 0;
  int field = 0;
  int control = 0;
  int index = 0;
};

struct EventSlot {
  bool armed = false;
  FormEvent event;
  std::unordered_map<std::uint32_t, int> form_windows;  ///< window id to form id
  std::vector<SubControlRec> sub_controls;              ///< in allocation order
  int counter = first_generated_id - 1;
};

EventSlot& slot() {
  static EventSlot state;
  return state;
}

const SubControlRec* generated(int form, int control) {
  const auto& records = slot().sub_controls;
  const auto found = std::ranges::find_if(
      records, [&](const SubControlRec& r) { return r.form == form && r.control == control; });
  return found == records.end() ? nullptr : &*found;
}

bool is_control_event(int code) {
  return code >= first_control_event && code <= last_control_event;
}

int next_counter() {
  int& counter = slot().counter;
  counter = counter >= last_generated_id ? first_generated_id : counter + 1;
  return counter;
}

}  // namespace

void widget_event_post(int form, int value, int code) {
  slot().event = {form, value, code};
  slot().armed = false;
}

void widget_event_arm() {
  slot().armed = true;
  slot().event = {};
}

bool widget_event_armed() { return slot().armed; }

FormEvent widget_event_take() {
  FormEvent event = slot().event;
  if (is_control_event(event.code)) {
    if (const SubControlRec* record = generated(event.form, event.value))
      event.value = record->field;
  }
  return event;
}

void form_window_register(window_system::Window window, int form) {
  slot().form_windows[window.id] = form;
}

void form_window_forget(window_system::Window window) { slot().form_windows.erase(window.id); }

std::optional<int> formwin_id_of_window(window_system::Window window) {
  const auto found = slot().form_windows.find(window.id);
  if (found == slot().form_windows.end()) return std::nullopt;
  return found->second;
}

window_system::Window window_of_form(int form) {
  for (const auto& [window, id] : slot().form_windows) {
    if (id == form) return window_system::Window{window};
  }
  return {};
}

void form_field_event(window_system::Window owner, int id, int event) {
  if (const auto form = formwin_id_of_window(owner)) widget_event_post(*form, id, event);
}

int subcontrol_id_new(int form, int field, int index, ControlIdTaken taken) {
  constexpr int range = last_generated_id - first_generated_id + 1;
  for (int tries = 0; tries < range; ++tries) {
    const int id = next_counter();
    if (generated(form, id) || (taken && taken(form, id))) continue;
    slot().sub_controls.push_back({form, field, id, index});
    return id;
  }
  return 0;
}

int subcontrol_id_find(int form, int field, int index) {
  for (const SubControlRec& r : slot().sub_controls) {
    if (r.form == form && r.field == field && r.index == index) return r.control;
  }
  return 0;
}

int subcontrol_field(int form, int control) {
  const SubControlRec* record = generated(form, control);
  return record ? record->field : 0;
}

ControlIdRange subcontrol_range(int form, int field) {
  ControlIdRange range;
  for (const SubControlRec& r : slot().sub_controls) {
    if (r.form != form || r.field != field) continue;
    if (range.first == 0) range.first = r.control;
    range.last = r.control;
  }
  return range;
}

void subcontrol_forget(int form) {
  std::erase_if(slot().sub_controls, [form](const SubControlRec& r) { return r.form == form; });
}

}  // namespace zor::window
