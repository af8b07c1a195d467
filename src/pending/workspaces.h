// Making the template tables of a coverage, which is absent: it says so and fails.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor {

enum class TemplateKind { tic_and_boundary = 4 };

/// Makes template tables of the kind for the coverage `to` from `from`.
[[nodiscard]] Status BLDEXS(TemplateKind kind, std::string_view from, std::string_view to);

}  // namespace zor
