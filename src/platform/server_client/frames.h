// Frames over a stream socket, for both ends of the layer server's protocol: whole writes, whole
// reads, and the reading of one frame within the limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

/// Writes all of `bytes`; false when the peer has gone.
[[nodiscard]] bool send_all(int socket, std::string_view bytes);
/// Reads exactly `count` bytes; false when the connection ends first.
[[nodiscard]] bool receive_all(int socket, char* to, std::size_t count);
/// Reads one frame into `body` (what follows the length word); false when the connection ends
/// or the length is below 4 or above `max_frame`.
[[nodiscard]] bool receive_frame(int socket, std::string& body);

}  // namespace zor
