// Tiling schemes of map libraries. A scheme cuts a library's extent by halving cells, the cuts
// alternating between the axes from the longer one; every leaf is a tile, whose data lie in a
// directory named in the tiling index file. The layout of that file is in docs/storage.md.
//
//   if (Tiling_Default("tiles.ts", "tiles", extent, 2) != TilingCode::ok) ...
//   const auto tiling = Tiling_Load("tiles.ts");
//   const auto met = Tiling_OverlapBox(*tiling, box);  // a bitmap of tiles, one tile, or none
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// The codes of the tiling routines.
enum class TilingCode : std::int32_t {
  ok = 0,
  not_created = 1,
  not_opened = 2,  ///< The file, or for `Tiling_Adaptive` the label points.
  not_a_tiling = 3,
  no_bitmap = 4,
  memory = 5,
  no_tile = 6,
  too_long = 7,
  cover_failed = 8,
  no_item = 9,
  points_not_read = 10,
};

/// The highest level of a scheme: 2^22 - 1 nodes.
inline constexpr std::int32_t most_tiling_level = 21;
/// The file code of a tiling index file.
inline constexpr std::int32_t tiling_file_code = 696969;

/// A loaded scheme. It keeps its index file open for the tile locations.
struct Tiling {
  std::string directory;  ///< Of the index file; bare tile locations lie in it.
  Box extent;
  std::int32_t level = 0;
  std::int32_t node_count = 0;
  std::int32_t tile_count = 0;
  Owned<VFile> file;
  /// By tile from 1: its node, ascending, so that a node's tile is found by bisection.
  std::vector<std::int32_t> tile_nodes;
  std::int32_t major_axis = 0;          ///< 0 x, 1 y.
  std::array<std::int32_t, 2> cells{};  ///< Along x and along y.
  /// By axis: k cell sizes added up k times, from the maximum end inwards, k = 0 to cells.
  std::array<std::vector<double>, 2> offsets;
};

/// Writes a regular scheme of `level`: 2^level tiles named "tile_1" upwards. A blank location, an
/// empty extent or a level outside 0 to 21 ends the command.
[[nodiscard]] TilingCode Tiling_Default(std::string_view path, std::string_view location,
                                        const Box& extent, std::int32_t level);

/// Writes a scheme that cuts a cell while it holds two or more of the coverage's label points
/// whose weights (the integer part of `item` in the point attribute table) add up to more than
/// `threshold`, to depth 20 at most.
[[nodiscard]] TilingCode Tiling_Adaptive(std::string_view path, std::string_view location,
                                         std::string_view cover, std::string_view item,
                                         std::int32_t threshold, const Box& extent);

/// Reads a tiling index file. An extent that is not finite or whose maximum lies below its
/// minimum, and a level, node count or node bitmap that does not fit the tile records, refuse it. Nothing on failure, with the reason in `tiling_load_code`.
[[nodiscard]] std::unique_ptr<Tiling> Tiling_Load(std::string_view path);
/// Why the last `Tiling_Load` failed; `ok` after one that did not.
[[nodiscard]] TilingCode tiling_load_code();

/// The tiles that meet a box: a bitmap of them, or the one tile that holds the whole box, or
/// neither when the box misses the extent. Boxes that touch meet.
struct TileOverlap {
  Owned<Bitmap> tiles;
  std::int32_t only_tile = 0;
};
[[nodiscard]] TileOverlap Tiling_OverlapBox(const Tiling& tiling, const Box& box);

/// The box of a tile; tiles on the lower edge of an axis reach the extent's minimum exactly.
[[nodiscard]] std::optional<Box> Tiling_TileBox(const Tiling& tiling, std::int32_t tile);

/// The directory of a tile: a bare name in the index file's directory, a path as stored. `room`
/// is the most characters the caller takes.
struct TileDirectory {
  TilingCode code = TilingCode::ok;
  std::string path;
};
[[nodiscard]] TileDirectory Tiling_TileLocation(const Tiling& tiling, std::int32_t tile,
                                                std::size_t room);

/// Writes the tile outlines as a coverage, which the system cannot clean, so the answer is
/// `cover_failed` and no coverage is left; one that existed before is not touched.
[[nodiscard]] TilingCode Tiling_2Cover(const Tiling& tiling, std::string_view cover);

enum class TilingInformation : std::int32_t { tile_count = 1, level = 2 };
[[nodiscard]] std::int32_t Tiling_Information(const Tiling& tiling, std::int32_t code);

// Numbered tilings, 0 to 99, as the map libraries hold them. A bad handle ends the command.

inline constexpr std::int32_t tiling_slots = 100;

struct TilingLoad {
  std::int32_t status = 0;  ///< 0, -1 not opened, -2 no tiling, -3 no bitmap, -4 no slot, -9999.
  std::int32_t handle = -1;
};
[[nodiscard]] TilingLoad TILING_LOAD_F(std::string_view path);
[[nodiscard]] const Tiling& FHANDLE2TILING(std::int32_t handle);
[[nodiscard]] TileOverlap TILING_OVERLAPBOX_F(std::int32_t handle, const Box& box);
/// 0, -1 no such tile, -2 longer than 255 characters; a blank path on failure.
[[nodiscard]] TileDirectory TILING_TILELOCATION_F(std::int32_t handle, std::int32_t tile);
[[nodiscard]] std::optional<Box> TILING_TILEBOX_F(std::int32_t handle, std::int32_t tile);
[[nodiscard]] Box TILING_EXTENT_F(std::int32_t handle);
[[nodiscard]] std::int32_t TILING_INFORMATION_F(std::int32_t handle, std::int32_t code);
void TILING_FREE_F(std::int32_t handle);

// One current tiling. Without one every routine but `tiling_info` (0) and `tiling_free` ends the
// command.

/// 0, -1 not opened, -2 no tiling, -3 no bitmap, -9999 otherwise.
[[nodiscard]] std::int32_t tiling_load(std::string_view path);
[[nodiscard]] TileOverlap tiling_overlap_box(const Box& box);
struct TileLocation {
  std::int32_t status = 0;  ///< 0, -1 no such tile, -2 longer than `room`, -9999 otherwise.
  std::string directory;
};
[[nodiscard]] TileLocation tiling_tile_location(std::int32_t tile, std::size_t room = 255);
[[nodiscard]] std::optional<Box> tiling_tile_box(std::int32_t tile);
/// -1, as `Tiling_2Cover`.
[[nodiscard]] std::int32_t tiling_2_cover(std::string_view cover);
[[nodiscard]] Box tiling_extent();
/// Code 0: 1 when a tiling is current.
[[nodiscard]] std::int32_t tiling_info(std::int32_t code);
void tiling_free();

}  // namespace zor
