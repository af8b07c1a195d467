// Who may talk to the dispatcher. Requests run as commands in the serving program, so without an
// authorization file only processes of the same user on this computer are let in; with one, the
// peers whose addresses it lists.
//
// An authorization file holds one IPv4 address a line; blank lines and lines from "#" are ignored.
#pragma once

#include <netinet/in.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zor::dispatch {

class Peers {
 public:
  /// Nothing when the file cannot be read or holds a line that is no address.
  [[nodiscard]] static std::optional<Peers> from_file(std::string_view path);
  [[nodiscard]] static Peers same_user();

  /// Where to listen: loopback only unless addresses are listed.
  [[nodiscard]] in_addr listening_address() const;

  /// Whether the peer of a connection accepted on `local` may be served.
  [[nodiscard]] bool admits(const sockaddr_in& peer, const sockaddr_in& local) const;

 private:
  std::optional<std::set<std::uint32_t>> listed_;  ///< In network order.
};

/// The user that owns the TCP socket bound at `local` and connected to `remote`, from the kernel's
/// table of sockets; nothing when it is not there.
[[nodiscard]] std::optional<unsigned> owner_of_socket(const sockaddr_in& local,
                                                      const sockaddr_in& remote);

}  // namespace zor::dispatch
