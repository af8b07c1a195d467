// The map libraries, which are absent: every name is a coverage of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

/// What a name stands for, as the library scans answer.
enum class LibraryName : std::int32_t { layer = 0, coverage = 1 };

/// Whether a name is a map-library layer or a coverage.
[[nodiscard]] LibraryName LIBSTA(std::string_view name);
/// The full name of a map-library layer; for a coverage the name as given.
[[nodiscard]] LibraryName LIBFUL(std::string_view name, std::string& full_name);

}  // namespace zor
