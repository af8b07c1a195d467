// World files: the six numbers beside an image that carry a pixel's column and row to map
// coordinates, and the extent and default transformation built from an image's size.
//
//   if (const auto world = imgReadWorldFile("pic.tif")) box = imgWorldBox(rows, columns, *world);
//   if (imgWriteWorld("pic.tif", world) != Status::ok) ...
//
// A pixel at column c and row r (from 0 at the upper left, at the pixel centre) lies at
// x = A c + B r + C, y = D c + E r + F, the coefficients kept in world-file order A, D, B, E, C, F.
// The world file of image.tif is image.tifw, image.tfw in a workspace of short names, or
// image.tif.world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "raster/library/image_geometry.h"
#include "support/status.h"

namespace zor::raster {

/// The longest world-file name; an image whose names are longer has no world file.
inline constexpr std::size_t world_name_limit = 255;

/// image.tifw becomes image.tfw, image.TIFW image.TFw: an extension of four characters ending in
/// "w" or "W" keeps its first and third and gains a lower-case "w". Other names stay.
[[nodiscard]] std::string imgWorldName(std::string_view name);

/// Writes the world file of the image at `path`, with short names in a workspace of short names.
/// Each number takes one line of 37 bytes. A world that places the image nowhere (`places_image`)
/// is refused, and a failed write, like it, leaves the old world file as it was.
[[nodiscard]] Status imgWriteWorld(std::string_view path, const World& world);

/// The same with the image type, which is not used, and a name of at most 128 characters.
[[nodiscard]] Status IMGWRITEWORLD_F(int type, std::string_view name, const World& world);

/// The world of the image at `path` from the first world-file candidate that opens: path + "w"
/// and + "W" shortened, then as they stand, then path + ".world" and + ".WORLD". A candidate that
/// opens without six numbers that place the image (`places_image`) ends the search with nothing.
[[nodiscard]] std::optional<World> imgReadWorldFile(std::string_view path);

struct WorldFileSearch {
  bool found = false;
  /// The world file found; when none was, the name that one would have.
  std::string name;
};

/// The first of path + "w", "W", ".world" and ".WORLD" that holds six numbers that place an image.
[[nodiscard]] WorldFileSearch imgFindWorld(std::string_view path);
/// The same over the shortened names of path + "w" and path + "W".
[[nodiscard]] WorldFileSearch imgFindWorld3(std::string_view path);

/// Columns as x and rows counted up from the bottom row as y.
[[nodiscard]] World imgDefaultWorld(std::int64_t rows);

/// The box around the outer corners of all pixels.
[[nodiscard]] Box imgWorldBox(std::int64_t rows, std::int64_t columns, const World& world);

}  // namespace zor::raster
