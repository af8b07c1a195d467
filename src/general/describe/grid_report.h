// What &DESCRIBE and `zorexec describe` tell about a grid and about a stack of grids. Each keeps
// its description for the process (dataset_blocks.h), from which the macro language answers the
// GRD$, LAT$ and STK$ variables; a describe that starts clears its block's set flag, so that after
// a failure the variables read as not set although the old values remain.
//
//   if (RPTGRD("elev", Printing::off) == DescribeStatus::ok) use(RPGDBL(9));
#pragma once

#include <cstdint>
#include <string_view>

#include "general/describe/coverage_report.h"
#include "platform/vkgridio/description/grid_description.h"

namespace zor::describe {

/// Describes the grid and keeps the description; with printing, writes the grid library's report
/// and, for a grid that cannot be described, NONFTL "Unable to describe grid %1%".
[[nodiscard]] DescribeStatus RPTGRD(std::string_view name, Printing printing);

/// Describes the stack and keeps the description; with printing, writes the report and, for a
/// stack that cannot be described, NONFTL "Unable to describe stack %1%" after the grid library's
/// own message.
[[nodiscard]] DescribeStatus RPTSTK(std::string_view name, Printing printing);

/// Writes the report of a stack in lines of 79 columns; false when the paged output refuses one.
/// Only the cell size in x is shown.
[[nodiscard]] bool PRTSTK(std::string_view name, const gridio::StackFacts& stack);

}  // namespace zor::describe
