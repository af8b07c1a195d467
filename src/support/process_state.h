// Whether a process that left work behind is still there to finish it.
#pragma once

namespace zor {

/// True when no process has this id, or only one that has ended and waits to be collected.
[[nodiscard]] bool has_ended(int process);

}  // namespace zor
