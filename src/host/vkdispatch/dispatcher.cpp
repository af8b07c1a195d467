#include "host/vkdispatch/dispatcher.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/rpc/client.h"

namespace zor::dispatch {
namespace {

constexpr std::uint32_t version = 1;

enum Procedure : std::uint32_t {
  poll_request = 100,
  reply = 101,
  register_server = 102,
  disconnect = 103
};

constexpr bool is_of_server(std::uint32_t procedure) {
  return procedure >= poll_request && procedure <= disconnect;
}

constexpr std::size_t longest_id = 19;

}  // namespace

std::optional<Dispatcher> Dispatcher::listen(Peers peers) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = peers.listening_address();
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, SOMAXCONN) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener);
    return std::nullopt;
  }
  return Dispatcher(std::move(peers), listener, ntohs(address.sin_port));
}

std::uint32_t Dispatcher::program() const { return rpc::program_for_port(port_); }

void Dispatcher::run() {
  using namespace std::chrono;
  while (!is_ending_) {
    if (has_server()) last_served_ = steady_clock::now();
    if (steady_clock::now() - last_served_ > longest_unserved) return;
    std::vector<pollfd> waits{{.fd = listener_, .events = POLLIN}};
    for (const auto& [descriptor, connection] : connections_) {
      waits.push_back({.fd = descriptor, .events = POLLIN});
    }
    if (::poll(waits.data(), waits.size(), 1000) < 0 && errno != EINTR) return;
    for (const pollfd& wait : waits) {
      if (!(wait.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (wait.fd == listener_) {
        accept();
      } else if (connections_.contains(wait.fd)) {
        receive(wait.fd);
      }
    }
  }
}

void Dispatcher::accept() {
  // All that wait, since checking a peer takes a while and the queue must not fill up meanwhile.
  for (;;) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int descriptor =
        ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (descriptor < 0) return;
    sockaddr_in local{};
    size = sizeof local;
    const bool is_known =
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &size) == 0;
    if (!is_known || !peers_.admits(peer, local)) {
      ::close(descriptor);
      continue;
    }
    connections_[descriptor].peer = peer;
  }
}

void Dispatcher::receive(int descriptor) {
  std::array<char, 4096> bytes{};
  const auto count = ::recv(descriptor, bytes.data(), bytes.size(), 0);
  if (count <= 0) return close(descriptor);
  Connection& connection = connections_.at(descriptor);
  connection.stream.append({bytes.data(), static_cast<std::size_t>(count)});
  while (auto record = connection.stream.next()) {
    const auto call = rpc::decode_call(*record);
    if (!call || !serve(descriptor, *call)) return close(descriptor);
  }
  if (connection.stream.is_broken()) close(descriptor);
}

bool Dispatcher::serve(int descriptor, const rpc::Call& call) {
  using enum rpc::Refusal;
  if (call.program != program()) {
    send(descriptor, rpc::encode_refusal(call.xid, program_unavailable, version));
  } else if (call.version != version) {
    send(descriptor, rpc::encode_refusal(call.xid, version_mismatch, version));
  } else if (!is_of_server(call.procedure)) {
    return serve_request(descriptor, call);
  } else {
    const bool has_text = call.procedure == reply || call.procedure == register_server;
    const auto text = has_text ? rpc::decode_text(call.arguments) : std::nullopt;
    if (has_text != text.has_value() || (!has_text && !call.arguments.empty())) {
      send(descriptor, rpc::encode_refusal(call.xid, garbage_arguments, version));
      return true;
    }
    // A program registers once; after a hand-over it, or its child, only polls and replies on a
    // connection of its own.
    connections_.at(descriptor).is_server = call.procedure != disconnect;
    send(descriptor, rpc::encode_reply(call.xid, procedure_of_server(call.procedure, text)));
  }
  return true;
}

bool Dispatcher::serve_request(int descriptor, const rpc::Call& call) {
  auto text = rpc::decode_text(call.arguments);
  if (!text) {
    send(descriptor, rpc::encode_refusal(call.xid, rpc::Refusal::garbage_arguments, version));
    return true;
  }
  if (requests_.size() == most_waiting) return false;
  requests_.push_back({std::to_string(++last_id_), std::move(*text), descriptor, call.xid});
  return true;
}

std::optional<std::string> Dispatcher::procedure_of_server(std::uint32_t procedure,
                                                           const std::optional<std::string>& text) {
  switch (procedure) {
    case poll_request: {
      const auto waiting = std::ranges::find(requests_, false, &Request::is_delivered);
      if (waiting == requests_.end()) return " ";
      waiting->is_delivered = true;
      return (waiting->id + ' ' + waiting->text).substr(0, rpc::longest_text);
    }
    case reply: {
      const std::string_view message = *text;
      const std::string_view id = message.substr(0, std::min(message.find(' '), longest_id + 1));
      const auto request = std::ranges::find(requests_, id, &Request::id);
      if (request != requests_.end() && request->is_delivered) {
        const std::string_view answer = message.substr(std::min(id.size() + 1, message.size()));
        send(request->connection, rpc::encode_reply(request->xid, answer));
        requests_.erase(request);
      }
      return std::nullopt;
    }
    case disconnect:
      if (has_server()) return std::nullopt;
      // Nobody is left to answer those that wait: their connections close, and their calls fail.
      for (const Request& request : std::vector(requests_.begin(), requests_.end())) {
        close(request.connection);
      }
      is_ending_ = true;
      return std::nullopt;
    default: return std::nullopt;
  }
}

void Dispatcher::close(int descriptor) {
  if (connections_.erase(descriptor) == 0) return;
  ::close(descriptor);
  std::erase_if(requests_,
                [&](const Request& request) { return request.connection == descriptor; });
}

void Dispatcher::send(int descriptor, const std::string& record) {
  for (std::size_t sent = 0; sent < record.size();) {
    const auto count = ::send(descriptor, record.data() + sent, record.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

bool Dispatcher::has_server() const {
  return std::ranges::any_of(connections_,
                             [](const auto& entry) { return entry.second.is_server; });
}

}  // namespace zor::dispatch
