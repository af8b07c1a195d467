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
  return static_cast<std::int16_t>((v - minimum) * scale);
}

}  // namespace

BoxTable BoxTable::over_coverage(std::string_view cover) {
  const auto bounds = BNDGET(cover);
  if (!bounds) WARN("No BND for %1%, Defaulting to -1,-1 1,1", cover);
  return BoxTable(bounds.value_or(Box{-1, -1, 1, 1}));
}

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

void BoxTable::add(const Box& box, std::int32_t feature) { boxes_.push_back({grid(box), feature}); }

bool BoxTable::covered_by(const Box& box) const {
  return extent_.xmin >= box.xmin && extent_.ymin >= box.ymin && extent_.xmax <= box.xmax &&
         extent_.ymax <= box.ymax;
}

bool BoxTable::meets(const GridBox& box, const GridBox& query) {
  return box.xmax >= query.xmin && box.ymax >= query.ymin && query.xmax >= box.xmin &&
         query.ymax >= box.ymin;
}

void BoxTable::start(const Box& box) {
  query_ = grid(box);
  cursor_ = 0;
  walk_cursor_ = 0;
}

void BoxTable::walk(Bitmap features) {
  if (!walk_) walk_ = BITCRE();
  if (!walk_ || BITCPY(features, *walk_) != Status::ok) return;
  walk_cursor_ = 1;
}

void BoxTable::select_meeting(const Box& box, Bitmap into) const {
  static_cast<void>(BITCLR(into));
  const auto query = grid(box);
  const bool whole_grid =
      query.xmin == 0 && query.ymin == 0 && query.xmax == grid_top && query.ymax == grid_top;
  for (const auto& [entry, feature] : boxes_) {
    if (whole_grid || meets(entry, query)) static_cast<void>(BITSET(into, feature, true));
  }
}

std::optional<std::int32_t> BoxTable::next() {
  if (walk_cursor_ >= 1) {
    const auto feature = BITNXT(*walk_, walk_cursor_);
    if (feature >= 1) {
      walk_cursor_ = feature + 1;
      return feature;
    }
    walk_cursor_ = 0;
    return std::nullopt;
  }
  while (cursor_ < boxes_.size()) {
    const auto& [box, feature] = boxes_[cursor_++];
    if (meets(box, query_)) return feature;
  }
  return std::nullopt;
}

}  // namespace zor::channels
