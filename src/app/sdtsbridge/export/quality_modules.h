// The data-quality modules, each a list of comments: those of the coverage's table of the module's
// name, then those of the control file, or else a default.
#pragma once

#include <string>
#include <string_view>

#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/status.h"

namespace zor::sdts {

/// The five modules of a transfer, or the two of a master data dictionary as far as it lacks them.
Status exp_dq(ExportJob& job, Catalog catalog);

/// A line of a coverage's log with its date made legible. One that does not begin with
/// YYYYMMDDhhmm and three integers stays as it is.
[[nodiscard]] std::string exp_dq_date(std::string_view line);

}  // namespace zor::sdts
