#include "pending/map_libraries.h"

namespace zor {

LibraryName LIBSTA(std::string_view /*name*/) { return LibraryName::coverage; }

LibraryName LIBFUL(std::string_view name, std::string& full_name) {
  full_name = name;
  return LibraryName::coverage;
}

}  // namespace zor
