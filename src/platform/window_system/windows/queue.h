// The message queue: one queue for the process, first in first out. Posted messages wait in it;
// sent messages run the window's procedure at once. Reading the queue also makes the messages
// that nobody posts: input from the display, paint for windows with an invalid area (after
// everything posted) and timers that are due, and pushes what changed on the screen. A reader
// that does not wait for the user may hold the user's input: it stays, in the order it came, for
// the next reader that takes it, and meets the windows as they are then.
//
//   set_timer(window, 1, 0);  // due at once
//   while (const auto message = get_message()) {
//     if (!translate_accelerator(frame, table, *message)) {
//       translate_message(*message);
//       dispatch_message(*message);
//     }
//   }
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window_system/messages/messages.h"

namespace zor::window_system {

/// Puts the message at the end of the queue. False (bad_window) for a window that does not exist;
/// a message without a window is for the queue's reader.
[[nodiscard]] bool post_message(Window window, MessageKind kind, std::uint32_t word = 0,
                                std::int64_t data = 0);
/// Posts a `quit` message with the code.
void post_quit(int code);
/// Runs the window's procedure now and gives its result; 0 for a window that does not exist.
std::int64_t send_message(Window window, MessageKind kind, std::uint32_t word = 0,
                          std::int64_t data = 0);

/// Takes the next message, waiting for one. Nothing only when none can ever come: no display
/// input, nothing posted, no paint, no timer.
[[nodiscard]] std::optional<Message> get_message();

enum class Removal { keep, remove };
/// The next message without waiting, over every kind or the kinds from `first` to `last`.
[[nodiscard]] std::optional<Message> peek_message(Removal removal,
                                                  MessageKind first = MessageKind::none,
                                                  MessageKind last = MessageKind::none);

/// Whether a reader takes the user's input (the display's clicks, keys, focus changes and close
/// requests, the button, key and character messages queued from them, and the commands and system
/// commands queued in answer) or holds it for a later reader. The pointer's moves are never held.
enum class UserInput { take, hold };
/// The next message without waiting; with `hold`, the next that is not the user's input, which
/// stays where it is.
[[nodiscard]] std::optional<Message> peek_message(Removal removal, UserInput input);

/// For a `key_down` that gives a character, posts the `character` message: letters in the case
/// that Shift gives, Ctrl with a letter as its control code 1 to 26, digits, space, Return,
/// Escape, Backspace and Tab. True when it posted one.
bool translate_message(const Message& message);
/// Hands the message to its window's procedure; a timer, paint or quit without a window is
/// handled here.
std::int64_t dispatch_message(const Message& message);

/// Starts or restarts timer `id` of the window: a `timer` message every `milliseconds`, the first
/// at once when it is 0.
[[nodiscard]] bool set_timer(Window window, std::uint32_t id, std::uint32_t milliseconds);
bool kill_timer(Window window, std::uint32_t id);

/// How far `flush_display` sees what it pushes: until it is on the screen, or only until it is
/// on its way, for a reader of the queue that has not caught up and will push again.
enum class Reach { screen, sent };
/// Pushes what changed in every shown window to the display.
void flush_display(Reach reach = Reach::screen);

/// Waits, taking display input into the queue but dispatching nothing.
void sleep_milliseconds(int milliseconds);

}  // namespace zor::window_system
