// Requests through the connections to other applications, against a server that reads the request
// and hangs up without answering.

#include "ksl/inter_application/connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "platform/rpc/client.h"

namespace zor::test {
namespace {

/// Listens on a port of the loopback that the system chose.
class SilentServer {
 public:
  SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* as_socket = reinterpret_cast<sockaddr*>(&address);
    EXPECT_EQ(::bind(socket_, as_socket, size), 0);
    EXPECT_EQ(::listen(socket_, 4), 0);
    EXPECT_EQ(::getsockname(socket_, as_socket, &size), 0);
    port_ = ntohs(address.sin_port);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() { ::close(socket_); }

  [[nodiscard]] std::uint32_t program() const { return rpc::program_for_port(port_); }

  /// Takes the next connection, waits for its request and closes it.
  void hang_up_after_the_request() const {
    const int connection = ::accept(socket_, nullptr, nullptr);
    std::array<char, 64> request{};
    EXPECT_GT(::read(connection, request.data(), request.size()), 0);
    ::close(connection);
  }

 private:
  int socket_;
  std::uint16_t port_ = 0;
};

// A time-out longer than the RPC run time can count still waits: the call ends when the server
// hangs up, not at once as a time-out.
TEST(Connections, ATimeOutBeyondWhatTheRunTimeCountsWaitsForTheServer) {
  const SilentServer server;
  for (const double seconds : {1e300, 3e9, 2147484.0}) {
    const int slot = ksl::vkconnect("localhost", server.program(), 1);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, ksl::connection_slots);
    std::thread hang_up([&server] { server.hang_up_after_the_request(); });
    const auto reply = ksl::vkrequest(slot, 1, "&type hello", seconds);
    hang_up.join();
    ASSERT_FALSE(reply) << seconds;
    EXPECT_EQ(reply.error(), ksl::RequestStatus::failed) << seconds;
    EXPECT_TRUE(ksl::vkdisconnect(slot));
  }
}

}  // namespace
}  // namespace zor::test
