// The printed description of a coverage: feature classes, secondary features, tolerances,
// boundary and status, paged on the terminal, 79 characters wide.
#pragma once

#include "general/describe/coverage_gathering.h"

namespace zor::describe {

/// False when the user stopped the listing, after which nothing more was written.
[[nodiscard]] bool print_description(const GatheredCoverage& cover);

}  // namespace zor::describe
