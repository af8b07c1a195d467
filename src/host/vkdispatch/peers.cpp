#include "host/vkdispatch/peers.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "support/text.h"

namespace zor::dispatch {
namespace {

/// An address and port as the kernel's table writes them: "0100007F:1F90".
std::string as_table_entry(const sockaddr_in& address) {
  return fmt::format("{:08X}:{:04X}", address.sin_addr.s_addr, ntohs(address.sin_port));
}

std::optional<unsigned> owner_in(const char* table, const std::string& local,
                                 const std::string& remote) {
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    // Slot, local, remote, state, queues, timer, retransmissions, user.
    std::istringstream fields(line);
    std::string slot, own, other, state, queues, timer, retransmissions;
    unsigned uid = 0;
    fields >> slot >> own >> other >> state >> queues >> timer >> retransmissions >> uid;
    if (fields && own == local && other == remote) return uid;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Peers> Peers::from_file(std::string_view path) {
  std::ifstream in{std::string(path)};
  if (!in) return std::nullopt;
  Peers peers;
  peers.listed_.emplace();
  for (std::string line; std::getline(in, line);) {
    const std::string text(trim(std::string_view(line).substr(0, line.find('#'))));
    if (text.empty()) continue;
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    peers.listed_->insert(address.s_addr);
  }
  if (in.bad()) return std::nullopt;
  return peers;
}

Peers Peers::same_user() { return {}; }

in_addr Peers::listening_address() const { return {htonl(listed_ ? INADDR_ANY : INADDR_LOOPBACK)}; }

bool Peers::admits(const sockaddr_in& peer, const sockaddr_in& local) const {
  if (listed_) return listed_->contains(peer.sin_addr.s_addr);
  // The peer's socket is the one whose own end is the peer's address.
  return owner_of_socket(peer, local) == ::getuid();
}

std::optional<unsigned> owner_of_socket(const sockaddr_in& local, const sockaddr_in& remote) {
  return owner_in("/proc/net/tcp", as_table_entry(local), as_table_entry(remote));
}

}  // namespace zor::dispatch
