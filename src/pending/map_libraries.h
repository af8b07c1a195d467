// The map library's names, which are absent: no name is a library layer, so every layer over a
// coverage name is a coverage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// What kind of name `name` is: 1 a layer of a map library, 2 a layer of a library of the managed
/// database, other values no library layer. Absent, every name is a coverage (0).
[[nodiscard]] std::int32_t libkindC(std::string_view name);

/// The path of the coverage that stands for a library layer; nothing when it is not resolved.
[[nodiscard]] std::optional<std::string> LIBTPL(std::string_view name);

/// The parts of a library-layer name: status 0 a library layer, 1 no library layer, negative not
/// resolved. Absent, every name is no library layer.
struct LibraryName {
  std::int32_t status = 1;
  std::string database;
  std::string library;
  std::string layer;
};
[[nodiscard]] LibraryName LIBPRS(std::string_view name);

/// Where the library of that name lies; nothing when it is not set.
[[nodiscard]] std::optional<std::string> LIBLOC(std::string_view library);

/// What a name stands for, as the library scans answer.
enum class LibraryNameKind : std::int32_t { layer = 0, coverage = 1 };

/// Whether a name is a map-library layer or a coverage. Absent, every name is a coverage.
[[nodiscard]] LibraryNameKind LIBSTA(std::string_view name);
/// The full name of a map-library layer; for a coverage the name as given.
[[nodiscard]] LibraryNameKind LIBFUL(std::string_view name, std::string& full_name);

}  // namespace zor
