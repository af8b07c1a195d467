// Selection by keys: the features of a class, or records of a table, whose item value occurs
// among the key item's values in the chosen records of a key table. Keyed by the class's
// internal-ID item, the key values are the feature numbers themselves.
//
//   const auto chosen = SELKEY("pts", 1, "", "PTS-ID", KeyOperator::add, *keys, "ID", *all);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/selections/selection_state.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::drawing::selections {

enum class KeyOperator : std::int32_t {
  add = 1,
  reselect = 2,
  unselect = 4,
  unselect_unchosen = 5,  ///< Unselect by the key records that are not chosen.
};

enum class KeyStatus : std::int32_t {
  ok = 0,
  no_attribute_table = -1,
  no_table = -2,
  no_item = -3,        ///< Not in the class's attribute table.
  no_table_item = -4,  ///< Not in the table, or the key item not in the key table.
  no_set = -5,
  failed = -6,
};

struct KeyOutcome {
  KeyStatus status = KeyStatus::ok;
  SelectionCounts counts;
};

/// Changes the current set of the class by the keys and records it; an operator that cannot
/// change the set returns at once.
[[nodiscard]] KeyOutcome SELKEY(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass, std::string_view item, KeyOperator op,
                                TableHandle keys, std::string_view key_item, Bitmap chosen);

enum class InternalIdStatus : std::int32_t { ok = 0, wrong_type = -1, out_of_range = -2 };

/// Combines the current bitmap with the feature numbers that the chosen key records hold, each
/// 1 to `total`; a number outside changes nothing.
[[nodiscard]] InternalIdStatus SELIID(TableHandle keys, const ItemDescriptor& key_item,
                                      std::int32_t total, KeyOperator op, Bitmap chosen);

}  // namespace zor::drawing::selections
