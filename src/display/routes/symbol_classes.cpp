/*
 * Turns a numeric attribute of a feature into a whole symbol number. Opening a channel refuses
 * character items; reading a record then either classes its value by the shared breaks or, for a
 * constant, truncates it. The breaks stay in force for later reads until they are set again.
 */
#include "display/routes/symbol_classes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::drawing::routes {
namespace {

/// The class breaks in use, at most 999.
std::vector<float>& clacmn() {
  static std::vector<float> breaks;
  return breaks;
}

constexpr std::size_t most_breaks = 999;

/// `value` truncated toward 0 and held within the 32-bit integers' symmetric range.
[[nodiscard]] std::int32_t clamped(double value) {
  constexpr double top = 2147483647.0;
  // Tested first, because NaN passes through the clamp and its conversion to an integer is
  // undefined.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(std::clamp(value, -top, top));
  return static_cast<std::int32_t>(t);
}

}  // namespace

Result<AttributeChannel, ClassStatus> CLAOPN(std::string_view cover, FeatureClass feature_class,
                                             std::string_view route_system, std::string_view item,
                                             std::string_view lookup,
                                             std::string_view lookup_item) {
  auto opened = GETOPE(cover, feature_class, route_system, item, lookup, lookup_item);
  if (!opened) return ClassStatus::failed;
  // With a lookup table the number comes from there, so its type is the one that must be numeric.
  const bool looked_up = lookup.find_first_not_of(' ') != std::string_view::npos;
  const auto fact = looked_up ? AttributeFact::lookup_type : AttributeFact::type;
  if (GETINF(**opened, fact) == static_cast<int>(ItemType::character)) {
    NONFTL("Item must be numeric");
    return ClassStatus::not_numeric;
  }
  return std::move(*opened);
}

std::int32_t CLAIGT(AttributeHandle channel, std::int32_t record) {
  const auto value = GETVAL(channel, record);
  if (!value) return 0;
  // A constant is a symbol number already and bypasses the classes.
  if (GETINF(channel, AttributeFact::table) != constant_table) return CLAGET(*value);
  return clamped(*value);
}

std::int32_t CLAGET(double value) {
  const std::vector<float>& breaks = clacmn();
  if (breaks.empty()) return clamped(value);
  const auto n = static_cast<std::int32_t>(breaks.size());
  // Expects ascending breaks and never compares the last. With 10, 20, 30 a value of 5 gives 1, 10
  // gives 2, and 25 or 35 gives 3.
  for (std::int32_t i = 1; i < n; ++i)
    if (breaks[static_cast<std::size_t>(i - 1)] > value) return i;
  return n;
}

void set_class_breaks(std::span<const float> breaks) {
  // Breaks beyond the limit are dropped; an empty span switches classing off.
  const std::size_t n = std::min(breaks.size(), most_breaks);
  clacmn().assign(breaks.begin(), breaks.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace zor::drawing::routes
