// Timers that interrupt a blocked call: a wait on a pipe that nobody writes.
#include "platform/vkbase/timers.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <gtest/gtest.h>

namespace zor {
namespace {

std::atomic<std::intptr_t> last_fired = 0;
std::atomic<int> times_fired = 0;

void note(std::intptr_t data) {
  last_fired.store(data);
  times_fired.fetch_add(1);
}

class Timers : public testing::Test {
 protected:
  Timers() {
    EXPECT_EQ(::pipe(ends_), 0);
    last_fired = 0;
    times_fired = 0;
  }
  ~Timers() override {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }

  /// Waits for a byte that never comes, five seconds at most; the error a signal ended it with.
  int blocked_wait() {
    pollfd ready{ends_[0], POLLIN, 0};
    return ::poll(&ready, 1, 5000) < 0 ? errno : 0;
  }

  int ends_[2] = {-1, -1};
};

TEST_F(Timers, TheInnermostRunsOutFirstAndEachInterruptsTheBlockedCall) {
  ASSERT_TRUE(PushTimer(note, 1, 2));
  ASSERT_TRUE(PushTimer(note, 2, 1));
  EXPECT_EQ(blocked_wait(), EINTR);
  EXPECT_EQ(last_fired, 2);
  PopTimer();
  EXPECT_EQ(blocked_wait(), EINTR) << "the outer timer runs on";
  EXPECT_EQ(last_fired, 1);
  EXPECT_EQ(times_fired, 2) << "each routine once";
  PopTimer();
  PopTimer();  // none left: nothing happens
}

TEST_F(Timers, APoppedTimerNeverRuns) {
  ASSERT_TRUE(PushTimer(note, 3, 1));
  PopTimer();
  pollfd ready{ends_[0], POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 1500), 0) << "not interrupted";
  EXPECT_EQ(times_fired, 0);
  EXPECT_FALSE(PushTimer(note, 4, 0)) << "no timer of no time";
}

}  // namespace
}  // namespace zor
