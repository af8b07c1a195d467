// The files of a tiled map library, written for the library benches as users' libraries lie on
// disk: the definition of managed database BENCH, a library's INDEX coverage and its "layers"
// table. The tiles and their coverages are each bench's own.
//
//   define_database(root);                       // BENCH at root/managed, ZORHOME root/home
//   make_index_coverage(location, extent, 4);    // location = root/managed/grid
//   make_points_layer(location);
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/vkfeat/features/geometry.h"

namespace zor::bench {

/// Writes root/home/quillary/bench, which places database BENCH at root/managed, and the empty
/// catalogue of other libraries in root/home/tables. Throws when a file cannot be written.
void define_database(const std::filesystem::path& root);

/// The library's INDEX coverage over `extent`: the outside record first, then one record a tile,
/// whose INDEX-ID is the tile's number. Throws when a step fails.
void make_index_coverage(const std::filesystem::path& location, const Box& extent,
                         std::int32_t tiles);

/// The library's "layers" table, holding the one layer POINTS on the coverage points.
void make_points_layer(const std::filesystem::path& location);

}  // namespace zor::bench
