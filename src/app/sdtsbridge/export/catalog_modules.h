// The modules that tell what else a transfer holds. They are written last.
#pragma once

#include <span>

#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/status.h"

namespace zor::sdts {

/// Every module of a transfer or a master data dictionary, the catalogue's own included.
using ModuleOrder = std::span<const ModuleEntry* const>;

/// CATX: the commented rows of the table COVER.CATX, then the references between the modules
/// written.
Status exp_catx(ExportJob& job);

/// CATD, the files; or MDIR, unless the master data dictionary has one.
Status exp_catd(ExportJob& job, Catalog catalog, ModuleOrder order);

/// CATS, the maps, themes and layers.
Status exp_cats(ExportJob& job, ModuleOrder order);

/// STAT, the counts.
Status exp_stat(ExportJob& job, ModuleOrder order);

}  // namespace zor::sdts
