// The two attribute modules by which our own import makes the same coverage again.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "support/status.h"

namespace zor::sdts {

/// APID: the names and precisions of the coverages, and the tolerances (-1 when unknown).
Status exp_apid(ExportJob& job);

/// AIDF: the definition of every item of every table. All attribute modules come before it.
Status exp_itmdef(ExportJob& job);

}  // namespace zor::sdts
