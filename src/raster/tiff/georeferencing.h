// The world transformation of a TIFF image from the tags of its first directory: a private text
// tag of six numbers, else the model transformation, tiepoint and pixel scale tags, else the
// resolution and position tags, which always answer.
#pragma once

#include <optional>
#include <string_view>

#include "raster/library/image_geometry.h"
#include "raster/tiff/tiff_handle.h"
#include "support/result.h"

namespace zor::raster {

inline constexpr std::uint16_t tiff_world_text_tag = 34442;
inline constexpr std::uint16_t model_transformation_tag = 34264;
inline constexpr std::uint16_t model_tiepoint_tag = 33922;
inline constexpr std::uint16_t model_pixel_scale_tag = 33550;

/// The world of the TIFF at `path` from the first of its sources that answers; nothing when it
/// cannot be read, has no first directory, has a model tag that cannot be read, or that world
/// places the image nowhere (a number not finite, or a cell of no area, as a tiepoint without a
/// scale gives).
[[nodiscard]] std::optional<World> tifReadWorld(std::string_view path);

/// Six numbers of the private text tag; nothing when the tag is absent or holds fewer.
[[nodiscard]] std::optional<World> tifWorldFromText(TiffHandle& tiff, TiffDirectoryId directory);

/// Why a source of tags gives no world: it has none of its tags, or one it cannot read.
enum class TagWorld { placed = 0, absent = 1, damaged = 2 };

/// From the model tags. One that is not DOUBLE, holds fewer values than are used or more than its
/// file holds is damage, which no other tag makes good. No half-pixel shift is applied.
[[nodiscard]] Result<World, TagWorld> tifWorldFromModel(TiffHandle& tiff,
                                                        TiffDirectoryId directory);

/// From the resolution and position tags; an image with none of them gets the default world.
[[nodiscard]] World tifWorldFromResolution(TiffHandle& tiff, TiffDirectoryId directory);

/// The factor for resolutions and positions in a unit: 1 for every unit.
[[nodiscard]] constexpr double tifUnitFactor(std::uint16_t) { return 1.0; }

}  // namespace zor::raster
