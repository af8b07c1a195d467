// The plain-text README that lies beside the modules of a transfer.
#pragma once

#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/status.h"

namespace zor::sdts {

/// Fails when the transfer's directory has one: that is what keeps two transfers out of one
/// directory. The README of a master data dictionary is left as it is.
Status exp_readme(ExportJob& job, Catalog catalog);

}  // namespace zor::sdts
