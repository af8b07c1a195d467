// The label points, the node attribute table and the polygon attribute table of the new coverage.
// The labels come right after the arcs, so that the polygon topology finds them; the tables come
// after it, since the polygon table takes its measures from what the topology leaves.
#pragma once

#include "app/sdtsbridge/import/job.h"
#include "support/status.h"

namespace zor::sdts {

/// The labels of the polygons, from the layer's area-point module, if it has one.
Status imp_polab(ImportJob& job);

/// The NAT, when the node module has attributes.
Status imp_nat(ImportJob& job);

/// The PAT, when the polygon module has attributes; each label then takes the user id of its
/// polygon.
Status imp_pat(ImportJob& job);

}  // namespace zor::sdts
