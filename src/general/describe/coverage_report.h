// What &DESCRIBE and `zorexec describe` tell about a coverage: its counts, attribute sizes,
// spatial indexes, subclasses, tolerances, boundary, edit masks and topology. One description is
// kept for the process (coverage_description.h), from which the macro language answers the DSC$
// variables.
//
//   if (RPTCOV(name, Printing::on) != DescribeStatus::ok) ...
//   const auto arcs = RPTINT(CoverageCount::arcs);
#pragma once

#include <string_view>

// The getters answer from the description that `RPTCOV` keeps.
#include "general/describe/coverage_description.h"  // IWYU pragma: export

namespace zor::describe {

enum class Printing { off = 0, on = 1 };

enum class DescribeStatus { ok = 0, failed = -1, stopped = 1 };

/// Gathers the description of `name` and keeps it; with printing also writes the report, paged.
/// A coverage that is not there leaves the kept description as it was.
[[nodiscard]] DescribeStatus RPTCOV(std::string_view name, Printing printing);

}  // namespace zor::describe
