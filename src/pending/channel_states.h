// The coverage's file of channel states, in which every channel records its work files so that a
// later run can take them up. It is absent: nothing is recorded, and the callers, which report no
// failure of it, go on.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/status.h"

namespace zor {

/// Records the state of a table channel: its table, its extra table (blank while none) and counts.
Status OOPICT(std::string_view table, std::string_view extra_table, std::int32_t initial_count,
              std::int32_t active_count, std::int32_t record_count, std::int32_t record_length);

/// Removes the record of a channel of the class (0: a table channel) on `name`.
Status OOPEND(std::string_view name, std::string_view subclass, std::int32_t class_code);

}  // namespace zor
