/*
 * Checks whom Peers lets in: without a file by the user who owns the connecting socket, with a
 * file by the address alone. The first rule needs a live TCP connection, so Loopback forks a child
 * that changes its user, connects and stays until the parent has run its check. The second rule is
 * tested with addresses filled in by hand.
 */
#include "host/vkdispatch/peers.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::dispatch {
namespace {

/// A listening socket on loopback, and the ends of one connection to it.
struct Connection {
  sockaddr_in peer{};
  sockaddr_in local{};
};

class Loopback {
 public:
  Loopback() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    // The port was left at 0, so the system chose a free one at bind. It is read back here because
    // the child connects to `address_`.
    EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    address_ = address;
  }
  ~Loopback() { ::close(listener_); }

  /// Connects from a child process that runs as `user`, and checks the connection with `check`
  /// while the child keeps it open.
  template <class Check>
  void connect_as(uid_t user, Check check) {
    // The child says on its end whether it is connected, then waits until the parent closes its.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const pid_t child = ::fork();
    // The child leaves through _exit, so it does not run on into the rest of the test or its
    // clean-up.
    if (child == 0) {
      ::close(ends[0]);
      // The user changes before the socket is made, because a socket belongs to the user who
      // created it. Doing it in the child leaves the test process its own rights.
      const bool is_user = ::setuid(user) == 0;
      const int client = ::socket(AF_INET, SOCK_STREAM, 0);
      const bool ok = is_user && ::connect(client, reinterpret_cast<const sockaddr*>(&address_),
                                           sizeof address_) == 0;
      char byte = ok ? 'y' : 'n';
      static_cast<void>(::write(ends[1], &byte, 1));
      static_cast<void>(::read(ends[1], &byte, 1));
      ::_exit(0);
    }
    ::close(ends[1]);
    char byte = 0;
    // The parent has closed its copy of the child's end, so a child that dies early gives a read
    // of 0 bytes and a failed assertion instead of a hang.
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    Connection connection;
    socklen_t size = sizeof connection.peer;
    // The kernel completes the child's connect from the listen backlog, so the child can report
    // success before this accept runs.
    const int accepted = ::accept(listener_, reinterpret_cast<sockaddr*>(&connection.peer), &size);
    size = sizeof connection.local;
    ::getsockname(accepted, reinterpret_cast<sockaddr*>(&connection.local), &size);
    check(connection);
    ::close(accepted);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
  }

 private:
  int listener_ = -1;
  sockaddr_in address_{};
};

TEST(Peers, WithoutAFileOnlyThisUserOnLoopbackIsLetIn) {
  const Peers peers = Peers::same_user();
  EXPECT_EQ(peers.listening_address().s_addr, htonl(INADDR_LOOPBACK));
  Loopback loopback;
  loopback.connect_as(::getuid(), [&](const Connection& connection) {
    EXPECT_TRUE(peers.admits(connection.peer, connection.local));
  });
  if (::getuid() != 0) GTEST_SKIP() << "another user needs the rights of root";
  constexpr uid_t nobody = 65534;
  loopback.connect_as(nobody, [&](const Connection& connection) {
    // The owner is checked first, so that the refusal below is known to come from a different user
    // and not from a failed lookup.
    EXPECT_EQ(owner_of_socket(connection.peer, connection.local), nobody);
    EXPECT_FALSE(peers.admits(connection.peer, connection.local));
  });
}

TEST(Peers, AFileListsTheAddressesLetInAndABadOneIsRefused) {
  const test::TempWorkspace workspace;
  // Covers a comment line, an empty line and a comment behind an address.
  test::write_file("peers", "# the plotting station\n127.0.0.2\n\n10.1.2.3 # and the archive\n");
  test::write_file("bad", "127.0.0.1\nplotter\n");
  const auto peers = Peers::from_file("peers");
  ASSERT_TRUE(peers);
  EXPECT_EQ(peers->listening_address().s_addr, htonl(INADDR_ANY));
  sockaddr_in peer{}, local{};
  for (const auto& [address, admitted] :
       {std::pair{"127.0.0.2", true}, {"10.1.2.3", true}, {"127.0.0.1", false}}) {
    ::inet_pton(AF_INET, address, &peer.sin_addr);
    EXPECT_EQ(peers->admits(peer, local), admitted) << address;
  }
  // One line that is no address refuses the whole file, even with a good address before it. A file
  // that does not exist gives no Peers either.
  EXPECT_FALSE(Peers::from_file("bad"));
  EXPECT_FALSE(Peers::from_file("none"));
}

}  // namespace
}  // namespace zor::dispatch
