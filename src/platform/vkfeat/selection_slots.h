// The slots through which the feature library asks the program about its selections.
#pragma once

#include <cstdint>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/call_slots.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor {

enum class SelectionItem {
  total_count = 1,
  selected_count = 2,
  feature_class = 3,
  set_number = 4,
  messages_on = 5,
  slot_count = 6,
  scan_position = 7,
  last_operator = 8,
  current_slot = 9,
  subclass = 10,  ///< This and the next two are texts.
  key = 11,
  scratch_name = 12,
  current_set_number = 13,
};

inline FeatSlot<2, std::int32_t(SelectionItem)> selection_value_slot;
inline FeatSlot<3, std::int32_t(std::int32_t set_number)> selection_set_slot;
inline FeatSlot<4, Owned<Bitmap>(const TableName&)> table_selection_slot;

}  // namespace zor
