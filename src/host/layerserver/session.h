// One connection of the layer server: it reads request frames, serves each operation against
// the connected dataset's SQLite file and answers in reply frames, until the client disconnects,
// breaks the protocol or goes away; whatever it has not committed is then rolled back.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "host/layerserver/faults.h"
#include "platform/server_client/records.h"

namespace zor::layerserver {

struct ServerSettings {
  std::filesystem::path datasets;
  ServerVersion version;
  FaultPlan faults;
  /// How long a connection may take to log in, and a frame from its first byte to its last.
  std::chrono::seconds time_limit{60};
};

/// What a login's request may hold: its operation word and three counted texts, a dataset name
/// of at most 64 bytes and a user and a password well inside a kilobyte each.
inline constexpr std::uint32_t login_frame_limit = 4096;

/// Feature ids handed out for each layer of each dataset, over all connections, so that a load
/// stream can number its features before they reach the file.
class IdBlocks {
 public:
  /// The first of `count` new ids of the layer; `known_last` is the largest id the file holds.
  [[nodiscard]] std::int32_t reserve(const std::string& dataset, std::int32_t layer,
                                     std::int32_t count, std::int64_t known_last);
  /// Forgets a layer that was removed.
  void forget(const std::string& dataset, std::int32_t layer);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::int32_t>, std::int64_t> next_;
};

/// Serves the connection on `socket` until it ends, and closes the socket.
void serve_connection(ServerSettings& settings, IdBlocks& ids, int socket);

}  // namespace zor::layerserver
