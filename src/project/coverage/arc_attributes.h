// The arc attribute table of a coverage that is being projected: each new arc gets the row of the
// arc that it came from.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/vkfeat/tables/table.h"
#include "support/result.h"

namespace zor::project {

/// The two open tables.
struct ArcTableCopy {
  Table source;
  Table target;
  ItemDescriptor source_length;
  ItemDescriptor target_length;
  ItemDescriptor target_number;
};

enum class ArcTableStatus { ok = 0, no_source = -1, not_defined = -2 };

/// Gives coverage `to` an empty arc table, in place of any it has, with the items of that of
/// `from`. LENGTH gets the width that the precision of `to` asks for.
[[nodiscard]] Result<ArcTableCopy, ArcTableStatus> AATOPN(std::string_view from,
                                                          std::string_view to);

/// Copies row `source_number` to row `new_number`, which becomes its internal number.
[[nodiscard]] Status AATCPY(ArcTableCopy& tables, std::int32_t source_number,
                            std::int32_t new_number);

/// Fails when not every row has reached the disk.
[[nodiscard]] Status AATCLS(ArcTableCopy& tables);

}  // namespace zor::project
