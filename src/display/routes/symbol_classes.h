// Symbol classes: the symbol number of a route or section taken from a numeric item of its
// table. A table of class breaks could group the values; none is ever filled, so a value is its
// own symbol number, truncated.
//
//   const auto symbols = CLAOPN(cover, FeatureClass::route, "BUS", "SYMBOL", "", "SYMBOL");
//   if (symbols) symbol = CLAIGT(**symbols, record);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/vkfeat/layout/feature_class.h"
#include "support/result.h"
#include "zorlib/attributes/attribute_channel.h"

namespace zor::drawing::routes {

enum class ClassStatus : std::int32_t { ok = 0, failed = -1, not_numeric = -2 };

/// Opens an attribute channel on `item` of the route system's table of `feature_class`, through
/// `lookup` (blank for none) whose value item is `lookup_item`. `not_numeric`, with "Item must be
/// numeric", for an item whose values are texts.
[[nodiscard]] Result<AttributeChannel, ClassStatus> CLAOPN(
    std::string_view cover, FeatureClass feature_class, std::string_view route_system,
    std::string_view item, std::string_view lookup, std::string_view lookup_item);

/// The symbol number of record `record`; 0 when its value cannot be read.
[[nodiscard]] std::int32_t CLAIGT(AttributeHandle channel, std::int32_t record);

/// The class of `value`: with no breaks, the value truncated and held to -2147483647 ..
/// 2147483647.
[[nodiscard]] std::int32_t CLAGET(double value);

/// Sets the class breaks; the layer drawing has none.
void set_class_breaks(std::span<const float> breaks);

inline void CLACLS(AttributeHandle channel) { GETCLS(channel); }

}  // namespace zor::drawing::routes
