// The wait for input. The programs have no message loop of their own: the display layer runs the
// window system's messages only while it waits for a click or a digit key on a canvas, or for the
// end of a brush stroke, translating the focused frame's accelerators on the way. When the host
// has switched inter-application polling on, the wait also asks for requests from other
// applications and sleeps 250 ms when there is nothing to do; a request ends the wait empty.
//
//   const InputEvent event = event_wait();  // canvas, button code, x, y from the bottom
//   event_post(canvas, code, x, y);         // from an input handler, ends the wait
#pragma once

#include <cstdint>
#include <span>

#include "platform/window_system/messages/messages.h"

namespace zor::window {

struct InputEvent {
  std::int16_t canvas = 0;
  std::int16_t code = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;  ///< from the bottom of the client area
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

/// Dispatches messages until an input event is posted, or a request from another application
/// arrives (an empty event).
[[nodiscard]] InputEvent event_wait();
/// Dispatches messages while `waiting` says so, the focused frame's accelerators translated and
/// the keys of the modeless dialog, when there is one, handed to it. It returns early when a
/// request from another application arrives or nothing can ever come.
void dispatch_while(bool (*waiting)(), window_system::Window modeless = {});
/// Stores the event; a wait that runs ends after the dispatch that posted it.
void event_post(int canvas, int code, int x, int y);
/// Dispatches every pending message but the user's input, which stays for the next wait, and
/// returns when no other message is left.
void event_drain();
/// Drops every pending mouse-button message, those of input held until now too; motion stays.
void event_discard_buttons();

/// The host's inter-application routines: the poll fills the buffer and returns non-zero when a
/// request arrived; the reply answers it. Unset, there is nothing to poll and nothing to answer.
using IacPoll = int (*)(std::span<char> buffer);
using IacReply = void (*)();
void iac_set_handlers(IacPoll poll, IacReply reply);
void iac_poll_on();
void iac_poll_off();
[[nodiscard]] bool iac_poll_enabled();
/// Polls once; 1 when a request arrived (its reply is then due), else 0. Without a poll routine
/// nothing is asked and nothing is due.
[[nodiscard]] int iac_poll_once();
/// Sends the reply that is due, unless a modal thread runs, and clears it; without a reply
/// routine the due reply is dropped.
void iac_poll_reply();
[[nodiscard]] bool iac_port_reply();

}  // namespace zor::window
