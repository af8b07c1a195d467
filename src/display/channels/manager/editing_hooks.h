// What the channel classes ask of the editing module and of a table's items. No editing module is
// linked into this system, so the hooks answer as an idle one would.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {

/// The item of the table, or of a related one ("RELATE//ITEM"), as the classes keep it for
/// `DABDEC` and `DABENC`; none when it does not exist.
[[nodiscard]] std::optional<ItemDescriptor> DABITM(TableHandle table, std::string_view item);

/// A first object id for `count` new features of the class; 0: the module has none to give.
[[nodiscard]] inline std::int32_t ZEOBID(std::int32_t /*feature_class*/, std::string_view /*name*/,
                                         std::int32_t /*count*/) {
  return 0;
}

/// Whether an object id read from a feature's record is one that the feature still has to get.
[[nodiscard]] constexpr bool lacks_object_id(double id) { return id == 0 || id == -1; }

/// The first of `count` object ids for features of the class written without one: `ZEOBID`'s
/// answer, which later features count up from, or -1 after INFORM `warning` when it has none.
[[nodiscard]] std::int32_t new_object_ids(std::int32_t feature_class, std::int32_t count,
                                          std::string_view warning);

/// The display option word of a feature class, whose bit 13 asks polygons to be shaded: 0 here.
[[nodiscard]] inline std::int32_t display_option_word(std::int32_t /*feature_class*/,
                                                      std::string_view /*name*/) {
  return 0;
}

/// Whether edited features of the class are drawn in highlight colours: never here.
[[nodiscard]] inline std::int32_t ZEHILT(std::int32_t /*feature_class*/) { return 0; }

/// Whether an editing session is active, drawing what it edits itself: never here.
[[nodiscard]] inline std::int32_t ZEACTV() { return 0; }

}  // namespace zor::channels
