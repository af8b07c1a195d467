// The map-library routines as the runtime and the selections reach them: the libraries live in
// the display, which installs them at its start-up. Until then every name is a coverage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

/// The parts of a library-layer name: status 0 a library layer, 1 no library layer, negative not
/// resolved.
struct LibraryName {
  std::int32_t status = 1;
  std::string database;
  std::string library;
  std::string layer;
};

enum class LibraryNameKind : std::int32_t { layer = 0, coverage = 1 };

/// What the display installs.
struct LibraryCalls {
  LibraryName (*parse)(std::string_view name) = nullptr;
  std::optional<std::string> (*location)(std::string_view library) = nullptr;
  LibraryNameKind (*start_scan)(std::string_view name) = nullptr;
  LibraryNameKind (*full_name)(std::string_view name, std::string& full_name) = nullptr;
};
void install_library_calls(const LibraryCalls& calls);

/// The name parsed against the set libraries, with messages.
[[nodiscard]] LibraryName LIBPRS(std::string_view name);
/// Where the set library of that name lies; nothing when it is not set.
[[nodiscard]] std::optional<std::string> LIBLOC(std::string_view library);
/// Starts a scan of a library layer; `coverage` for a name that is none.
[[nodiscard]] LibraryNameKind LIBSTA(std::string_view name);
/// The full name of a map-library layer; for a coverage the name as given.
[[nodiscard]] LibraryNameKind LIBFUL(std::string_view name, std::string& full_name);

}  // namespace zor
