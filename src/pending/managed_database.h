// The managed spatial database, which is absent: no name resolves and no object exists in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// The path of the coverage that a managed layer name stands for.
[[nodiscard]] std::optional<std::string> QLLPTH(std::string_view name);

/// The directory of a managed database of that (lower-case) name.
[[nodiscard]] std::optional<std::string> QLQDBP(std::string_view database);

/// The answer of the database's describe call to a request; blank when it has none.
[[nodiscard]] std::string QLQDES(int request, std::string_view word, std::string_view first,
                                 std::string_view second, std::string_view third);

}  // namespace zor
