// Tables that belong to no feature class, as attribute primary and attribute secondary modules. A
// module's records are numbered by their places in the table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/export/job.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

// `block` is the table's own in the control file, or null.

/// The name that the block asks for, else an extension of four characters, else the next APnn; it
/// always begins with A. Nothing, after a message, when the names have run out.
[[nodiscard]] std::optional<std::string> attribute_primary_name(ExportJob& job,
                                                                const TableName& table,
                                                                const Block* block);

/// Writes a table whose first item is MODN_ID, and gives the entry for the caller to list. Its
/// record count is 0 when the table is missing or has another first item, which is reported.
Result<ModuleEntry> exp_attr_primary(ExportJob& job, const TableName& table,
                                     std::string_view module, const Block* block);

/// Writes any table, and lists the module.
Status exp_attr_secondary(ExportJob& job, const TableName& table, const Block* block);

/// Writes the tables that the control file names, and those of `cover` that no other module
/// carries. No table is written by two scans.
Status scan_attr_secondary(ExportJob& job, std::string_view cover);

/// The tables of a coverage but those that have been exported or have one of the `skipped`
/// extensions. Fails with a message in the name of `routine`.
Result<std::vector<CoverageTable>> remaining_tables(const ExportJob& job, std::string_view cover,
                                                    std::span<const std::string_view> skipped,
                                                    std::string_view routine);

}  // namespace zor::sdts
