/*
 * Gives a reader its next message from three sources in a fixed order: the posted queue, timers
 * that are due, then windows waiting for paint. Timer and paint messages are built at the moment
 * of reading from records in the shared state. When the sources yield nothing, the readers ask the
 * display for input, whose entries post into the same queue, and look again. A reader that holds
 * the user's input raises a flag while the display is read; the entries then store themselves, and
 * the next taking reader replays them before it looks at the queue.
 */
#include "platform/window_system/windows/queue.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/state.h"
#include "support/interrupt.h"

namespace zor::window_system {
namespace {

using Clock = std::chrono::steady_clock;
using detail::state;

// A repeating timer of 0 ms fires at once, then no faster than this.
constexpr std::chrono::milliseconds shortest_repeat{10};

bool in_range(MessageKind kind, MessageKind first, MessageKind last) {
  // Both bounds at none mean no filter. Otherwise both ends are inclusive, so one kind is asked
  // for by passing it twice.
  if (first == MessageKind::none && last == MessageKind::none) return true;
  return kind >= first && kind <= last;
}

/// The messages that the display's clicks and keys queue, and the commands that controls, menus
/// and accelerators queue in answer to them: what a reader that holds input leaves. The pointer's
/// moves are no answer to anything and go on.
bool is_user_input(MessageKind kind) {
  switch (kind) {
    case MessageKind::key_down:
    case MessageKind::key_up:
    case MessageKind::character:
    case MessageKind::nonclient_button_down:
    case MessageKind::command:
    case MessageKind::system_command: return true;
    // The button kinds are tested as a range, so a button kind added outside it needs a case of
    // its own above.
    default: return kind >= first_button_kind && kind <= last_button_kind;
  }
}

// Takes the oldest posted message that passes both the range and the hold. Messages skipped over
// keep their places, so a later reader still meets them in order.
std::optional<Message> take_posted(Removal removal, MessageKind first, MessageKind last,
                                   UserInput input = UserInput::take) {
  auto& queue = state().queue;
  const auto found = std::ranges::find_if(queue, [&](const Message& message) {
    return in_range(message.kind, first, last) &&
           (input == UserInput::take || !is_user_input(message.kind));
  });
  if (found == queue.end()) return std::nullopt;
  // Copied first, because the erase ends the life of what `found` points to.
  const Message message = *found;
  if (removal == Removal::remove) queue.erase(found);
  return message;
}

std::optional<Message> take_timer(Removal removal, MessageKind first, MessageKind last) {
  if (!in_range(MessageKind::timer, first, last)) return std::nullopt;
  const auto now = Clock::now();
  for (auto& timer : state().timers) {
    if (timer.due > now) continue;
    const Message message{timer.window, MessageKind::timer, timer.id, 0};
    // The next due time counts from now, not from the missed one, so a late reader gets one
    // message and no burst: a 100 ms timer read 350 ms after its start is next due at 450 ms. With
    // `keep` the timer stays due and gives the same message again.
    if (removal == Removal::remove) timer.due = now + std::max(timer.interval, shortest_repeat);
    return message;
  }
  return std::nullopt;
}

// Needs no Removal, since it removes nothing: the window's paint message comes again until its
// entry leaves `paint_pending`.
std::optional<Message> take_paint(MessageKind first, MessageKind last) {
  if (!in_range(MessageKind::paint, first, last)) return std::nullopt;
  // Windows are painted parents first: the order in which they were made.
  const auto& pending = state().paint_pending;
  if (pending.empty()) return std::nullopt;
  return Message{Window{*pending.begin()}, MessageKind::paint, 0, 0};
}

// A due timer waits while a posted message matches. The hold reaches only posted messages; timers
// and paints pass it.
std::optional<Message> take_any(Removal removal, MessageKind first, MessageKind last,
                                UserInput input = UserInput::take) {
  if (auto message = take_posted(removal, first, last, input)) return message;
  if (auto message = take_timer(removal, first, last)) return message;
  return take_paint(first, last);
}

int milliseconds_to_next_timer() {
  const auto& timers = state().timers;
  if (timers.empty()) return -1;
  const auto next = std::ranges::min_element(timers, {}, &detail::TimerRecord::due)->due;
  // The cast rounds down, so 2.7 ms gives 2 and an overdue timer ends as 0, never as -1, which
  // would wait for ever. A wait that ends early only sends get_message round its loop again.
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
  return static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
}

/// Holds the display's input while it lives.
struct InputHeld {
  InputHeld() { state().holding_input = true; }
  ~InputHeld() { state().holding_input = false; }
  InputHeld(const InputHeld&) = delete;
  InputHeld& operator=(const InputHeld&) = delete;
};

}  // namespace

namespace detail {

// True tells the calling entry to return, as its replay is stored. When the replay runs with the
// flag down, the same entry gets false here and does its work.
bool hold_input(Window top, std::function<void()> entry) {
  if (!state().holding_input) return false;
  state().held_input.push_back({top, std::move(entry)});
  return true;
}

void take_held_input() {
  if (state().held_input.empty()) return;
  // The list is emptied before the replay, because an entry can run window procedures that read
  // the queue or hold input again; they then change a fresh list, not the one being walked.
  const std::vector<HeldInput> held = std::exchange(state().held_input, {});
  for (const HeldInput& input : held) {
    // A point of a window that has gone would be taken for a point of the screen.
    if (find(input.top)) input.entry();
  }
}

}  // namespace detail

bool post_message(Window window, MessageKind kind, std::uint32_t word, std::int64_t data) {
  if (injected_failure("PostMessage")) return false;
  if (window && !detail::find_or_fail(window)) return false;
  state().queue.push_back({window, kind, word, data});
  return true;
}

// Waits its turn behind what is already posted. A negative code wraps: -1 travels as 4294967295.
void post_quit(int code) {
  state().queue.push_back({{}, MessageKind::quit, static_cast<std::uint32_t>(code), 0});
}

std::int64_t send_message(Window window, MessageKind kind, std::uint32_t word, std::int64_t data) {
  const auto* record = detail::find(window);
  if (!record || !record->procedure) return 0;
  return record->procedure({window, kind, word, data});
}

std::optional<Message> get_message() {
  for (;;) {
    // A wait for the user is where an interrupt or a kill of the program ends it.
    poll_interrupt();
    detail::take_held_input();
    flush_display();
    if (auto message = take_any(Removal::remove, MessageKind::none, MessageKind::none))
      return message;
    const int wait = milliseconds_to_next_timer();
    // False with a timer running only means that the wait is over: a headless screen sleeps the 40
    // ms to the next timer, returns false, and the loop finds the timer due.
    if (!display().take_input(wait) && wait < 0 && state().queue.empty()) {
      if (!take_paint(MessageKind::none, MessageKind::none)) return std::nullopt;
    }
  }
}

std::optional<Message> peek_message(Removal removal, MessageKind first, MessageKind last) {
  // Whoever peeks goes on working and peeks or waits again, which pushes again: what is drawn
  // so far need only be on its way, not waited for.
  detail::take_held_input();
  flush_display(Reach::sent);
  if (auto message = take_any(removal, first, last)) return message;
  // The display is read only once the sources have nothing in the range, and without waiting; what
  // it queued is found by the second look.
  display().take_input(0);
  return take_any(removal, first, last);
}

std::optional<Message> peek_message(Removal removal, UserInput input) {
  if (input == UserInput::take) return peek_message(removal);
  constexpr auto all = MessageKind::none;
  // Held entries are not replayed here, as that would queue clicks and run the focus changes that
  // this reader leaves.
  flush_display(Reach::sent);
  if (auto message = take_any(removal, all, all, input)) return message;
  {
    // The flag is up only while the display delivers. Entries that do not ask hold_input, such as
    // motion, still act at once.
    const InputHeld held;
    display().take_input(0);
  }
  return take_any(removal, all, all, input);
}

bool translate_message(const Message& message) {
  if (message.kind != MessageKind::key_down) return false;
  const auto held = KeyState{static_cast<std::uint32_t>(message.data)};
  const std::uint32_t key = message.word;
  std::uint32_t character = 0;
  // What the display's keyboard map typed stands, but for Control with a letter.
  const auto typed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(message.data) >> 32);
  // Control with C gives 67 - 65 + 1 = 3, whatever the display typed. Without a typed character, C
  // alone gives 67 - 65 + 97 = 99, a small c.
  if (typed != 0 && !(has(held, KeyState::control) && key >= 'A' && key <= 'Z')) {
    character = typed;
  } else if (key >= 'A' && key <= 'Z') {
    if (has(held, KeyState::control))
      character = key - 'A' + 1;
    else
      character = has(held, KeyState::shift) ? key : key - 'A' + 'a';
  } else if ((key >= '0' && key <= '9') || key == ' ' ||
             key == static_cast<std::uint32_t>(Key::enter) ||
             key == static_cast<std::uint32_t>(Key::escape) ||
             key == static_cast<std::uint32_t>(Key::backspace) ||
             key == static_cast<std::uint32_t>(Key::tab)) {
    character = key;
  }
  if (character == 0) return false;
  // Goes to the front, so that the character is read before keys that were queued after its
  // key_down.
  state().queue.push_front({message.window, MessageKind::character, character, message.data});
  return true;
}

std::int64_t dispatch_message(const Message& message) {
  if (!message.window) return 0;
  return send_message(message.window, message.kind, message.word, message.data);
}

bool set_timer(Window window, std::uint32_t id, std::uint32_t milliseconds) {
  if (injected_failure("SetTimer")) return false;
  if (window && !detail::find_or_fail(window)) return false;
  // Window and id together name a timer, so this keeps one record for each pair. The failures
  // above return first and leave a running timer as it was.
  kill_timer(window, id);
  state().timers.push_back({window, id, std::chrono::milliseconds{milliseconds},
                            Clock::now() + std::chrono::milliseconds{milliseconds}});
  return true;
}

bool kill_timer(Window window, std::uint32_t id) {
  return std::erase_if(state().timers, [&](const detail::TimerRecord& timer) {
           return timer.window == window && timer.id == id;
         }) > 0;
}

void sleep_milliseconds(int milliseconds) {
  const auto until = Clock::now() + std::chrono::milliseconds{milliseconds};
  for (auto now = Clock::now(); now < until; now = Clock::now()) {
    poll_interrupt();
    detail::take_held_input();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    // Input ends the wait early, so the loop works out the rest anew. False means that no input
    // can come, and the rest is slept in one stretch.
    if (!display().take_input(static_cast<int>(left.count()))) std::this_thread::sleep_until(until);
  }
}

}  // namespace zor::window_system
