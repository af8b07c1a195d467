// Reading the catalogue modules, which tell what else a transfer holds. Any other module is found
// through what these leave in the `Transfer`.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/record.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

enum class CatalogUse {
  describe = 1,
  import = 2,
  describe_master = 4,  ///< STAT may be missing, MDIR stands for CATD, and there is no CATS.
};

enum class CatalogStatus { ok = 0, failed = -1, no_such_layer = -10 };

/// Fills `transfer.modules` afresh from STAT, CATD and CATS, and checks `transfer.layer`.
[[nodiscard]] CatalogStatus rd_stat(Transfer& transfer, CatalogUse use);

/// Reads CATX, if the transfer lists it, into `transfer.cross_references`.
Status rd_catx(Transfer& transfer);

/// The one record of a global module, handed to `use`. When its MODN, in the layout's first field,
/// is not `name`, that is reported with `wrong_name` (%1% the routine, %2% the MODN) in place of
/// the call; an empty `wrong_name` accepts any. Further records are reported and not read.
Status read_only_record(const LocatedModule& module, const ModuleLayout& layout,
                        std::string_view name, const ReadTexts& texts, std::string_view wrong_name,
                        const std::function<void(const iso8211::Record&)>& use);

/// Makes an end of `opened`, the module `name` of the transfer, before the records that the
/// statistics module gives it a read error.
void expect_listed_records(const Transfer& transfer, std::string_view name, InputModule& opened);

/// Opens a module by the rule for file names, as is done before the catalogue is known. One that
/// the statistics module lists must hold the records it gives.
Result<InputModule, OpenStatus> open_mod_by_name(const Transfer& transfer, std::string_view module,
                                                 const ReadTexts& texts);

/// Opens a module that has been looked up in the catalogue. One that was not found cannot be
/// opened. One that holds fewer records than the statistics module gives it fails at its end.
Result<InputModule, OpenStatus> open_module(const LocatedModule& module, const ReadTexts& texts,
                                            std::span<const NeededSubfield> needed = {});

}  // namespace zor::sdts
