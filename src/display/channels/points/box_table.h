// The box table of a channel: the box of every feature, coarsened to a 4096 by 4096 grid over the
// coverage's extent, so that a search rejects most features with four small comparisons before
// any feature record is read. The table is held by its channel and lives as long as it does.
//
//   auto boxes = BCTCRE(cover);
//   BCTADD(boxes, BOXFD2(arc.points), number);
//   BCTBOX(boxes, search_box, BoxSearch::scan);
//   while (const auto feature = BCTNXT(boxes)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

/// How `BCTBOX` starts a search: walking the boxes in the order they were added, or first
/// gathering their features into a bitmap that is then walked in number order.
enum class BoxSearch { scan, bitmap };

class BoxTable {
 public:
  explicit BoxTable(Box extent);
  BoxTable() : BoxTable(Box{-1, -1, 1, 1}) {}

  void reserve(std::size_t boxes) { boxes_.reserve(boxes); }

  friend void BCTADD(BoxTable& table, const Box& box, std::int32_t feature);
  friend void BCTBOX(BoxTable& table, const Box& box, BoxSearch mode);
  friend void BCTSBM(BoxTable& table, Bitmap features);
  friend std::optional<std::int32_t> BCTNXT(BoxTable& table);
  friend void BCTGBM(const BoxTable& table, const Box& box, Bitmap into);
  friend bool BCTCBX(const BoxTable& table, const Box& box);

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
  [[nodiscard]] static bool whole_grid(const GridBox& box);
  void gather_scan();

  Box extent_;
  double scale_x_ = 1;
  double scale_y_ = 1;
  std::vector<Entry> boxes_;
  GridBox query_{0, 0, 0, 0};
  std::size_t cursor_ = 0;
  Owned<Bitmap> walk_;            ///< what `BCTSBM` was given or `BCTBOX` gathered
  std::int32_t walk_cursor_ = 0;  ///< the next feature to try; 0 while no walk goes on
};

/// A table over the coverage's bounds; without them WARN "No BND for %1%, Defaulting to -1,-1
/// 1,1".
[[nodiscard]] BoxTable BCTCRE(std::string_view cover);

/// Appends the box of `feature`.
void BCTADD(BoxTable& table, const Box& box, std::int32_t feature);

/// Starts a search for the features whose grid boxes meet `box`. A bitmap search over the whole
/// grid walks every feature number, also those of which no box was stored.
void BCTBOX(BoxTable& table, const Box& box, BoxSearch mode);
/// Makes `BCTNXT` walk the features set in (a copy of) `features`, in number order, until its
/// end or the next `BCTBOX`.
void BCTSBM(BoxTable& table, Bitmap features);
/// The next feature of the search; none at its end. Boxes added after the end of a scan are
/// picked up by the next call.
[[nodiscard]] std::optional<std::int32_t> BCTNXT(BoxTable& table);

/// Clears `into` and sets in it the feature of every box that meets `box`; of every box when
/// `box` covers the whole grid.
void BCTGBM(const BoxTable& table, const Box& box, Bitmap into);

/// Whether the table's extent lies inside `box`.
[[nodiscard]] bool BCTCBX(const BoxTable& table, const Box& box);

}  // namespace zor::channels
