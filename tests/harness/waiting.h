// Waiting for what another process does: an X server, a window manager, xdotool, a program
// started beside the test. A test waits for the event itself: it looks again every few
// milliseconds until it sees it, and gives up only after a deadline that no loaded machine's
// delay comes near.
//
//   ASSERT_TRUE(testing::eventually([&] { return std::filesystem::exists(ready); }));
#pragma once

#include <chrono>
#include <functional>

namespace zor::testing {

/// How long a test waits at most for another process's event.
inline constexpr std::chrono::seconds patience{120};

/// Whether `seen` answers true before `limit` has passed; it is asked at once and then every
/// `every`.
[[nodiscard]] bool eventually(const std::function<bool()>& seen,
                              std::chrono::milliseconds every = std::chrono::milliseconds(20),
                              std::chrono::seconds limit = patience);

}  // namespace zor::testing
