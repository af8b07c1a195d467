#include "platform/vkbase/timers.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <ctime>

namespace zor {
namespace {

constexpr int timer_signal = SIGALRM;
constexpr int most_timers = 16;
constexpr int slot_bits = 5;
static_assert(most_timers <= 1 << slot_bits);

/// A pushed timer. The routine is taken by the first delivery, so it runs at most once; the
/// generation tells a late signal of a popped timer from one of the timer now in the slot.
struct Slot {
  std::atomic<TimerRoutine> routine = nullptr;
  std::atomic<std::intptr_t> data = 0;
  std::atomic<int> generation = 0;
  timer_t id{};
};
static_assert(std::atomic<TimerRoutine>::is_always_lock_free);
static_assert(std::atomic<std::intptr_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

std::array<Slot, most_timers> slots;
int depth = 0;
struct sigaction previous_action {};

int value_of(int slot, int generation) { return generation << slot_bits | slot; }

extern "C" void on_timer_signal(int, siginfo_t* info, void*) {
  const int value = info->si_value.sival_int;
  const int index = value & ((1 << slot_bits) - 1);
  if (index >= most_timers) return;
  Slot& slot = slots[static_cast<std::size_t>(index)];
  if (slot.generation.load() != value >> slot_bits) return;
  if (const TimerRoutine routine = slot.routine.exchange(nullptr)) routine(slot.data.load());
}

/// Without SA_RESTART, so that the call the timer guards is interrupted.
bool install_handler() {
  struct sigaction action {};
  action.sa_sigaction = on_timer_signal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return ::sigaction(timer_signal, &action, &previous_action) == 0;
}

void restore_handler() { static_cast<void>(::sigaction(timer_signal, &previous_action, nullptr)); }

/// Gives up a slot whose timer could not be started.
bool abandon(Slot& slot) {
  slot.routine.store(nullptr);
  if (depth == 0) restore_handler();
  return false;
}

}  // namespace

bool PushTimer(TimerRoutine routine, std::intptr_t data, int seconds) {
  if (depth == most_timers || seconds < 1) return false;
  if (depth == 0 && !install_handler()) return false;
  Slot& slot = slots[static_cast<std::size_t>(depth)];
  const int generation = (slot.generation.load() + 1) & 0xffff;
  slot.generation.store(generation);
  slot.data.store(data);
  slot.routine.store(routine);

  // Delivered to this thread alone: it is the one blocked in the guarded call.
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = timer_signal;
  event.sigev_value.sival_int = value_of(depth, generation);
  event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
  itimerspec when{};
  when.it_value.tv_sec = seconds;
  if (::timer_create(CLOCK_MONOTONIC, &event, &slot.id) != 0) return abandon(slot);
  if (::timer_settime(slot.id, 0, &when, nullptr) != 0) {
    static_cast<void>(::timer_delete(slot.id));
    return abandon(slot);
  }
  ++depth;
  return true;
}

void PopTimer() {
  if (depth == 0) return;
  Slot& slot = slots[static_cast<std::size_t>(--depth)];
  slot.routine.store(nullptr);
  static_cast<void>(::timer_delete(slot.id));
  if (depth == 0) restore_handler();
}

}  // namespace zor
