#include "platform/server_client/frames.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "platform/server_client/wire.h"

namespace zor {

bool send_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool receive_all(int socket, char* to, std::size_t count) {
  while (count > 0) {
    const ssize_t got = ::recv(socket, to, count, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool receive_frame(int socket, std::string& body) {
  std::array<char, sizeof(std::uint32_t)> length{};
  if (!receive_all(socket, length.data(), length.size())) return false;
  const auto size = load<std::uint32_t>(length.data(), wire_order);
  if (size < sizeof(std::int32_t) || size > max_frame) return false;
  body.resize(size);
  return receive_all(socket, body.data(), size);
}

}  // namespace zor
