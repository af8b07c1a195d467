// The entity points of a transfer, as the label points of a second coverage.
#pragma once

#include "app/sdtsbridge/import/job.h"
#include "support/status.h"

namespace zor::sdts {

/// Fills `job.point_cover`, which exists, from the layer's entity-point module: a label for each
/// point, its attribute table, and the tables and relates of the attributes that it refers to.
Status imp_pntlab(ImportJob& job);

}  // namespace zor::sdts
