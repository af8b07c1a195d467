#include "support/interrupt.h"

#include <csignal>
#include <initializer_list>

namespace zor {
namespace {

volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t arrived = 0;
int shields = 0;

void note_signal(int /*signal*/) {
  pending = 1;
  arrived = arrived + 1;
}
void disregard_signal(int /*signal*/) {}

}  // namespace

void catch_signals() {
  // No SA_RESTART: a wait for a child or for the terminal has to wake up.
  struct sigaction action {};
  action.sa_handler = note_signal;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);  // respects nohup
  }
  // A handler rather than SIG_IGN, which the user's own commands would inherit.
  action.sa_handler = disregard_signal;
  sigaction(SIGXFSZ, &action, nullptr);
  sigaction(SIGPIPE, &action, nullptr);
}

bool interrupt_pending() { return pending != 0; }

int interrupt_count() { return arrived; }

bool take_interrupt() {
  if (!interrupt_pending()) return false;
  pending = 0;
  return true;
}

void poll_interrupt() {
  if (interrupt_pending() && shields == 0 && std::uncaught_exceptions() == 0) {
    pending = 0;
    throw Interrupted();
  }
}

InterruptShield::InterruptShield() { ++shields; }
InterruptShield::~InterruptShield() { --shields; }

}  // namespace zor
