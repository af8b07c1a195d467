// Serving other applications and sending them requests, which is absent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

[[nodiscard]] bool iac_is_reg();
[[nodiscard]] int vksrvr_disconnect();

/// Starts serving other applications; a status, 0 when it serves.
[[nodiscard]] int vksrvr_register(std::span<const std::string> arguments);

/// A connection to a server: its slot, 0 to 99; else 101 when all are taken, 109 when the client
/// cannot be made.
[[nodiscard]] int vkconnect(std::string_view host, std::uint32_t program, std::uint32_t version);

struct IacReply {
  int status = 0;  ///< 0; 100 the connection is not open, 110 no reply in time, 199 failed.
  std::string reply = {};
};

/// Sends a request on a connection and waits up to `seconds` for the reply.
[[nodiscard]] IacReply vkrequest(int connection, std::uint32_t procedure, std::string_view request,
                                 double seconds);

/// Closes a connection: 0, or 100 when it was not open.
[[nodiscard]] int vkdisconnect(int connection);

/// Whether requests are let in; holding them back, and letting them in again.
[[nodiscard]] bool iac_is_on();
void iac_off();
void iac_on();

/// Waits for a request, which also goes to `SRCIAC`; nothing when none can come.
[[nodiscard]] std::optional<std::string> IACREAD();
void iac_set_reply(std::string_view reply);

/// The server and the client connections, in the macro environment.
void iac_send();
void iac_receive();
void SendIacConnections();
void ReceiveIacConnections();

}  // namespace zor::ksl
