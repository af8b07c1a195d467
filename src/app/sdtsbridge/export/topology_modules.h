// The chains and the polygons between them. Record n of each module is feature n of the coverage.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/export/node_module.h"
#include "support/status.h"

namespace zor::sdts {

/// The complete chains, LE01, and their attributes, APLE.
Status exp_le01(ExportJob& job, const NodeNumbers& nodes);

/// The polygons, PC01, and their attributes, APPC.
Status exp_pc01(ExportJob& job);

}  // namespace zor::sdts
