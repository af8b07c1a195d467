// Waiting for what another process does: an X server, a window manager, xdotool, a program
// started beside the test. A test waits for the event itself: it looks again every few
// milliseconds until it sees it, and gives up only after a deadline that no loaded machine's
// delay comes near. What an input does shows in no file: after it, a test waits until every
// process it started has handled all that was sent to it and waits for more.
//
//   ASSERT_TRUE(testing::eventually([&] { return std::filesystem::exists(ready); }));
//   server.run({"xdotool", "key", "Tab"});
//   ASSERT_TRUE(testing::quiescent(server.processes()));
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zor::testing {

/// How long a test waits at most for another process's event.
inline constexpr std::chrono::seconds patience{120};

/// Whether `seen` answers true before `limit` has passed; it is asked at once and then every
/// `every`.
[[nodiscard]] bool eventually(const std::function<bool()>& seen,
                              std::chrono::milliseconds every = std::chrono::milliseconds(20),
                              std::chrono::seconds limit = patience);

/// Whether `process` has spent `spent` of processor time more than when this was called, before
/// `limit`: a server is then at work on what it was asked, not merely started on it.
[[nodiscard]] bool at_work(int process, std::chrono::milliseconds spent,
                           std::chrono::seconds limit = patience);

/// What a wait for rest found: whether it came, and what still stirred when it did not.
struct Rest {
  bool reached = false;
  std::string stirring;  ///< when not reached, what was last seen stirring
  explicit operator bool() const { return reached; }
};

/// Whether every process that this one started, each that they started, and the `servers` with
/// theirs, come to rest before `limit`: two readings of them in a row find the same threads,
/// each asleep waiting, none of them having run between the readings but those that sleep until
/// a time and the servers', and nothing unread or unaccepted on any of their sockets. An X server, its window manager and a program are then done with
/// every event and request sent before the first reading, as far as they can go without more:
/// an input that xdotool has sent (it ends with a round trip to the server) has been handled.
/// A thread asleep with a timeout may hold what it took until its time is up: it is watched
/// through that time, and must stir no other thread when it wakes. The `servers` (an X server,
/// a window manager) handle all they have read before they sleep: their timers, and clients of
/// theirs that are not watched, are their own.
[[nodiscard]] Rest quiescent(const std::vector<int>& servers = {},
                             std::chrono::seconds limit = patience);

}  // namespace zor::testing
