// The four questions &DESCRIBE asks of an identified image beyond its size and place: whether it
// has a colour map, how it is compressed, its statistics and its depth, each a dispatch on the
// image type to one answer per format.
//
//   const auto depth = image_depth(ImageType::tiff, path);   // result 1, value 8
//
// Results are 1 (the property, with its value), 0 (none, or no such property for the format) and
// -1 (the file does not read, or the type has no answer). A stack answers by its first grid.
#pragma once

#include <string>
#include <string_view>

#include "raster/information/image_types.h"
#include "raster/library/image_geometry.h"

namespace zor::workspace {

/// Of the first band.
struct ImageStatistics {
  float minimum = 0;
  float maximum = 0;
  float mean = 0;
  float deviation = 0;
};

/// What `image_has_colormap` answers for a colour table that is there and cannot be read (a
/// GRASS one, after a line that names it).
inline constexpr int damaged_colour_map = -2;

/// Whether the image has a colour map: 1 yes, 0 no, -1 when that cannot be told, or
/// `damaged_colour_map`.
[[nodiscard]] int image_has_colormap(raster::ImageType type, std::string_view path);
[[nodiscard]] raster::ImageAnswer<std::string> image_compression_name(raster::ImageType type,
                                                                      std::string_view path);
/// The statistics of the first band: 1 with them, 0 for none, -1 for a statistics file that
/// cannot be read (an ERDAS one cut inside a record, after a line that names it) and for the
/// codes outside 1 to 15 below 1000.
[[nodiscard]] raster::ImageAnswer<ImageStatistics> image_statistics(raster::ImageType type,
                                                                    std::string_view path);
/// The bits of a sample; -1 as well for a TIFF of a depth that no reader takes, after
/// "BitsPerSample = N is not supported".
[[nodiscard]] raster::ImageAnswer<int> image_depth(raster::ImageType type, std::string_view path);

/// The names the display's image readers know them by.
[[nodiscard]] inline int imgReadColormap(raster::ImageType type, std::string_view path) {
  return image_has_colormap(type, path);
}
[[nodiscard]] inline raster::ImageAnswer<std::string> imgReadCompression(raster::ImageType type,
                                                                         std::string_view path) {
  return image_compression_name(type, path);
}
[[nodiscard]] inline raster::ImageAnswer<ImageStatistics> imgReadStats(raster::ImageType type,
                                                                       std::string_view path) {
  return image_statistics(type, path);
}
[[nodiscard]] inline raster::ImageAnswer<int> imgReadDepth(raster::ImageType type,
                                                           std::string_view path) {
  return image_depth(type, path);
}

}  // namespace zor::workspace
