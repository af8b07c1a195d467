// The state that the coordinate-geometry utilities share, private to their family.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::drawing::cogo {

/// The COGO items of the arc attribute table, in the order of their names.
enum class CogoItem : std::size_t {
  angle,
  distance,
  radius,
  delta,
  tangent,
  arc_length,
  side,
  radius2,
  tangent2
};
inline constexpr std::array<std::string_view, 9> cogo_item_names{
    "ANGLE", "DISTANCE", "RADIUS", "DELTA", "TANGENT", "ARCLENGTH", "SIDE", "RADIUS2", "TANGENT2"};

struct FoundItem {
  bool exists = false;
  ItemDescriptor item{};
};

/// One place of the point ring.
struct RingPoint {
  Point at{};
  std::array<std::int32_t, 3> values{};
};

inline constexpr std::size_t ring_size = 300;
/// 1024 words of an attribute record.
inline constexpr std::size_t work_record_size = 4096;

struct CogoState {
  std::array<FoundItem, 9> items{};
  std::string items_cover;  ///< the edit coverage for which they were found
  double direction_offset = 0;
  double distance_factor = 1;
  int distance_decimals = 2;
  std::array<double, 2> tolerances{0.0001, 0.01};
  Arc buffer;
  std::string work_record = std::string(work_record_size, ' ');
  std::int32_t angle_class = 0;
  bool search_flag = false;
  Point chosen{};  ///< the point given with FROM or TO, or picked
  std::array<RingPoint, ring_size> ring{};
  std::size_t ring_read = 1;
  std::size_t ring_count = 0;

  [[nodiscard]] const FoundItem& operator[](CogoItem item) const {
    return items.at(static_cast<std::size_t>(item));
  }
  [[nodiscard]] bool has(CogoItem item) const { return (*this)[item].exists; }
  [[nodiscard]] bool line_attributes() const {
    return has(CogoItem::angle) && has(CogoItem::distance);
  }
  [[nodiscard]] bool curve_attributes() const {
    return has(CogoItem::radius) && has(CogoItem::arc_length) && has(CogoItem::side);
  }
  [[nodiscard]] bool second_radius() const { return has(CogoItem::radius2); }
};

[[nodiscard]] CogoState& cogo_state();

}  // namespace zor::drawing::cogo
