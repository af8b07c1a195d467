/*
 * Runs the message loop for a caller that waits for one click, key or stroke end. One WaitState,
 * shared by the functions here, links the two sides: event_wait arms it and pumps messages, a
 * handler called from inside dispatch fills it through event_post, and the loop sees the cleared
 * flag at its next check. Requests from other applications use the same loop: a successful poll
 * ends it, and the reply goes out when the next loop starts.
 */
#include "window/input/event_wait.h"

#include <array>
#include <optional>

#include "platform/vkbase/inter_application.h"
#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/queue.h"
#include "window/canvases/canvas_services.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr int accelerator_table = 103;
constexpr int idle_sleep_ms = 250;
constexpr std::size_t request_capacity = 1024;

struct WaitState {
  bool waiting = true;
  InputEvent event;
  IacPoll poll = nullptr;
  IacReply reply = nullptr;
  bool polling = false;
  std::optional<ws::AcceleratorTable> drain_table;
  bool drain_table_loaded = false;
};

WaitState& state() {
  static WaitState wait;
  return wait;
}

void dispatch(const ws::Message& message, const std::optional<ws::AcceleratorTable>& table,
              ws::Window modeless = {}) {
  const ws::Window frame = canvas_services().focused_frame();
  // The order matters: a message used up as an accelerator or by the dialog goes no further, so
  // its key is not also dispatched to a canvas.
  if (table && frame && ws::translate_accelerator(frame, *table, message)) return;
  if (modeless && ws::dialog_message(modeless, message)) return;
  (void)ws::translate_message(message);
  (void)ws::dispatch_message(message);
}

}  // namespace

void dispatch_while(bool (*waiting)(), ws::Window modeless) {
  const WaitState& wait = state();
  iac_poll_reply();
  const auto table = ws::resources::load_accelerators(accelerator_table);
  while (waiting()) {
    // Without a poll routine there is nothing to poll for: the wait blocks as with polling off.
    if (wait.polling && wait.poll && !ws::peek_message(ws::Removal::keep)) {
      // Polled only while the queue is empty, so messages go first; after a poll without a request
      // the loop sleeps, and a new message can wait up to 250 ms.
      if (iac_poll_once() == 1) return;
      ws::sleep_milliseconds(idle_sleep_ms);
      continue;
    }
    const auto message = ws::get_message();
    // Nothing can ever come: no display, nothing posted, no timer. Waiting on would never end.
    if (!message) return;
    dispatch(*message, table, modeless);
  }
}

InputEvent event_wait() {
  WaitState& wait = state();
  // An event posted before this point is dropped: only what arrives during this wait counts.
  wait.waiting = true;
  wait.event = {};
  dispatch_while([] { return state().waiting; });
  const InputEvent event = wait.waiting ? InputEvent{} : wait.event;
  wait.waiting = true;
  return event;
}

void event_post(int canvas, int code, int x, int y) {
  WaitState& wait = state();
  wait.event = {static_cast<std::int16_t>(canvas), static_cast<std::int16_t>(code),
                static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  wait.waiting = false;
}

void event_drain() {
  WaitState& wait = state();
  // The user's input waits for the next wait: a click dispatched here would end no wait.
  while (const auto message = ws::peek_message(ws::Removal::remove, ws::UserInput::hold)) {
    // The flag is separate from the table so that a failed load, which leaves the optional empty,
    // is not repeated for each message.
    if (!wait.drain_table_loaded) {
      wait.drain_table = ws::resources::load_accelerators(accelerator_table);
      wait.drain_table_loaded = true;
    }
    dispatch(*message, wait.drain_table);
  }
}

void event_discard_buttons() {
  while (ws::peek_message(ws::Removal::remove, ws::first_button_kind, ws::last_button_kind)) {
  }
}

void iac_set_handlers(IacPoll poll, IacReply reply) {
  state().poll = poll;
  state().reply = reply;
}

void iac_poll_on() { state().polling = true; }
void iac_poll_off() { state().polling = false; }
bool iac_poll_enabled() { return state().polling; }

int iac_poll_once() {
  if (!state().poll) return 0;
  std::array<char, request_capacity> buffer{};
  if (state().poll(buffer) == 0) return 0;
  Set_IacPortReply(true);
  return 1;
}

void iac_poll_reply() {
  if (!Get_IacPortReply()) return;
  // With a modal thread running the reply is skipped but the flag is still cleared, so it is not
  // sent later.
  if (state().reply && !bCCSYS_GetModalThread()) state().reply();
  Set_IacPortReply(false);
}

bool iac_port_reply() { return Get_IacPortReply(); }

}  // namespace zor::window
