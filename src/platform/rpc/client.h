// Remote procedure calls over TCP, whose arguments and results are texts. No port mapper is asked:
// a program number from `program_for_port` carries the port its server listens on.
//
//   auto client = rpc::Client::create(host, program, 1);
//   if (!client) return report(client.error());
//   const auto answer = client->call(100, std::nullopt, rpc::Reply::text, {10, 0});
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

// The RPC run time's client type, whose name it reserves.
struct __rpc_client;  // NOLINT(bugprone-reserved-identifier)

namespace zor::rpc {

/// The program numbers that carry a port: the first of the range for transient programs, plus it.
inline constexpr std::uint32_t first_carrying_program = 0x40000000;

[[nodiscard]] constexpr std::uint32_t program_for_port(std::uint16_t port) {
  return first_carrying_program + port;
}

[[nodiscard]] constexpr std::optional<std::uint16_t> port_of_program(std::uint32_t program) {
  if (program <= first_carrying_program || program > first_carrying_program + 0xffff) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(program - first_carrying_program);
}

/// The longest text that a call sends or accepts; a longer answer fails the call.
inline constexpr std::size_t longest_text = 1023;

struct Timeout {
  long seconds = 0;
  long microseconds = 0;
};

/// The longest wait that the RPC run time counts, in seconds: it counts milliseconds in an `int`,
/// and a longer wait comes out as a wrong one.
inline constexpr long longest_timeout = std::numeric_limits<int>::max() / 1000;

/// Codes of the RPC run time that a caller tells apart.
enum class CallStatus { ok = 0, cannot_send = 3, cannot_receive = 4, timed_out = 5 };

struct CallFailure {
  int status = 0;  ///< The RPC run time's code; compare with `CallStatus`.
  std::string text;
};

enum class Reply { none, text };

class Client {
 public:
  /// A client of `program` on `host`; the name of this computer, and "localhost", mean loopback.
  /// Failing, the RPC run time's text after `prefix`.
  [[nodiscard]] static Result<Client, std::string> create(std::string_view host,
                                                          std::uint32_t program,
                                                          std::uint32_t version,
                                                          std::string_view prefix);

  Client(Client&& other) noexcept;
  Client& operator=(Client&& other) noexcept;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client();

  /// Calls `procedure` with a text, or with nothing, and waits no longer than `timeout`. Failing,
  /// the RPC run time's text after `prefix`.
  [[nodiscard]] Result<std::string, CallFailure> call(std::uint32_t procedure,
                                                      std::optional<std::string_view> argument,
                                                      Reply reply, Timeout timeout,
                                                      std::string_view prefix);

  /// The time-out of calls that give none, and the credential that claims no identity.
  void set_timeout(Timeout timeout);
  void use_no_authentication();

 private:
  explicit Client(__rpc_client* client) : client_(client) {}
  __rpc_client* client_;
};

/// This computer's name, as other computers may know it; nothing when the system gives none. Cut
/// to `longest_computer_name`, it still means this computer to `Client::create`.
inline constexpr std::size_t longest_computer_name = 15;
[[nodiscard]] std::optional<std::string> computer_name();

}  // namespace zor::rpc
