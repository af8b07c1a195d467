// The spatial bin index of a coverage: files that group its features into the nodes of a
// two-way partitioning tree over a 256 by 256 grid, so that a search reads only the features
// whose coarse boxes meet its box.
//
// A bin file is a V file whose code tells the header's precision (below 1: doubles). Its user
// header holds the number of features indexed and the extent (four doubles in words 2 to 9, or
// four reals in words 2 to 5); record 1 holds a pair of words for each tree node (its first item
// record, its number of items); the item records hold pairs (packed box, feature number), the box
// as four bytes: minimum x, minimum y, maximum x, maximum y on the grid, most significant first.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

/// The index kinds: of points, arcs, polygons; of an annotation subclass, of a region subclass.
enum class BinKind { points = 1, arcs = 2, polygons = 3, annotation = 4, regions = 5 };

struct BinSelection {
  Owned<Bitmap> selected;
  std::int32_t count = 0;  ///< features set
  std::int32_t total = 0;  ///< features indexed
};

/// Whether the coverage has an index of the kind.
[[nodiscard]] bool has_bins(std::string_view cover, std::string_view subclass, BinKind kind);

/// The features of the index whose coarse boxes meet `box`. Without a readable index (or its
/// node table) every bit is set, so that the caller tests every feature. A node or item that
/// does not fit the file or the header's total ends the command with FATAL "Cannot read bin
/// record (BINSL2)".
[[nodiscard]] BinSelection BINSL22(std::string_view cover, std::string_view subclass, BinKind kind,
                                   const Box& box);

}  // namespace zor::channels
