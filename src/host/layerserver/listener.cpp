#include "host/layerserver/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace zor::layerserver {
namespace {

/// Writes the port beside the file and renames it, so that a reader never sees half of it;
/// empty, or the system's reason for failing.
std::string write_port_file(const std::filesystem::path& file, std::uint16_t port) {
  const std::filesystem::path beside = file.string() + ".new";
  {
    errno = 0;
    std::ofstream out(beside, std::ios::trunc);
    out << port << '\n';
    out.close();
    if (!out) return errno != 0 ? std::strerror(errno) : "it cannot be written";
  }
  std::error_code error;
  std::filesystem::rename(beside, file, error);
  if (!error) return {};
  std::error_code ignored;
  std::filesystem::remove(beside, ignored);
  return error.message();
}

/// Descriptors that a session may open beside its socket once it is served: its dataset, the
/// journal of a write, a temporary file of a large sort. A connection that would leave fewer
/// than these is refused, so that sessions already served keep what they need.
constexpr rlim_t descriptors_kept_free = 16;

/// The lowest descriptor that a connection may not have, given the process's limit.
int first_refused_descriptor() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > static_cast<rlim_t>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(
      limit.rlim_cur > descriptors_kept_free ? limit.rlim_cur - descriptors_kept_free : 0);
}

/// Refuses a connection that was accepted: closed at once, with a line in the log.
void refuse(int connection, const char* why, const char* detail = "") {
  ::close(connection);
  std::fprintf(stderr, "zorlayerserver: a connection is refused: %s%s%s\n", why,
               *detail != 0 ? ": " : "", detail);
}

/// Failures of accept that concern one connection only, which the next accept does not meet.
bool passes(int error) {
  constexpr std::array errors{EINTR,  ECONNABORTED, EPROTO,     ENETDOWN,    ENOPROTOOPT, EHOSTDOWN,
                              ENONET, EHOSTUNREACH, EOPNOTSUPP, ENETUNREACH, EAGAIN,      EPERM};
  return std::ranges::find(errors, error) != errors.end();
}

/// Failures of accept for want of descriptors or memory, which later connections may not meet.
bool is_exhaustion(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

/// Serves the connection on a thread of its own; a failure of the session ends its connection
/// alone.
void start_session(ServerSettings& settings, IdBlocks& ids, int connection) {
  try {
    std::thread([&settings, &ids, connection] {
      try {
        serve_connection(settings, ids, connection);
      } catch (const std::exception& failure) {
        ::close(connection);
        std::fprintf(stderr, "zorlayerserver: a connection is ended: %s\n", failure.what());
      }
    }).detach();
  } catch (const std::exception& failure) {
    refuse(connection, "no thread can be started for it", failure.what());
  }
}

/// Serves the connections that come to `listener` until accepting fails for good: 1 then.
int accept_connections(ServerSettings& settings, int listener) {
  IdBlocks ids;
  const int refused_from = first_refused_descriptor();
  bool is_exhausted = false;
  for (;;) {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      const int error = errno;
      if (passes(error)) continue;
      if (!is_exhaustion(error)) {
        std::perror("zorlayerserver: accept");
        ::close(listener);
        return 1;
      }
      // Sessions that end give back what the next connection needs; until then it waits.
      if (!std::exchange(is_exhausted, true))
        std::fprintf(stderr, "zorlayerserver: connections wait: %s\n", std::strerror(error));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    is_exhausted = false;
    if (connection >= refused_from) {
      refuse(connection, "too few descriptors are left to serve it");
      continue;
    }
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    start_session(settings, ids, connection);
  }
}

}  // namespace

int listen_and_serve(ServerSettings& settings, std::uint16_t port,
                     const std::filesystem::path& port_file) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return 1;
  const int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
      ::listen(listener, SOMAXCONN) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::perror("zorlayerserver: listen");
    ::close(listener);
    return 1;
  }
  if (const std::string fault =
          port_file.empty() ? "" : write_port_file(port_file, ntohs(address.sin_port));
      !fault.empty()) {
    std::fprintf(stderr, "zorlayerserver: %s: the port file cannot be written: %s\n",
                 port_file.c_str(), fault.c_str());
    ::close(listener);
    return 1;
  }
  return accept_connections(settings, listener);
}

}  // namespace zor::layerserver
