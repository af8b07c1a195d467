// Writing the data dictionary, once every attribute module has entered its labels.
//
// With a master data dictionary the definitions and the domains go there, as MDEF and MDOM, unless
// it has them already; the transfer lists them as external either way.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "support/status.h"

namespace zor::sdts {

Status exp_dddf(ExportJob& job);
Status exp_ddsh(ExportJob& job);
Status exp_ddom(ExportJob& job);

}  // namespace zor::sdts
