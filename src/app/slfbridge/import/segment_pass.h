// Segments become arcs, or labels of the point coverage when they have one point.
#pragma once

#include <optional>
#include <span>

#include "app/slfbridge/format/id_map.h"
#include "app/slfbridge/import/covers.h"
#include "app/slfbridge/import/header.h"
#include "app/slfbridge/import/runs.h"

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
  Runs<Point> points_;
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
