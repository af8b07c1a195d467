// The access rights of map libraries, which are absent: no library keeps access tables, so every
// layer may be scanned.
#pragma once

#include <string_view>

namespace zor::layers {

/// Whether the current user may scan `layer` of `library`. Absent, always.
[[nodiscard]] bool scan_allowed(std::string_view library, std::string_view layer);

}  // namespace zor::layers
