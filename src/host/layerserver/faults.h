// The failures a test can ask of the layer server: drop the connection at, or answer -46 to,
// the Nth call of one operation, counted over all connections. Each insert that a stream frame
// carries counts as one call of Insert.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/server_client/wire.h"

namespace zor::layerserver {

enum class Fault { none, close, fail };

class FaultPlan {
 public:
  /// Reads "OP:N" for `--close-after` or `--fail`; false when it is not one.
  [[nodiscard]] bool set(Fault fault, std::string_view option);
  /// Counts one call of `operation` and tells what to do with it.
  [[nodiscard]] Fault next(ServerOperation operation);

 private:
  struct Trigger {
    std::optional<ServerOperation> operation;
    std::int64_t at = 0;
    std::atomic<std::int64_t> seen{0};
  };
  Trigger close_;
  Trigger fail_;
};

}  // namespace zor::layerserver
