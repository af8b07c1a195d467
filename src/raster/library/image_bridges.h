// The raster library's way into the image information of the runtime, and the edit-grid entry
// points: this system has no edit grids, so no path names one and every query of one fails.
#pragma once

#include <optional>
#include <string_view>

#include "pending/image_information.h"
#include "support/status.h"

namespace zor::raster {

/// The map extent of an image, or nothing; a negative type has none.
[[nodiscard]] inline std::optional<Box> imgboxC(int type, std::string_view path) {
  return IMGBOX(type, path);
}
/// Whether the transformation turns the image.
[[nodiscard]] inline bool imgisrC(const World& world) { return IMGISR(world); }
[[nodiscard]] inline std::optional<int> imgnbnC(int type, std::string_view path) {
  return IMGNBN(type, path);
}
[[nodiscard]] inline std::optional<CellSize> imgcelC(int type, std::string_view path) {
  return IMGCEL(type, path);
}
[[nodiscard]] inline std::optional<World> imgwldC(int type, std::string_view path) {
  return IMGWLD(type, path);
}

[[nodiscard]] inline bool egridExists(std::string_view) { return false; }
[[nodiscard]] inline std::optional<CellSize> egridCellSize(std::string_view) {
  return std::nullopt;
}
[[nodiscard]] inline std::optional<Box> egridBox(std::string_view) { return std::nullopt; }
[[nodiscard]] inline Status egridOpen(std::string_view) { return Status::failed; }

}  // namespace zor::raster
