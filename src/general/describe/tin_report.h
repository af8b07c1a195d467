// What &DESCRIBE and `zorexec describe` tell about a TIN: its node and triangle counts, height
// range, extent and file version. The description is kept for the process, from which the macro
// language answers the TIN$ variables; a TIN that cannot be loaded, or whose path is longer than
// the description holds, leaves it as it was.
//
//   if (RPTTIN(name, Printing::on) != DescribeStatus::ok) ...
//   const auto nodes = RTIINT(1);
#pragma once

#include <string_view>

#include "general/describe/coverage_report.h"

namespace zor::describe {

/// Loads `name` through the loaded-TIN table, keeps its description and, with printing, writes
/// the report, paged.
[[nodiscard]] DescribeStatus RPTTIN(std::string_view name, Printing printing);

}  // namespace zor::describe
