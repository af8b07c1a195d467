// The box table of a channel: the box of every feature, coarsened to a 4096 by 4096 grid over the
// coverage's extent, so that a search rejects most features with four small comparisons before
// any feature record is read.
//
//   auto boxes = BoxTable::over_coverage(cover);
//   boxes.add(BOXFD2(arc.points), number);
//   boxes.start(search_box);
//   while (const auto feature = boxes.next()) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

class BoxTable {
 public:
  /// Over the coverage's bounds; without them WARN "No BND for %1%, Defaulting to -1,-1 1,1".
  [[nodiscard]] static BoxTable over_coverage(std::string_view cover);
  explicit BoxTable(Box extent);
  BoxTable() : BoxTable(Box{-1, -1, 1, 1}) {}

  void add(const Box& box, std::int32_t feature);
  void reserve(std::size_t boxes) { boxes_.reserve(boxes); }

  /// Whether the table's extent lies inside `box`.
  [[nodiscard]] bool covered_by(const Box& box) const;

  /// Starts a walk over the features whose grid boxes meet `box`, in the order they were added.
  void start(const Box& box);
  /// Makes `next` walk the features set in (a copy of) `features` instead, in number order, until
  /// its end or the next `start`.
  void walk(Bitmap features);
  /// The next feature of the walk; none at its end. Boxes added after the end are picked up by
  /// the next call.
  [[nodiscard]] std::optional<std::int32_t> next();

  /// Clears `into` and sets in it the feature of every box that meets `box`; of every box when
  /// `box` covers the whole grid.
  void select_meeting(const Box& box, Bitmap into) const;

 private:
  struct GridBox {
    std::int16_t xmin, ymin, xmax, ymax;
  };
  struct Entry {
    GridBox box;
    std::int32_t feature;
  };

  [[nodiscard]] std::int16_t grid_x(double x) const;
  [[nodiscard]] std::int16_t grid_y(double y) const;
  [[nodiscard]] GridBox grid(const Box& box) const;
  [[nodiscard]] static bool meets(const GridBox& box, const GridBox& query);

  Box extent_;
  double scale_x_ = 1;
  double scale_y_ = 1;
  std::vector<Entry> boxes_;
  GridBox query_{0, 0, 0, 0};
  std::size_t cursor_ = 0;
  Owned<Bitmap> walk_;            ///< what `walk` was given
  std::int32_t walk_cursor_ = 0;  ///< the next feature to try; 0 while no walk goes on
};

}  // namespace zor::channels
