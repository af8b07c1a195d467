/*
 * Holds feature boxes in 16-bit grid coordinates and answers box searches by comparing integers.
 * Stored boxes and queries are coarsened by the same rule, so a feature that merely lies close to
 * the query can be reported, and an exact test is left to the caller. The table itself holds the
 * state of its one search, and BCTBOX replaces it. BCTNXT serves a bitmap walk first if one goes
 * on, and otherwise scans the boxes from the cursor. BCTGBM fills a bitmap of the caller's and
 * leaves that search alone.
 */
#include "display/channels/points/box_table.h"

#include "display/channels/points/cell_grid.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/properties.h"

namespace zor::channels {
namespace {

constexpr double grid_top = 4095;

std::int16_t grid_value(double v, double minimum, double maximum, double scale) {
  if (v < minimum) return 0;
  if (v > maximum) return static_cast<std::int16_t>(grid_top);
  // The two tests above keep the product within the grid, so the cast fits. It truncates: over an
  // extent of 0 to 100 the scale is 40.95, and 50 becomes 2047.
  return static_cast<std::int16_t>((v - minimum) * scale);
}

}  // namespace

BoxTable BCTCRE(std::string_view cover) {
  const auto bounds = BNDGET(cover);
  if (!bounds) WARN("No BND for %1%, Defaulting to -1,-1 1,1", cover);
  return BoxTable(bounds.value_or(Box{-1, -1, 1, 1}));
}

// A side of no length is widened first, because the scales divide by the sides: 100 to 100 becomes
// 95 to 105. BCTCBX compares this widened extent too.
BoxTable::BoxTable(Box extent) : extent_(widened_where_flat(extent)) {
  scale_x_ = grid_top / (extent_.xmax - extent_.xmin);
  scale_y_ = grid_top / (extent_.ymax - extent_.ymin);
}

std::int16_t BoxTable::grid_x(double x) const {
  return grid_value(x, extent_.xmin, extent_.xmax, scale_x_);
}
std::int16_t BoxTable::grid_y(double y) const {
  return grid_value(y, extent_.ymin, extent_.ymax, scale_y_);
}

BoxTable::GridBox BoxTable::grid(const Box& box) const {
  return {grid_x(box.xmin), grid_y(box.ymin), grid_x(box.xmax), grid_y(box.ymax)};
}

bool BoxTable::meets(const GridBox& box, const GridBox& query) {
  // Equal coordinates count as meeting, so boxes that share just an edge or a grid step are kept.
  return box.xmax >= query.xmin && box.ymax >= query.ymin && query.xmax >= box.xmin &&
         query.ymax >= box.ymin;
}

bool BoxTable::whole_grid(const GridBox& box) {
  // A query reaching past the extent on all sides is clamped to exactly these values.
  return box.xmin == 0 && box.ymin == 0 && box.xmax == grid_top && box.ymax == grid_top;
}

/// Runs the scan that the query box starts to its end, gathering its features into the walk's
/// bitmap, which `BCTNXT` then walks.
void BoxTable::gather_scan() {
  if (!walk_) walk_ = BITCRE();
  // On this return both cursors are still 0 from BCTBOX, so BCTNXT falls back to scanning the
  // boxes.
  if (!walk_ || BITCLR(*walk_) != Status::ok) return;
  if (whole_grid(query_)) {
    // The bitmap has just been cleared, so inverting it sets every bit without a look at the
    // boxes.
    static_cast<void>(BITNOT(*walk_));
  } else {
    for (const auto& [box, feature] : boxes_) {
      if (meets(box, query_)) static_cast<void>(BITSET(*walk_, feature, true));
    }
  }
  // Marks the box scan as done, so that after the walk BCTNXT sees just the boxes added since.
  cursor_ = boxes_.size();
  walk_cursor_ = 1;
}

void BCTADD(BoxTable& table, const Box& box, std::int32_t feature) {
  table.boxes_.push_back({table.grid(box), feature});
}

bool BCTCBX(const BoxTable& table, const Box& box) {
  const auto& extent = table.extent_;
  return extent.xmin >= box.xmin && extent.ymin >= box.ymin && extent.xmax <= box.xmax &&
         extent.ymax <= box.ymax;
}

void BCTBOX(BoxTable& table, const Box& box, BoxSearch mode) {
  table.query_ = table.grid(box);
  table.cursor_ = 0;
  table.walk_cursor_ = 0;
  if (mode == BoxSearch::bitmap) table.gather_scan();
}

void BCTSBM(BoxTable& table, Bitmap features) {
  if (!table.walk_) table.walk_ = BITCRE();
  if (!table.walk_ || BITCPY(features, *table.walk_) != Status::ok) return;
  table.walk_cursor_ = 1;
}

void BCTGBM(const BoxTable& table, const Box& box, Bitmap into) {
  static_cast<void>(BITCLR(into));
  const auto query = table.grid(box);
  const bool every = BoxTable::whole_grid(query);
  for (const auto& [entry, feature] : table.boxes_) {
    // Unlike the bitmap search over the whole grid, this sets no feature that has no stored box.
    if (every || BoxTable::meets(entry, query)) static_cast<void>(BITSET(into, feature, true));
  }
}

std::optional<std::int32_t> BCTNXT(BoxTable& table) {
  if (table.walk_cursor_ >= 1) {
    const auto feature = BITNXT(*table.walk_, table.walk_cursor_);
    if (feature >= 1) {
      table.walk_cursor_ = feature + 1;
      return feature;
    }
    table.walk_cursor_ = 0;
    return std::nullopt;
  }
  while (table.cursor_ < table.boxes_.size()) {
    // The cursor moves on before the test, so a rejected box is not tried again and the next call
    // resumes behind a returned one.
    const auto& [box, feature] = table.boxes_[table.cursor_++];
    if (BoxTable::meets(box, table.query_)) return feature;
  }
  return std::nullopt;
}

}  // namespace zor::channels
