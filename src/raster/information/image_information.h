// The image information of the command programs: an image's extent, bands, cell size and world
// transformation by its type and name, and the world file written for it. A registration of the
// name (IMGEPA) places the image ahead of its world file and header.
//
//   if (const auto box = IMGBOX(7, "pic.tif")) draw_frame(*box);
//   if (const auto world = IMGWLD(7, "pic.tif"); world && IMGISR(*world)) ...
//
// Names are taken up to their last non-blank character and hold at most 128 characters; a longer
// one fails without a word. Image types are the codes of image_types.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "raster/library/image_geometry.h"
#include "support/status.h"

namespace zor::raster {

/// The longest name the bridges pass on.
inline constexpr std::size_t image_name_limit = 128;

/// Rows and columns; zero for a type that succeeds without a size.
[[nodiscard]] std::optional<ImageSize> IMGSIZE_F(int type, std::string_view name);
/// Zero for a type that succeeds without a count.
[[nodiscard]] std::optional<std::int32_t> IMGBANDS_F(int type, std::string_view name);
[[nodiscard]] std::optional<World> IMGWORLD_F(int type, std::string_view name);

/// The box around the outer corners of all cells; nothing for a negative type.
[[nodiscard]] std::optional<Box> IMGBOX(int type, std::string_view name);
/// Whether the transformation turns the image: a cross term beyond 0.001 (in single precision).
[[nodiscard]] bool IMGISR(const World& world);
[[nodiscard]] std::optional<int> IMGNBN(int type, std::string_view name);
/// The sizes of A and E; nothing for a negative type.
[[nodiscard]] std::optional<CellSize> IMGCEL(int type, std::string_view name);
/// The registration of the name, else what the image's type reads.
[[nodiscard]] std::optional<World> IMGWLD(int type, std::string_view name);
/// Writes the image's world file.
[[nodiscard]] Status IMGWLW(int type, std::string_view name, const World& world);

/// The value forms the raster display calls.
[[nodiscard]] inline std::optional<Box> imgboxC(int type, std::string_view path) {
  return IMGBOX(type, path);
}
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

}  // namespace zor::raster
