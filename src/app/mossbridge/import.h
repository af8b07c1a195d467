// A MOSS file to a new coverage. Nothing is snapped or joined, and no topology is built.
#pragma once

#include <string_view>

#include "app/mossbridge/format.h"

namespace zor::moss {

/// Reports its own failures, after which there is no coverage. Any number for `features` other than
/// polygons and lines reads points.
Status moszor(std::string_view file, std::string_view cover, Features features);

}  // namespace zor::moss
