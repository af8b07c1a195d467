/*
 * Answers each request as if no connection exists, while keeping the macro environment's stream in
 * step. Each send writes a single 0 and the matching receive must consume it.
 */
#include "pending/inter_application.h"

#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"

namespace zor::ksl {
namespace {

// Reads the one word that a send wrote. Anything but 0 announces content that cannot be read here,
// so it is fatal.
void receive_nothing() {
  if (SREAD<std::int32_t>() != 0) FATAL("Cannot read argument (ARGRIN)");
}

}  // namespace

bool iac_is_reg() { return false; }
bool iac_is_on() { return false; }
void iac_off() {}
void iac_on() {}
int vksrvr_disconnect() { return 0; }

int vksrvr_register(std::span<const std::string>) {
  NONFTL("Serving other applications is not available.");
  return 1;
}

int vkconnect(std::string_view, std::uint32_t, std::uint32_t) {
  NONFTL("vkconnect: remote procedure calls are not available");
  // 109 is the status for a client that cannot be made, so no slot from 0 to 99 is handed out.
  return 109;
}

// 100 says that the connection is not open, which agrees with vkconnect never giving one.
IacReply vkrequest(int, std::uint32_t, std::string_view, double) { return {100}; }
int vkdisconnect(int) { return 100; }
std::optional<std::string> IACREAD() { return std::nullopt; }
void iac_set_reply(std::string_view) {}

void iac_send() { SWRITE(0); }
void iac_receive() { receive_nothing(); }
void SendIacConnections() { SWRITE(0); }
void ReceiveIacConnections() { receive_nothing(); }

}  // namespace zor::ksl
