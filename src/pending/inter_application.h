// Serving other applications and sending them requests, which is absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor::ksl {

[[nodiscard]] bool iac_is_reg();
[[nodiscard]] int vksrvr_disconnect();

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
