// Turns SIGINT, SIGTERM and SIGHUP into an exception at a safe point, so that an interrupted run
// unwinds and removes what it made. `File` polls whenever it goes to the disk; a long computation
// without I/O polls for itself.
#pragma once

#include <exception>

namespace zor {

/// Thrown by `poll_interrupt`; the program's entry catches it and exits as interrupted.
struct Interrupted : std::exception {
  /// "Interrupted.", as the user is told.
  [[nodiscard]] const char* what() const noexcept override { return "Interrupted."; }
};

/// Installs the handlers, and makes a write past the file-size limit fail rather than kill.
void catch_signals();

/// Whether a signal has arrived that has not been dealt with. It stays pending.
[[nodiscard]] bool interrupt_pending();

/// Whether a signal has arrived since the last call; it then counts as dealt with.
bool take_interrupt();

/// How many signals have arrived in all, dealt with or not.
[[nodiscard]] int interrupt_count();

/// Throws `Interrupted` for a pending signal, unless shielded or already unwinding.
void poll_interrupt();

/// Holds interrupts back while it lives: for clean-up, and for steps that must happen together.
class InterruptShield {
 public:
  /// Shields nest: interrupts come through again once the last one is gone.
  InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;
  ~InterruptShield();
};

}  // namespace zor
