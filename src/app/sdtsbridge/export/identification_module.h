// What a transfer says about itself, IDEN, and the same of a master data dictionary, MIDE.
//
// Each value comes from the control file, else from the table COVER.IDEN or COVER.MIDE that an
// import has left, else from a default.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/status.h"

namespace zor::sdts {

/// Sets the names of the map, the theme and the layer, under which the modules are catalogued.
Status rd_iden_dabl(ExportJob& job);

/// Sets the version of the master data dictionary, in hundredths, as its MIDE gives it or will give
/// it, so that the modules written before MIDE can name it. A MIDE that is there and cannot be read
/// fails.
Status rd_master_version(ExportJob& job);

/// IDEN is followed by the attribute modules that it refers to. A MIDE that exists stays as it is.
Status exp_iden(ExportJob& job, Catalog catalog);

}  // namespace zor::sdts
