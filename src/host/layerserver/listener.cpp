#include "host/layerserver/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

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
  IdBlocks ids;
  for (;;) {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      std::perror("zorlayerserver: accept");
      ::close(listener);
      return 1;
    }
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::thread([&settings, &ids, connection] {
      serve_connection(settings, ids, connection);
    }).detach();
  }
}

}  // namespace zor::layerserver
