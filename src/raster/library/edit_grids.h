// The edit-grid entry points: this system has no edit grids, so no path names one and every query
// of one fails.
#pragma once

#include <optional>
#include <string_view>

#include "raster/library/image_geometry.h"
#include "support/status.h"

namespace zor::raster {

[[nodiscard]] inline bool egridExists(std::string_view) { return false; }
[[nodiscard]] inline std::optional<CellSize> egridCellSize(std::string_view) {
  return std::nullopt;
}
[[nodiscard]] inline std::optional<Box> egridBox(std::string_view) { return std::nullopt; }
[[nodiscard]] inline Status egridOpen(std::string_view) { return Status::failed; }

}  // namespace zor::raster
