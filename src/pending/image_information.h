// The image information of the runtime: extent, rotation, bands, cell size and world transformation
// of a raster image by its type and name. Absent until the raster header queries are there.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zor::raster {

/// Six coefficients in world-file order: A, D, B, E, C, F.
using World = std::array<double, 6>;
/// xmin, ymin, xmax, ymax.
using Box = std::array<double, 4>;

struct CellSize {
  double width = 0;
  double height = 0;
};

[[nodiscard]] std::optional<Box> IMGBOX(int type, std::string_view name);
[[nodiscard]] bool IMGISR(const World& world);
[[nodiscard]] std::optional<int> IMGNBN(int type, std::string_view name);
[[nodiscard]] std::optional<CellSize> IMGCEL(int type, std::string_view name);
[[nodiscard]] std::optional<World> IMGWLD(int type, std::string_view name);

}  // namespace zor::raster
