// Finding a &LABEL or a &ROUTINE in the current macro file.
#pragma once

#include <string_view>

#include "ksl/text/directive_names.h"
#include "support/status.h"

namespace zor::ksl {

/// Makes the statement after the label the next one read; `name` is in capitals. The search runs
/// forward and then from the top, and reports every unknown directive it passes. What was left of
/// the current line is dropped, even when the label is not found.
Status KSLLOC(Directive kind, std::string_view name);

}  // namespace zor::ksl
