// Connections to servers of other applications: a table of 100 slots, each an RPC client of one
// server, with the requests sent through them. The open connections travel with the macro
// environment, in the same slots.
//
//   const int slot = vkconnect(host, program, version);  // 0 to 99, or a status above 100
//   const auto reply = vkrequest(slot, 1, "&iacreturn [date -vfull]", 30.0);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace zor::ksl {

inline constexpr int connection_slots = 100;

enum class ConnectStatus { none_free = 101, no_client = 109 };

/// The line of a server's host file.
struct ServerAddress {
  std::string host;
  std::uint32_t program = 0;
  std::uint32_t version = 0;
};

/// Nothing when the file cannot be read, or its first line is not "host program version" with the
/// two numbers in hexadecimal.
[[nodiscard]] std::optional<ServerAddress> iac_read_conn(std::string_view path);

void IACINI();
/// The first free slot, or 101 when none is.
[[nodiscard]] int IACFRE();

/// A slot number from 0 to 99, or a `ConnectStatus`.
[[nodiscard]] int vkconnect(std::string_view host, std::uint32_t program, std::uint32_t version);
/// True when an open connection was closed.
[[nodiscard]] bool vkdisconnect(int slot);

enum class RequestStatus { ok = 0, not_open = 100, timed_out = 110, failed = 199 };

/// Sends `text` to `procedure` and waits at most `timeout` seconds for the reply.
[[nodiscard]] Result<std::string, RequestStatus> vkrequest(int slot, std::uint32_t procedure,
                                                           std::string_view text, double timeout);

/// The connections record of the macro environment.
void SendIacConnections();
void ReceiveIacConnections();

/// Input that was to come from a request comes from the terminal again.
void IACTTY();

}  // namespace zor::ksl
