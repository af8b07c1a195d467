#include "zorlib/libraries/library_calls.h"

namespace zor {
namespace {

LibraryCalls installed;

}  // namespace

void install_library_calls(const LibraryCalls& calls) { installed = calls; }

LibraryName LIBPRS(std::string_view name) {
  return installed.parse ? installed.parse(name) : LibraryName{};
}

std::optional<std::string> LIBLOC(std::string_view library) {
  return installed.location ? installed.location(library) : std::nullopt;
}

LibraryNameKind LIBSTA(std::string_view name) {
  return installed.start_scan ? installed.start_scan(name) : LibraryNameKind::coverage;
}

LibraryNameKind LIBFUL(std::string_view name, std::string& full_name) {
  if (installed.full_name) return installed.full_name(name, full_name);
  full_name = name;
  return LibraryNameKind::coverage;
}

}  // namespace zor
