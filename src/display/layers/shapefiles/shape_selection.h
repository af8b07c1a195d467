// The selection of shapefile records by a logical expression over their attribute table, such as
// AREA GT 1000 AND NAME CN 'MILL': the expression is parsed once into elements in postfix order,
// type-checked and evaluated for every record through the shapefile driver's cursors.
//
//   SHPINI();
//   std::vector<bool> selected(records);
//   if (SHPSEL("parcels.shp", -1, "AREA GT 500 AND NAME CN 'MILL'", selected) == 0) ...
//
// Tokens stand apart by blanks: AREA>5 is one token. The constant pools, item table and lists are
// shared by the process; a selection takes its references and returns them before it ends.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zor::layers {

/// Empties the pools and turns the parser's messages on.
void SHPINI();

/// Sets `selected[n - 1]` for every record n of the shapefile at `path` that satisfies
/// `expression` and, when `cursor` is not negative, the spatial search and filter of that driver
/// cursor; other entries are left as they were. 0; the driver's open status (INFORM "Cannot open
/// shape file"); -1 an expression that does not parse; -2 one whose value is not logical; a
/// negative status of the driver while the records are read.
[[nodiscard]] std::int32_t SHPSEL(std::string_view path, std::int32_t cursor,
                                  std::string_view expression, std::vector<bool>& selected);

}  // namespace zor::layers
