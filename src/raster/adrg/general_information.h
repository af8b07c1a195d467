// ADRG images: sets of ISO 8211 files, the image itself (".IMG", ".OVR" for an overview, ".CPH",
// or ".L" and two characters for a legend) and beside it its general-information file ("01.GEN"),
// transmittal header ("TRANSH01.THF") or source graphics file (".SOU"). From these come the
// image's tile counts, whether it has a tile index map, the map itself, and its placement in the
// equal arc-second raster chart system: arc seconds, or metres from the pole in the polar zones.
//
//   const auto general = adrgReadGeneral("ABCDEF01.IMG");
//   if (!general) return Status::failed;      // said why: "Can not open .GEN file"
//
// Every record is positioned by its leader's length, and every field is read inside its record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "raster/library/image_geometry.h"

namespace zor::raster {

enum class AdrgKind : int { cph = 1, img = 2, ovr = 3, legend = 4 };

/// The kind by the end of the name, in either case; anything else says "Unable to identify image
/// file NAME".
[[nodiscard]] std::optional<AdrgKind> adrgFileKind(std::string_view path);

/// The corners and tiles of an image; corners -999999 for a ".CPH" or legend file.
struct AdrgGeneral {
  double upper_left_x = 0;
  double upper_left_y = 0;
  double lower_right_x = 0;
  double lower_right_y = 0;
  std::int32_t tile_columns = 0;
  std::int32_t tile_rows = 0;
  bool tile_index = false;
};

/// From the companion file of the image's kind. Fails, saying why, when it is missing, when no
/// record names the image, when a record is cut short, or when a pixel count per turn is 0.
[[nodiscard]] std::optional<AdrgGeneral> adrgReadGeneral(std::string_view path);

/// The tile number of each of rows x columns tiles, row by row. A ".CPH" file has none ("No TIM
/// for .CPH file"); an image without a matching record has an empty map.
[[nodiscard]] std::optional<std::vector<std::uint16_t>> adrgReadLayout(std::string_view path,
                                                                       std::int32_t rows,
                                                                       std::int32_t columns);

struct AdrgZone {
  double latitude = 0;  ///< radians
  bool non_polar = true;
};
/// The reference latitude of the zone of the image read last.
[[nodiscard]] AdrgZone adrgZoneLatitude();

/// The world of an image from its corners and tiles: the width across 180 degrees stays
/// positive. Nothing for an image of fewer than two pixels across or down, or corners that place
/// it nowhere (not finite, or the same).
[[nodiscard]] std::optional<World> adrg_world(const AdrgGeneral& general);

}  // namespace zor::raster
