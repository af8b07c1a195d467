// Listing the data layers of a database, which is absent: every list says so and fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

/// The data layers of a database; nothing when they cannot be listed.
[[nodiscard]] std::optional<std::vector<std::string>> FUNLDL(std::string_view database);

}  // namespace zor
