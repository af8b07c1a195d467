// The inter-application dispatcher: it owns the TCP port of one serving program, queues the
// requests that other programs send it, hands them to the serving program when it polls, and sends
// each reply back to the program that waits for it.
//
// Procedures of its RPC program, version 1:
//   100 poll (serving program): " " when nothing waits, else the request id, a blank and the text
//   101 reply (serving program): the request id, a blank and the reply text
//   102 register (serving program): the computer name
//   103 disconnect (serving program): after the last one, requests still waiting fail, and the
//       dispatcher ends
//   any other: a request, whose text is run by the serving program and answered with its reply
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "host/vkdispatch/peers.h"
#include "platform/rpc/wire.h"

namespace zor::dispatch {

/// Without a serving program for this long, the dispatcher ends.
inline constexpr std::chrono::seconds longest_unserved{60};

/// Requests waiting at once; a connection that would pass this is closed.
inline constexpr std::size_t most_waiting = 64;

class Dispatcher {
 public:
  /// Listens on a free port of the address that `peers` allows; nothing when that fails.
  [[nodiscard]] static std::optional<Dispatcher> listen(Peers peers);

  [[nodiscard]] std::uint32_t program() const;

  /// Serves until the serving program disconnects or stays away too long.
  void run();

 private:
  struct Connection {
    sockaddr_in peer{};
    rpc::RecordStream stream;
    bool is_server = false;
  };
  struct Request {
    std::string id;
    std::string text;
    int connection = -1;
    std::uint32_t xid = 0;
    bool is_delivered = false;
  };

  Dispatcher(Peers peers, int listener, std::uint16_t port)
      : peers_(std::move(peers)), listener_(listener), port_(port) {}

  void accept();
  void receive(int descriptor);
  /// False when the connection is to be closed.
  bool serve(int descriptor, const rpc::Call& call);
  bool serve_request(int descriptor, const rpc::Call& call);
  std::optional<std::string> procedure_of_server(std::uint32_t procedure,
                                                 const std::optional<std::string>& text);
  void close(int descriptor);
  void send(int descriptor, const std::string& record);
  [[nodiscard]] bool has_server() const;

  Peers peers_;
  int listener_;
  std::uint16_t port_;
  std::map<int, Connection> connections_;
  std::deque<Request> requests_;
  std::uint64_t last_id_ = 0;
  bool is_ending_ = false;
  std::chrono::steady_clock::time_point last_served_ = std::chrono::steady_clock::now();
};

}  // namespace zor::dispatch
