// Frames over a stream socket, for both ends of the layer server's protocol: whole writes, whole
// reads, and the reading of one frame within a size and a time.
//
//   const FrameLimits limits{.largest = 4096, .by = Clock::now() + 60s};
//   std::string body;
//   if (!receive_frame(socket, body, limits)) close_the_connection();
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/server_client/wire.h"

namespace zor {

/// What one frame may take: its length, and how long it may be in coming.
struct FrameLimits {
  using Clock = std::chrono::steady_clock;
  /// Of the length word's count, at most `max_frame`.
  std::uint32_t largest = max_frame;
  /// From the frame's first byte to its last; zero for no limit.
  std::chrono::milliseconds to_finish{0};
  /// When the whole frame must have come, begun or not; none for no limit.
  std::optional<Clock::time_point> by;
};

/// Writes all of `bytes`; false when the peer has gone.
[[nodiscard]] bool send_all(int socket, std::string_view bytes);
/// Reads exactly `count` bytes; false when the connection ends first.
[[nodiscard]] bool receive_all(int socket, char* to, std::size_t count);
/// Reads one frame into `body` (what follows the length word); false when the connection ends,
/// the length is below 4 or above `limits.largest`, or the frame is not whole in time. `body`
/// grows with the bytes that come, not with the length that the frame announces.
[[nodiscard]] bool receive_frame(int socket, std::string& body, const FrameLimits& limits = {});

}  // namespace zor
