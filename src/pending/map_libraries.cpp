#include "pending/map_libraries.h"

namespace zor {

std::int32_t libkindC(std::string_view /*name*/) { return 0; }

std::optional<std::string> LIBTPL(std::string_view /*name*/) { return std::nullopt; }

LibraryName LIBPRS(std::string_view /*name*/) { return {}; }

std::optional<std::string> LIBLOC(std::string_view /*library*/) { return std::nullopt; }

LibraryNameKind LIBSTA(std::string_view /*name*/) { return LibraryNameKind::coverage; }

LibraryNameKind LIBFUL(std::string_view name, std::string& full_name) {
  full_name = name;
  return LibraryNameKind::coverage;
}

}  // namespace zor
