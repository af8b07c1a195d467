// Modules that become tables of the new coverage as they stand, without features made of them: the
// transfer-wide modules, a single record of a module, and composites that are neither regions,
// sections nor routes. Each table is named by the coverage and the module, and one that exists
// already is left alone.
//
//   const AttributeImport attributes = ...;  // the attribute reader of the import
//   imp_module(transfer, cover, "IDEN", RecordScan::references, rules, attributes);
//   imp_modn_split(transfer, cover, "CATX", "COMT");
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

/// Imports one attribute-primary module into the coverage's table of that name, keyed on MODN_ID,
/// as the attribute reader of the import does for a plain table. Gives whether that table existed
/// already, in which case nothing was imported and no relate is to be made to it.
using AttributeImport = std::function<Result<bool>(std::string_view module)>;

enum class [[nodiscard]] ModuleImportStatus {
  ok = 0,
  existed = 1,  ///< The table was there already.
  failed = -1,  ///< The module cannot be opened or copied, or the table cannot be made.
  bad_ddr = -2,
  no_subfields = -3,
  attributes_failed = -4,
};

/// The file of a module: through the catalogue (which leads DDDF and DDOM to the master data
/// dictionary), else by the rule for file names. MIDE and the modules that begin with "MQ" lie in
/// the master data dictionary, and have no file while `transfer.master` is unset.
[[nodiscard]] std::optional<std::string> module_file(const Transfer& transfer,
                                                     std::string_view module);

/// The coverage's table for a module. Nothing, after a message, when the module's name cannot be
/// part of a table's name.
[[nodiscard]] std::optional<TableName> module_table(std::string_view cover,
                                                    std::string_view module);

/// What `imp_module` reads before it defines the table.
enum class RecordScan {
  lengths = 0,
  /// Also the attribute modules that ATID names, which are imported and related, and repeated
  /// fields, which get items of their own.
  references = 1,
};

/// One table with a record for each of the module's. A module that the transfer lacks is no
/// failure. The IDEN of our own transfers refers to APID, which holds no attributes: that
/// reference is not followed, and when it is the only one, ATID is not copied.
ModuleImportStatus imp_module(Transfer& transfer, std::string_view cover, std::string_view module,
                              RecordScan scan, const ItemRules& rules,
                              const AttributeImport& import_attributes);

/// One table with a record for each of the module's, the text of `label` broken into lines of its
/// item's width. A text longer than any item goes instead, in lines with the record's RCID, into
/// the table named by the module and "2", which is related to the first on RCID. A module that the
/// transfer or its master data dictionary lacks is warned of and no failure. The items of
/// `widened` are made at least that wide.
Status imp_modn_split(Transfer& transfer, std::string_view cover, std::string_view module,
                      std::string_view label, std::span<const LeastWidth> widened = {});

/// The record of the module whose RCID is `record_id`, as record 1 of a new table. A module that
/// the transfer lacks is no failure.
ModuleImportStatus imp_module_rec(const Transfer& transfer, std::string_view cover,
                                  std::string_view module, std::int64_t record_id,
                                  const ItemRules& rules);

/// A composite as tables: one with a record for each of its records, holding RCID and, where no
/// record has more than one, its attribute reference (MODN_NAME, MODN_ID) and its member reference
/// (FRID_MODN, FRID_RCID). Where some record has more, they go a record each, with the
/// composite's RCID, into the table of the module's name and "ATID" or "FRID". The attribute
/// modules are imported and all is related. `scan` is what `f173_scan_comp` found.
ModuleImportStatus imp_complex_comp(Transfer& transfer, std::string_view cover,
                                    std::string_view module, const CompositeScan& scan,
                                    const AttributeImport& import_attributes);

}  // namespace zor::sdts
