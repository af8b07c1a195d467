#include "display/channels/points/box_table.h"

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

BoxTable::BoxTable(Box extent) : extent_(extent) {
  if (extent_.xmax - extent_.xmin == 0) {
    extent_.xmin -= 1;
    extent_.xmax += 1;
  }
  if (extent_.ymax - extent_.ymin == 0) {
    extent_.ymin -= 1;
    extent_.ymax += 1;
  }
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

void BoxTable::start(const Box& box) {
  query_ = grid(box);
  cursor_ = 0;
}

std::optional<std::int32_t> BoxTable::next() {
  while (cursor_ < boxes_.size()) {
    const auto& [box, feature] = boxes_[cursor_++];
    if (box.xmax >= query_.xmin && box.ymax >= query_.ymin && query_.xmax >= box.xmin &&
        query_.ymax >= box.ymin) {
      return feature;
    }
  }
  return std::nullopt;
}

}  // namespace zor::channels
