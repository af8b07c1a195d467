// One module file into a new table, and one table into a new module file. A failure is reported and
// leaves nothing behind. An empty `control_file` means none.
#pragma once

#include <string_view>

#include "app/sdtsbridge/writing/output_module.h"
#include "platform/vkfeat/tables/table.h"
#include "support/status.h"

namespace zor::sdts {

Status sdtsmod_imp(std::string_view module_file, std::string_view table_name,
                   std::string_view control_file, bool verbose = false);

/// The last four characters of the file's name are the module's, and must begin with A or B.
Status sdtsmod_exp(std::string_view table_name, std::string_view module_file,
                   std::string_view control_file, bool verbose = false);

/// Writes every record of `table` through the module's convmap. Should that begin with a MODN that
/// has no item, it is given the module's name.
Status item_to_label_wdr(TableHandle table, OutputModule& module);

}  // namespace zor::sdts
