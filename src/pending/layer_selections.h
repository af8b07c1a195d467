// Selection over map-library layer scans and the layer selection files, which are absent: no
// group is extended and no layer set is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zor {

struct GroupSelection {
  std::int32_t selected = 0;
  std::int32_t total = 0;
};

/// Extends the current selection of a class to whole groups after an operator; none while absent.
[[nodiscard]] std::optional<GroupSelection> GBYSEL(std::string_view name,
                                                   std::int32_t selection_class,
                                                   std::string_view subclass, std::int32_t op);

}  // namespace zor
