#include "platform/server_client/frames.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace zor {
namespace {

using Clock = FrameLimits::Clock;

/// The body grows by at most this much ahead of the bytes that fill it.
constexpr std::size_t read_step = 64U << 10U;

/// Waits until `socket` has something to read, or until `by`; false when the time is up.
bool readable_by(int socket, std::optional<Clock::time_point> by) {
  if (!by) return true;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*by - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{.fd = socket, .events = POLLIN, .revents = 0};
    const int ready =
        ::poll(&wait, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

/// Reads what has come of the next `count` bytes, waiting until `by` for the first of them;
/// the number read, or 0 when the connection ends or the time is up.
std::size_t receive_some(int socket, char* to, std::size_t count,
                         std::optional<Clock::time_point> by) {
  for (;;) {
    if (!readable_by(socket, by)) return 0;
    const ssize_t got = ::recv(socket, to, count, 0);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

/// The earlier of two deadlines, either of which may be none.
std::optional<Clock::time_point> earlier(std::optional<Clock::time_point> one,
                                         std::optional<Clock::time_point> other) {
  if (!one) return other;
  if (!other) return one;
  return std::min(*one, *other);
}

}  // namespace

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
    const std::size_t got = receive_some(socket, to, count, std::nullopt);
    if (got == 0) return false;
    to += got;
    count -= got;
  }
  return true;
}

bool receive_frame(int socket, std::string& body, const FrameLimits& limits) {
  std::array<char, sizeof(std::uint32_t)> length{};
  std::size_t have = receive_some(socket, length.data(), length.size(), limits.by);
  if (have == 0) return false;
  // Once a frame has begun it must be whole in time, however long the wait before it was.
  const auto by = earlier(limits.by, limits.to_finish.count() > 0
                                         ? std::optional(Clock::now() + limits.to_finish)
                                         : std::nullopt);
  for (std::size_t got = 0; have < length.size(); have += got) {
    got = receive_some(socket, length.data() + have, length.size() - have, by);
    if (got == 0) return false;
  }
  const auto size = load<std::uint32_t>(length.data(), wire_order);
  if (size < sizeof(std::int32_t) || size > std::min(limits.largest, max_frame)) return false;
  body.clear();
  while (body.size() < size) {
    const std::size_t filled = body.size();
    body.resize(filled + std::min<std::size_t>(size - filled, read_step));
    const std::size_t got = receive_some(socket, body.data() + filled, body.size() - filled, by);
    if (got == 0) return false;
    body.resize(filled + got);
  }
  return true;
}

}  // namespace zor
