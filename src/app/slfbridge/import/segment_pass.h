// Segments become arcs, or labels of the point coverage when they have one point.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/slfbridge/format/id_map.h"
#include "app/slfbridge/import/covers.h"
#include "app/slfbridge/import/header.h"

namespace zor::slf {

/// The points of the segments that became arcs, from which the areas are put together.
class SegmentShapes {
 public:
  /// Of several segments with one id, the first counts.
  void add(Id segment, std::span<const Point> points);
  /// Makes room for the ids of `count` segments.
  void reserve(std::size_t count) { shapes_.reserve(count); }

  /// Valid as long as the shapes are.
  [[nodiscard]] std::optional<std::span<const Point>> find(Id segment) const;

 private:
  /// The points go into blocks of room for this many, or more for a longer segment. A block is
  /// never moved, so neither are the points that the shapes show.
  static constexpr std::size_t block_size = std::size_t{1} << 16;

  std::vector<std::vector<Point>> blocks_;
  IdMap<std::span<const Point>> shapes_;
};

struct SegmentPass {
  SegmentShapes shapes;  ///< kept only if the file has areas
  Box arc_extent;        ///< of the arcs written
};

/// Writes the arcs and the point labels with their attribute tables. Every segment gets nodes of
/// its own; the topology programs match them later.
[[nodiscard]] SegmentPass read_segments(Stream& in, const Header& header, const Covers& covers);

}  // namespace zor::slf
