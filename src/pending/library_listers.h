// Listing what map libraries and the managed database hold, which is absent: every list is empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor {

/// Libraries (kind 10) or the tiles of a library (kind 11) that match `pattern`.
[[nodiscard]] std::vector<std::string> FUNLLB(int kind, std::string_view pattern);
/// Layers of a library.
[[nodiscard]] std::vector<std::string> FUNLLY(int kind, std::string_view pattern);
/// Objects of the managed database.
[[nodiscard]] std::vector<std::string> FUNLDB(int kind, std::string_view pattern);
/// Layers of the managed database.
[[nodiscard]] std::vector<std::string> FUNLAL(int kind, std::string_view pattern);

}  // namespace zor
