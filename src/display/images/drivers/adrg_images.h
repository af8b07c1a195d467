// ADRG images for display and plot: a grid of tiles of 128 x 128 cells, each tile three planes
// (red, green, blue) of 128 x 128 bytes, placed by a tile index that gives each tile position the
// number of its stored tile (0: no tile, shown as zeros). Window display reads rectangles of tiles
// straight from the file; plot reads rows through a cache of 64 rows of all three planes.
//
//   install_adrg_images();   // once, by the display's start-up
//   imgOpen(record, "ABCDEF01.IMG", 13, 1, kind_display);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/images/record/image_record.h"

namespace zor::images {

inline constexpr std::int32_t adrg_image_type = 13;
inline constexpr std::int32_t adrg_tile_cells = 128;

/// One band (1 to 3), or bands 1 to 3 as red, green and blue; 1, or -1 after at most one message.
[[nodiscard]] int imgOpenAdrg(ImageRecord& record, std::string_view path, std::int32_t band,
                              std::int32_t kind);
[[nodiscard]] int imgOpenAdrgRgb(ImageRecord& record, std::string_view path, std::int32_t redBand,
                                 std::int32_t greenBand, std::int32_t blueBand, std::int32_t kind);
/// Closes the data file and frees the tile index and the cache; 0.
int imgCloseAdrg(ImageRecord& record);
/// Reads the tile index (or numbers the tiles in order without one) and positions the data file
/// at the first tile; 1 or -1.
[[nodiscard]] int imgAdrgOpenData(ImageRecord& record, std::string_view path, bool tileIndex);

/// Row k, column m of the rectangle lands at row k, column m of each of the three planes (rows of
/// `stride` bytes); 1, or -1 outside the image or when a tile cannot be read.
using AdrgPlanes = std::array<std::span<std::uint8_t>, 3>;
[[nodiscard]] int imgAdrgReadRect(ImageRecord& record, std::int32_t column, std::int32_t row,
                                  std::int32_t columns, std::int32_t rows, const AdrgPlanes& planes,
                                  std::int32_t stride);

/// The row readers of the one-band and three-band opens: the row number or 0, or -1.
[[nodiscard]] int imgAdrgReadRow(ImageRecord& record, std::int32_t row);
[[nodiscard]] int imgAdrgReadRowRgb(ImageRecord& record, std::int32_t row);

/// The source rectangle of a block, relative to the window, as the grid state's sample block of
/// the band (one band) or as its three band sample blocks; 1 or -1.
[[nodiscard]] int imgReadAdrgBlock(ImageRecord& record, std::int32_t column, std::int32_t row,
                                   std::int32_t columns, std::int32_t rows);
[[nodiscard]] int imgReadAdrgBlockRgb(ImageRecord& record, std::int32_t column, std::int32_t row,
                                      std::int32_t columns, std::int32_t rows);

/// The driver of type 13.
void install_adrg_images();

}  // namespace zor::images
