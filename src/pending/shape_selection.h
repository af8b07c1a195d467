// The selection of shapefile records by a logical expression over their attributes, which is
// absent: every expression is refused.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zor {

/// Sets `selected[n - 1]` for every record n of the shapefile at `path` that satisfies
/// `expression`, through the shapefile driver's cursor `cursor`: 0; the driver's open status;
/// -1 an expression that does not parse; -2 one that is not logical. Absent: -1.
[[nodiscard]] std::int32_t SHPSEL(std::string_view path, std::int32_t cursor,
                                  std::string_view expression, std::vector<bool>& selected);

}  // namespace zor
