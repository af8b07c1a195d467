// Where the new coverage lies: its projection and the SREF table from IREF and XREF, its boundary
// from SPDM, and its tics from the registration points.
#pragma once

#include <string_view>

#include "app/sdtsbridge/import/job.h"
#include "support/status.h"

namespace zor::sdts {

/// Sets the job's scale and origin, writes the projection file and records the spatial reference.
Status imp_prj(ImportJob& job);

/// Gives the coverage a BND table with the box of the spatial domain, which may be empty.
Status rd_spdm(ImportJob& job);

/// Gives the point coverage the boundary of the area coverage.
Status imp_bnd_copy(std::string_view cover, std::string_view point_cover);

/// The tics of the registration-point module. Without one, there are none until the arcs are in:
/// then `imp_bnd_as_tic` puts four at the corners.
Status imp_tic(ImportJob& job);

/// Four tics, 1 to 4 counter-clockwise from the lower left corner of the boundary or, when that
/// is empty, of the features' extent.
Status imp_bnd_as_tic(const ImportJob& job);

}  // namespace zor::sdts
