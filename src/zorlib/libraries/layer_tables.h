// The tables that describe map libraries: the installation's catalogue, and each library's tables
// of tiles and layers.
//
//   auto scan = MLLSTA(location, names);
//   if (!scan) ...
//   while (const auto layer = MLLNXT(*scan)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/table.h"
#include "support/result.h"

namespace zor {

enum class CatalogueStatus { ok = 0, no_catalogue = -1, no_library = -2 };

/// The location of the library of that name. A catalogue that cannot be opened is reported.
Result<std::string, CatalogueStatus> LDREAD(std::string_view library);

/// Whether the catalogue holds a library of that name; a missing catalogue is not reported.
[[nodiscard]] bool LDEXIS(std::string_view library);

enum class LibraryTable { index = 1, layers = 2 };

/// Opens a table of the library at `location` for reading.
[[nodiscard]] Table MLOPEN(std::string_view location, LibraryTable which);

/// A pass over a library's layers table.
struct LayerScan {
  std::string location;
  Table table;
  ItemDescriptor name_item;
  ItemDescriptor coverage_item;
  std::vector<std::string> wanted;
  std::int32_t current = 0;
};

/// Starts a scan for the named layers, of which only 500 are kept.
[[nodiscard]] std::optional<LayerScan> MLLSTA(std::string_view location,
                                              std::span<const std::string> names);

struct LibraryLayer {
  std::string name;
  std::string coverage;  ///< Its name in every tile.
  /// Which classes have attribute tables: 3 for points plus 2 for arcs, and with polygons half as
  /// much again plus 1. So points with arcs and points with polygons both give 5.
  std::int32_t classes = 0;
};

/// The next wanted layer in the order of the table; empty at the end.
[[nodiscard]] std::optional<LibraryLayer> MLLNXT(LayerScan& scan);

/// Ends a scan before it goes out of scope.
inline void MLLEND(LayerScan& scan) { scan.table = {}; }

}  // namespace zor
