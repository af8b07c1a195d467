// What a transfer says about itself: the module IDEN (MIDE in a master data dictionary) and, in our
// own transfers, APID with the precision and the tolerances of the coverage.
#pragma once

#include <string_view>
#include <vector>

#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/vkfeat/features/records.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

class Report;

/// Whether the subfields of lesser interest are reported too.
enum class Detail { brief = 0, full = 1 };

/// Informs of the identification, and sets the transfer's kind and the names of its source
/// coverages. Our own transfers give `cover` their tolerances; an APID that such a transfer holds
/// but that cannot be read, or holds no APID record, fails. Returns the other attribute modules
/// that IDEN refers to.
Result<NamLst> rd_iden(Transfer& transfer, std::string_view cover, Detail detail = Detail::full);

/// Writes the identification of a transfer or a master data dictionary, and sets the kind.
Status rd_prn_iden(Transfer& transfer, Catalog catalog, Report& report,
                   Detail detail = Detail::full);

/// Sets the names and precisions of the source coverages, and returns the tolerances. A transfer
/// without a readable APID fails without a message.
Result<std::vector<Tolerance>> rd_apid_prec(Transfer& transfer);

}  // namespace zor::sdts
