// The modules that place a transfer on the earth, all written from the job's settings.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "support/status.h"

namespace zor::sdts {

/// XREF: the reference system, datum and zone; and AXRF with the spheroid.
Status exp_xref(ExportJob& job);

/// IREF: how addresses become coordinates.
Status exp_iref(ExportJob& job);

/// SPDM: the extent of the data.
Status exp_spdm(ExportJob& job);

}  // namespace zor::sdts
