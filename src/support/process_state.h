// Whether a process that left work behind is still there to finish it.
#pragma once

#include <cstdint>
#include <optional>

namespace zor {

/// True when no process has this id, or only one that has ended and waits to be collected.
[[nodiscard]] bool has_ended(int process);

/// When the process with this id started, in clock ticks since the machine did; nothing when
/// there is no such process. A later process that is given the same id started later.
[[nodiscard]] std::optional<std::uint64_t> start_time(int process);

}  // namespace zor
