/*
 * Loads tiling index files and answers questions about them: which tiles a box meets, where a tile
 * lies, which location it names, and how the scheme looks as a coverage. Loading checks that the
 * tile nodes cut the extent into an exact partition, then derives a grid of the finest cells, and
 * the later calls rely on both without checking again. A node number encodes the cuts that lead to
 * its cell, while a tile number is the rank of its node among the tile nodes. The index file stays
 * with the loaded tiling, because tile locations are read from it on demand.
 */
#include "zorlib/libraries/tilings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <span>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "support/bytes.h"
#include "support/text.h"
#include "zorlib/display/placeholders.h"
#include "zorlib/libraries/tiling_file.h"

namespace zor {
namespace {

// Shared by all loads, so it tells only about the latest one.
TilingCode last_load = TilingCode::ok;

constexpr std::int32_t first_tile_record = 3;

/// The depth of a node: the position of its highest bit.
std::int32_t depth_of(std::int32_t node) {
  // Node 1 gives 0 and node 6, binary 110, gives 2. The node must be positive.
  return static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(node))) - 1;
}

/// Extent maximum less `count` cell sizes along `axis`, the sizes added up one by one.
double from_maximum(const Tiling& tiling, std::int32_t axis, std::int32_t count) {
  const double maximum = axis == 0 ? tiling.extent.xmax : tiling.extent.ymax;
  return maximum -
         tiling.offsets.at(static_cast<std::size_t>(axis))[static_cast<std::size_t>(count)];
}

// Needs the extent and level in place. Cuts alternate from the major axis, so an odd level gives
// that axis one more: level 3 makes 4 cells along the major axis and 2 along the minor.
void derive_cells(Tiling& tiling) {
  const double width = tiling.extent.xmax - tiling.extent.xmin;
  const double height = tiling.extent.ymax - tiling.extent.ymin;
  tiling.major_axis = height > width ? 1 : 0;
  const auto major = static_cast<std::size_t>(tiling.major_axis);
  tiling.cells.at(major) = std::int32_t{1} << ((tiling.level + 1) / 2);
  tiling.cells.at(1 - major) = std::int32_t{1} << (tiling.level / 2);
  for (std::size_t axis = 0; axis < 2; ++axis) {
    const double length = axis == 0 ? width : height;
    const double size = length / tiling.cells.at(axis);
    auto& offsets = tiling.offsets.at(axis);
    // One entry more than there are cells, so that both ends of the range have an offset; the
    // first stays 0 and gives the maximum exactly.
    offsets.assign(static_cast<std::size_t>(tiling.cells.at(axis)) + 1, 0.0);
    // Both the search and the tile boxes take their edges from these sums. Computing an edge as k
    // times the size elsewhere could round differently and part neighbours that should touch.
    for (std::size_t k = 1; k < offsets.size(); ++k)
      offsets[k] = offsets[k - 1] + size;
  }
}

/// The level, node count and bitmap must describe the tile records exactly, so that no node or
/// tile number from the file indexes past what was made for it; the extent must be finite and no
/// maximum below its minimum, as the writers make it, or no tile would have a box.
bool header_fits(const TilingHeader& header) {
  const Box& extent = header.extent;
  if (!std::isfinite(extent.xmin) || !std::isfinite(extent.ymin) || !std::isfinite(extent.xmax) ||
      !std::isfinite(extent.ymax) || extent.xmax < extent.xmin || extent.ymax < extent.ymin) {
    return false;
  }
  const std::int32_t level = header.level;
  const std::int32_t node_count = header.node_count;
  // Must come before the shift below, which is only defined for a level in range. Level 3 allows
  // 15 nodes.
  if (level < 0 || level > most_tiling_level) return false;
  const std::int32_t most_nodes = (std::int32_t{1} << (level + 1)) - 1;
  return node_count >= 1 && node_count <= most_nodes;
}

/// The tile of a node, 0 for a node that is no tile.
std::int32_t tile_of(const Tiling& tiling, std::int32_t node) {
  // Entry 0 is a filler and is skipped. The rest must be in ascending order for the binary search:
  // with tile nodes 2, 6 and 7, node 6 is tile 2 and node 3 gives 0.
  const auto nodes = std::span(tiling.tile_nodes).subspan(1);
  const auto found = std::ranges::lower_bound(nodes, node);
  return found != nodes.end() && *found == node
             ? static_cast<std::int32_t>(found - nodes.begin()) + 1
             : 0;
}

/// Whether the tiles below `node` cut its cell into a partition: every branch ends in a tile
/// within the node count, and none goes on below a tile. Counts the tiles it reaches.
bool covers(const Tiling& tiling, std::int32_t node, std::int32_t& reached) {
  // Ends the recursion, as the numbers at least double at each step; the start must be 1 or more.
  if (node > tiling.node_count) return false;
  if (tile_of(tiling, node) != 0) {
    ++reached;
    return true;
  }
  return covers(tiling, 2 * node, reached) && covers(tiling, 2 * node + 1, reached);
}

TilingCode read_nodes(Tiling& tiling) {
  const auto bits = BITCRE();
  if (!bits) return TilingCode::memory;
  if (BITRDR(*tiling.file, 1, *bits) != RecordStatus::ok) return TilingCode::no_bitmap;
  const std::int32_t records = VNREC(*tiling.file);
  // The bitmap and the empty record are not tiles.
  tiling.tile_count = records - 2;
  // The set bits up to the node count must match the tile records in number, and no bit may be set
  // beyond it.
  if (tiling.tile_count < 1 || BITCNT(*bits, tiling.node_count) != tiling.tile_count ||
      BITNXT(*bits, tiling.node_count + 1) != 0) {
    return TilingCode::not_a_tiling;
  }
  // The filler makes tile numbers, which start at 1, usable as indexes.
  tiling.tile_nodes.assign(1, 0);
  tiling.tile_nodes.reserve(static_cast<std::size_t>(tiling.tile_count) + 1);
  // Visits the bits from low to high, which gives the ascending order `tile_of` needs.
  for (auto node = BITNXT(*bits, 1); node != 0; node = BITNXT(*bits, node + 1))
    tiling.tile_nodes.push_back(node);
  // Every point of the extent lies in one tile: tiles that overlap or leave a hole would send a
  // box to the wrong tiles, or to none.
  std::int32_t reached = 0;
  // The count catches nodes that the walk never reaches. With bits 1 and 2 set, the walk stops at
  // node 1 with one tile reached, and the second shows that tiles overlap.
  if (!covers(tiling, 1, reached) || reached != tiling.tile_count) return TilingCode::not_a_tiling;
  return TilingCode::ok;
}

// Each step rests on the one before: the header is checked before its node count is used on the
// bitmap, and the cells are derived last from a level known to be in range.
TilingCode load_into(Tiling& tiling, std::string_view path) {
  tiling.file = VOPEN(path, FileAccess::read);
  if (!tiling.file) return TilingCode::not_opened;
  const auto header = VHEADR(*tiling.file);
  if (file_code(*tiling.file) != tiling_file_code || !header) return TilingCode::not_a_tiling;
  const TilingHeader values = unpack_tiling_header(*header);
  if (!header_fits(values)) return TilingCode::not_a_tiling;
  tiling.extent = values.extent;
  tiling.level = values.level;
  tiling.node_count = values.node_count;
  if (const auto code = read_nodes(tiling); code != TilingCode::ok) return code;
  tiling.directory = EDIR(path);
  derive_cells(tiling);
  return TilingCode::ok;
}

// Cell edges counted from the minimum end, x first and then y, whichever axis is the major one.
struct CellRange {
  std::array<std::int32_t, 2> low;
  std::array<std::int32_t, 2> high;
};

Box box_of(const Tiling& tiling, const CellRange& range) {
  const auto edge = [&](std::int32_t axis, std::int32_t cell) {
    // Edges count up from the minimum while offsets count down from the maximum, hence the
    // subtraction. With 4 cells, edge 4 uses offset 0 and is exactly the maximum.
    return from_maximum(tiling, axis, tiling.cells.at(static_cast<std::size_t>(axis)) - cell);
  };
  return {edge(0, range.low[0]), edge(1, range.low[1]), edge(0, range.high[0]),
          edge(1, range.high[1])};
}

/// The search below node 1. Answers true when the box lies within one tile, which is then
/// `overlap.only_tile`.
class OverlapSearch {
 public:
  // Both arguments are held by reference and must outlive the search.
  OverlapSearch(const Tiling& tiling, const Box& box) : tiling_(tiling), box_(box) {}

  bool visit(std::int32_t node, const CellRange& range, std::int32_t axis, TileOverlap& overlap) {
    const BoxRelation relation = BOXCMP(box_of(tiling_, range), box_);
    // Nothing below a cell that is apart from the box can meet it, so the whole branch is skipped.
    if (relation == BoxRelation::apart) return false;
    if (const std::int32_t tile = tile_of(tiling_, node); tile != 0) {
      if (relation == BoxRelation::within) {
        overlap.only_tile = tile;
        return true;
      }
      // The bitmap is made at the first hit, so a search that meets no tile leaves it empty.
      if (!overlap.tiles) overlap.tiles = BITCRE();
      static_cast<void>(BITSET(*overlap.tiles, tile, true));
      return false;
    }
    const auto index = static_cast<std::size_t>(axis);
    // A range of 0 to 4 is halved at 2. The even child gets 2 to 4 and the odd one 0 to 2,
    // matching the numbering of the writers.
    const std::int32_t middle = (range.low.at(index) + range.high.at(index)) / 2;
    CellRange upper = range;
    CellRange lower = range;
    upper.low.at(index) = middle;
    lower.high.at(index) = middle;
    const std::int32_t next_axis = 1 - axis;
    // A true answer ends the search at once, since a box within one tile needs no further look.
    if (2 * node <= tiling_.node_count && visit(2 * node, upper, next_axis, overlap)) return true;
    return 2 * node + 1 <= tiling_.node_count && visit(2 * node + 1, lower, next_axis, overlap);
  }

 private:
  const Tiling& tiling_;
  const Box& box_;
};

Owned<Bitmap> every_tile(const Tiling& tiling) {
  auto bits = BITCRE();
  for (std::int32_t tile = 1; tile <= tiling.tile_count; ++tile)
    static_cast<void>(BITSET(*bits, tile, true));
  return bits;
}

/// The major and minor cut indexes of a node: its path bits, alternately.
std::array<std::int32_t, 2> cut_indexes(std::int32_t node, std::int32_t depth) {
  // The bits below the leading one are read from the top, the first for the major axis. Node 13,
  // binary 1101, has the path 1, 0, 1: the major index is 3 and the minor 0. A 0 bit stands for
  // the upper half, so indexes count from the maximum.
  std::array<std::int32_t, 2> index{};
  for (std::int32_t position = depth - 1; position >= 0; --position) {
    const auto which = static_cast<std::size_t>((depth - 1 - position) % 2);
    index.at(which) = index.at(which) * 2 + ((node >> position) & 1);
  }
  return index;
}

bool outline_written(const Tiling& tiling, std::string_view cover) {
  auto arcs = ARCCRE(cover);
  auto labels = LABCRE(cover);
  if (!arcs || !labels) return false;
  for (std::int32_t tile = 1; tile <= tiling.tile_count; ++tile) {
    const auto box = Tiling_TileBox(tiling, tile);
    if (!box) break;
    Arc arc;
    // A closed ring, with the first corner repeated at the end. An edge between two tiles is
    // written once for each of them.
    arc.points = {{box->xmin, box->ymin},
                  {box->xmin, box->ymax},
                  {box->xmax, box->ymax},
                  {box->xmax, box->ymin},
                  {box->xmin, box->ymin}};
    const Point centre{(box->xmin + box->xmax) / 2, (box->ymin + box->ymax) / 2};
    // The label carries the tile number, which ties the outline back to its tile.
    if (!ARCWT(*arcs, arc) || !LABWT(*labels, Label::at(tile, 0, centre))) return false;
  }
  return arcs.close() == Status::ok && labels.close() == Status::ok;
}

}  // namespace

std::unique_ptr<Tiling> Tiling_Load(std::string_view path) {
  auto tiling = std::make_unique<Tiling>();
  try {
    last_load = load_into(*tiling, path);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a code like the other failures, and the partly filled tiling
    // is dropped.
    last_load = TilingCode::memory;
  }
  if (last_load != TilingCode::ok) return nullptr;
  return tiling;
}

TilingCode tiling_load_code() { return last_load; }

TileOverlap Tiling_OverlapBox(const Tiling& tiling, const Box& box) {
  TileOverlap overlap;
  switch (BOXCMP(box, tiling.extent)) {
    case BoxRelation::apart: return overlap;
    case BoxRelation::within:
      // The extent lies within the box here, so every tile is met. Only when the scheme is a
      // single tile and the box equals it does the answer become that one tile.
      if (tiling.level == 0 && box.xmin == tiling.extent.xmin && box.ymin == tiling.extent.ymin &&
          box.xmax == tiling.extent.xmax && box.ymax == tiling.extent.ymax) {
        overlap.only_tile = 1;
      } else {
        overlap.tiles = every_tile(tiling);
      }
      return overlap;
    case BoxRelation::overlapping: break;
  }
  const CellRange all{{0, 0}, tiling.cells};
  // Tiles visited before the containing one may have been marked already. They are dropped, so an
  // answer holds either the only tile or a set.
  if (OverlapSearch(tiling, box).visit(1, all, tiling.major_axis, overlap)) overlap.tiles = {};
  return overlap;
}

std::optional<Box> Tiling_TileBox(const Tiling& tiling, std::int32_t tile) {
  if (tile < 1 || tile > tiling.tile_count) return std::nullopt;
  const std::int32_t node = tiling.tile_nodes[static_cast<std::size_t>(tile)];
  const std::int32_t depth = depth_of(node);
  const auto [major_index, minor_index] = cut_indexes(node, depth);
  const std::int32_t major = tiling.major_axis;
  const std::int32_t minor = 1 - major;
  const std::int32_t major_tiles = std::int32_t{1} << ((depth + 1) / 2);
  const std::int32_t minor_tiles = std::int32_t{1} << (depth / 2);
  // The number of finest cells this tile spans. A tile at depth 1 of a level 3 scheme has 2 tiles
  // across the major axis with 4 cells, so it spans 2.
  const std::int32_t major_step = tiling.cells.at(static_cast<std::size_t>(major)) / major_tiles;
  const std::int32_t minor_step = tiling.cells.at(static_cast<std::size_t>(minor)) / minor_tiles;
  std::array<double, 2> low{};
  std::array<double, 2> high{};
  const auto set = [&](std::int32_t axis, std::int32_t step, std::int32_t index, std::int32_t of) {
    const auto at = static_cast<std::size_t>(axis);
    high.at(at) = from_maximum(tiling, axis, step * index);
    // The last tile along an axis takes the extent's own minimum, because the summed sizes may
    // miss it by rounding. With 4 tiles, that is index 3.
    low.at(at) = index + 1 == of ? (axis == 0 ? tiling.extent.xmin : tiling.extent.ymin)
                                 : from_maximum(tiling, axis, step * (index + 1));
  };
  set(major, major_step, major_index, major_tiles);
  set(minor, minor_step, minor_index, minor_tiles);
  return Box{low[0], low[1], high[0], high[1]};
}

TileDirectory Tiling_TileLocation(const Tiling& tiling, std::int32_t tile, std::size_t room) {
  std::string record;
  if (tile < 1 || tile > tiling.tile_count ||
      VREADR(*tiling.file, tile + first_tile_record - 1, record) != RecordStatus::ok) {
    return {TilingCode::no_tile, {}};
  }
  // A control byte is in no name: the record is damaged, and its path would be cut there.
  if (std::ranges::any_of(record, is_control)) return {TilingCode::no_tile, {}};
  // The room is compared with the record including its padding, so "tile_1" needs 8 characters.
  if (room < record.size()) return {TilingCode::too_long, {}};
  const std::string location = UNIX2WIN(trim_right(record));
  // A location with a directory part is returned as it stands; a bare name is taken to lie beside
  // the index file.
  if (EFILE(location) != location) return {TilingCode::ok, location};
  return {TilingCode::ok, ESUB(tiling.directory, location)};
}

TilingCode Tiling_2Cover(const Tiling& tiling, std::string_view cover) {
  // The guard removes the coverage unless it is committed, and a coverage that exists already is
  // refused by the creation, so nothing that was there before is deleted.
  auto made = create_coverage(cover);
  // The outline has to be written and closed before the cleaning below can work on it.
  if (!made || !outline_written(tiling, cover)) return TilingCode::cover_failed;
  double smallest = tiling.major_axis == 0 ? tiling.extent.xmax - tiling.extent.xmin
                                           : tiling.extent.ymax - tiling.extent.ymin;
  for (std::int32_t tile = 1; tile <= tiling.tile_count; ++tile) {
    const auto box = Tiling_TileBox(tiling, tile);
    // The box is there for every tile from 1 to the tile count, so it is used without a test.
    smallest = std::min({smallest, box->xmax - box->xmin, box->ymax - box->ymin});
  }
  Status cleaned = Status::failed;
  {
    const ScopedMessageMode quiet(MessageMode::off);
    // A quarter of the shortest tile side is passed on: a side of 8 gives 2. Messages are off for
    // this call only.
    cleaned = clean_cover_stub(cover, cover, 0, 0, smallest * 0.25, 1);
  }
  if (cleaned != Status::ok) return TilingCode::cover_failed;
  // Comes last, so that any failure above leaves the guard to remove the coverage.
  made->commit();
  return TilingCode::ok;
}

// Codes other than the two tested here end in a fatal message.
std::int32_t Tiling_Information(const Tiling& tiling, std::int32_t code) {
  if (code == static_cast<std::int32_t>(TilingInformation::tile_count)) return tiling.tile_count;
  if (code == static_cast<std::int32_t>(TilingInformation::level)) return tiling.level;
  MESRTN("Tiling_Information");
  FATAL("Illegal information code %1%.", code);
}

}  // namespace zor
