// The part of a description that tabulates the modules, by kind and by layer.
#pragma once

#include "app/sdtsbridge/text/report.h"
#include "app/sdtsbridge/transfer/module_list.h"

namespace zor::sdts {

void print_module_tables(Report& report, const ModuleList& modules);

/// A master data dictionary has only global and data-quality modules.
void print_master_table(Report& report, const ModuleList& modules);

}  // namespace zor::sdts
