// The layer server's listening socket: on 127.0.0.1 only, at the given port or, for port 0, at
// one the system chooses, written to the port file once the server accepts connections. Each
// connection is served on a thread of its own. One that cannot be served, for want of a thread or
// of descriptors enough for its session, is refused: closed at once, with a line on standard
// error. When no descriptor or memory is left even to accept, connections wait in the queue until
// sessions end. The server goes on either way.
#pragma once

#include <cstdint>
#include <filesystem>

#include "host/layerserver/session.h"

namespace zor::layerserver {

/// Serves until the process is stopped; a non-zero exit status when the socket or the port
/// file cannot be set up.
[[nodiscard]] int listen_and_serve(ServerSettings& settings, std::uint16_t port,
                                   const std::filesystem::path& port_file);

}  // namespace zor::layerserver
