// The three questions every raster image answers by its type and path: how many rows and columns
// it has, how many bands, and where it lies on the map. Each is a dispatch over the image type to
// one small reader per format, which reads only the format's header.
//
//   const auto size = imgReadSize(ImageType::tiff, "pic.tif");      // result 1, rows and columns
//   const auto world = imgReadWorld(ImageType::tiff, "pic.tif");    // world file, else the tags
//
// Success is a result of 0 or more; the number is the format's own (BMP and JPEG sizes answer 0,
// TIFF 1) and callers test its sign only. A format that cannot read its header says so in one line
// ("Unable to read Erdas header\n", "Unable to read Grid header\n"); TIFF, BMP and JPEG say
// nothing. Unknown codes fail without a word. A grid answers from its header; a stack as the box
// of all its layers in the cells of its first, with a band for each layer. The grid library's SVF
// images and lattices answer from their headers, with one band.
#pragma once

#include <cstdint>
#include <string_view>

#include "raster/information/image_types.h"
#include "raster/library/image_geometry.h"

namespace zor::raster {

/// The Imagine type succeeds without a size.
[[nodiscard]] ImageAnswer<ImageSize> imgReadSize(ImageType type, std::string_view path);
/// Impell, Sun raster, GRASS, SVF and lattice images have one band and ADRG images three, without
/// reading the file; the Imagine type succeeds without a count.
[[nodiscard]] ImageAnswer<std::int32_t> imgReadBands(ImageType type, std::string_view path);
/// The first source of the type that answers: the world file, then the format's header, then the
/// default world of the image's size. A TIFF image's tags always answer; an image of the Imagine
/// type, which has no size, gets the default world of no rows.
[[nodiscard]] ImageAnswer<World> imgReadWorld(ImageType type, std::string_view path);

/// The header readers fail on a header they refuse, having said why, and answer empty when the
/// header places nothing.
///
/// The world of an ERDAS image from its header's map placement. Map type 0 has none; a type of 21
/// or more other than 99 places nothing, after "Unknown Erdas World Coordinate System\n".
[[nodiscard]] ImageAnswer<World> erdasHeaderWorld(std::string_view path);
/// The world of a GRASS layer from its cell header; a header of projection 0 places nothing.
[[nodiscard]] ImageAnswer<World> grassHeaderWorld(std::string_view path);
/// The world of a lattice from its header: its nodes are the cells' centres, the lower left one
/// its origin. A placement beyond finite coordinates is refused.
[[nodiscard]] ImageAnswer<World> latticeHeaderWorld(std::string_view path);
/// The world of a band image from ULXMAP, ULYMAP, XDIM and YDIM of its ".hdr"; nothing without
/// both corners.
[[nodiscard]] ImageAnswer<World> bilHeaderWorld(std::string_view path);

}  // namespace zor::raster
