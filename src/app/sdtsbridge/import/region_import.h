// Composites: the regions, sections and routes of a transfer. Regions come as lists of polygons,
// from which their outlines are rebuilt once all are read.
#pragma once

#include "app/sdtsbridge/import/job.h"

namespace zor::sdts {

/// Reads every composite module of the layer that is a region, section or route subclass, and
/// rebuilds the regions. A composite that cannot be read is reported and passed over.
Status imp_regions(ImportJob& job);

}  // namespace zor::sdts
