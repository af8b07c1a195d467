// The reports of &DESCRIBE for the kinds of dataset other than coverages, which are absent.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor::ksl {

[[nodiscard]] bool GRDEXI(std::string_view name);
[[nodiscard]] bool STKEXI(std::string_view name);

/// Write the report of a dataset, and keep its values for the reserved variables.
Status RPTGRD(std::string_view name);
Status RPTSTK(std::string_view name);

enum class DescribedKind { coverage = 1, tin = 2, grid = 3, image = 6, stack = 7 };

}  // namespace zor::ksl
