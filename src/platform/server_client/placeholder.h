// The client of a program that carries no layer server: every operation answers -5, "not
// started", and writes nothing into its out-arguments, so that each caller fails cleanly.
#pragma once

#include "platform/server_client/client.h"

namespace zor {

/// Installs the placeholder as the program's client.
void install_server_placeholder();

/// A client whose every operation answers `server_code::not_started`.
[[nodiscard]] std::unique_ptr<ServerClient> make_server_placeholder();

}  // namespace zor
