// The drivers of the libraries, stopped by SIGTERM or SIGINT while they draw, wait for a window's
// hold to pass or wait for their calls: each ends soon after, says "Interrupted." and ends with 1,
// never going on, never ending 0 as though its work were done, and never by the signal of an
// exception that nothing caught.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "harness/x_server.h"

namespace zor::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

/// How long a run is given after the signal before it is killed.
constexpr auto grace = std::chrono::seconds(8);

struct Case {
  std::vector<std::string> command;
  std::string script;  ///< Written to "s.txt" first, when there is one.
};

/// Runs `command`, sends `signal` to it once `ready` answers true, and kills it when it has not
/// ended `grace` later. `ready` is asked about once a millisecond.
Outcome signalled(const std::vector<std::string>& command, int signal,
                  const std::function<bool()>& ready) {
  std::optional<Clock::time_point> sent;
  return run_program(command, {.meddle = [&](int group) {
                       if (!sent) {
                         if (!ready()) return false;
                         sent = Clock::now();
                         return ::kill(-group, signal) != 0;
                       }
                       if (Clock::now() - *sent < grace) return false;
                       ::kill(-group, SIGKILL);
                       return true;
                     }});
}

/// True from `delay` after the first call on.
std::function<bool()> after(std::chrono::milliseconds delay) {
  return [delay, start = std::optional<Clock::time_point>()]() mutable {
    if (!start) start = Clock::now();
    return Clock::now() - *start >= delay;
  };
}

void expect_interrupted(const Outcome& run) {
  EXPECT_EQ(run.status, 1) << run;
  EXPECT_THAT(run.err, HasSubstr("Interrupted.")) << run;
  EXPECT_THAT(run.err, Not(HasSubstr("terminate"))) << run;
  EXPECT_LT(run.seconds, 6) << run;
}

TEST(DriverSignals, ALongDrawingOrAHeldWindowEndsOnTheSignal) {
  const TempWorkspace workspace;
  const testing::XServer server;
  ASSERT_TRUE(server.running());
  const testing::DisplayNamed display(server);
  ::setenv("MAP_DRIVER_HOLD", "60000", 1);
  ::setenv("IMAGE_DRIVER_HOLD", "60000", 1);
  write_file("grey.pgm", "P5\n4 4\n255\n" + std::string(16, '\x40'));
  write_file("grey.tif", run_program({"pnmtotiff", "grey.pgm"}).out);
  const Case cases[] = {
      {{"plotout", "-", "s.txt"}, "open 2 a.ps\nnewdev 1041 1\nkernelpolygons 999999999\n"},
      {{"plotout", "-", "s.txt"}, "open 2 a.ps\nsegments 999999999\n"},
      {{"plotout", "-", "s.txt"}, "open 2 a.ps\nnewdev 1041 1\nkernelsegments 999999999\n"},
      {{"kernel_driver", "lines", "k.plt", "999999999", "1"}, ""},
      {{"map_driver", "figure", "canvas", "f.ppm"}, ""},
      {{"image_driver", "7", "grey.tif", "1", "64", "4"}, ""},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(fmt::format("{} by signal {}", fmt::join(c.command, " "), signal));
      if (!c.script.empty()) write_file("s.txt", c.script);
      expect_interrupted(signalled(c.command, signal, after(std::chrono::milliseconds(1000))));
    }
  }
  ::unsetenv("MAP_DRIVER_HOLD");
  ::unsetenv("IMAGE_DRIVER_HOLD");
}

// The TIN driver waits for its calls on a pipe that a writer holds open and sends nothing.
TEST(DriverSignals, ADriverWaitingForItsCallsEndsOnTheSignal) {
  const TempWorkspace workspace;
  ASSERT_EQ(::mkfifo("calls", 0600), 0);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    int writer = -1;
    const auto opened_and_waited = [&, waited = after(std::chrono::milliseconds(300))]() mutable {
      // A writer opens only once the driver has opened its end.
      if (writer < 0) writer = ::open("calls", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return writer >= 0 && waited();
    };
    expect_interrupted(signalled({"tin_driver", "calls"}, signal, opened_and_waited));
    if (writer >= 0) ::close(writer);
  }
}

}  // namespace
}  // namespace zor::test
