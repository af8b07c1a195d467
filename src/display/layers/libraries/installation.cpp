#include "display/layers/libraries/installation.h"

#include "display/layers/libraries/library_names.h"
#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_table.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::layers {
namespace {

LibraryName parse(std::string_view name) {
  ParsedName parsed = LIBPRS(name, Messages::on);
  return {static_cast<std::int32_t>(parsed.status), std::move(parsed.database),
          std::move(parsed.library), std::move(parsed.layer)};
}

LibraryNameKind start_scan(std::string_view name) {
  return LIBSTA(name) == ScanStatus::no_library_layer ? LibraryNameKind::coverage
                                                      : LibraryNameKind::layer;
}

LibraryNameKind full_name(std::string_view name, std::string& full) {
  FullName found = LIBFUL(name);
  if (found.status == NameStatus::no_library_layer) {
    full = name;
    return LibraryNameKind::coverage;
  }
  full = std::move(found.name);
  return LibraryNameKind::layer;
}

}  // namespace

void install_map_libraries() {
  install_library_calls({.parse = parse,
                         .location = [](std::string_view library) { return LIBLOC(library); },
                         .start_scan = start_scan,
                         .full_name = full_name});
}

}  // namespace zor::layers
