// Timers that call a routine once a number of seconds has passed, for calls that may block for
// ever (opening a device whose line never comes up). Timers nest: the one pushed last is popped
// first, and each runs its own clock.
//
//   PushTimer(on_timeout, 0, 10);
//   const int descriptor = ::open(path, O_RDWR);   // fails with EINTR when the timer fired
//   PopTimer();
//
// The routine runs in a signal handler on the thread that pushed the timer, and what that thread
// is blocked in returns with EINTR. So the routine may do only what a signal handler may: write(2)
// and set a lock-free atomic flag.
#pragma once

#include <cstdint>

namespace zor {

/// Called with the `data` it was pushed with.
using TimerRoutine = void (*)(std::intptr_t data);

/// Starts a timer of `seconds` (at least 1) whose routine runs once when it runs out. False, with
/// no timer pushed, when the system gives no timer.
[[nodiscard]] bool PushTimer(TimerRoutine routine, std::intptr_t data, int seconds);

/// Stops the timer pushed last; its routine no longer runs. Nothing without a timer.
void PopTimer();

}  // namespace zor
