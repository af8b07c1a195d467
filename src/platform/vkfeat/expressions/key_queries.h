// Logical expressions that an index can answer: one item of the table compared with a constant,
// "OBJECT__ID EQ 17" or "NAME NE 'MILL'". Anything else is left to evaluation record by record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/table.h"

namespace zor {

/// The item, the constant and how they are related: 1 equal, 2 not equal, 5 the item below the
/// constant, 6 above it, as the keyed tables map them.
struct KeyQuery {
  std::string item;
  double number = 0;
  std::string text;
  std::int32_t relation = 1;
};

/// The query of an expression of that form over an item of `table`; nothing for any other.
[[nodiscard]] std::optional<KeyQuery> DABXEX(TableHandle table, std::string_view expression);

}  // namespace zor
