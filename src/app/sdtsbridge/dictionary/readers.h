// Filling a data dictionary from one that exists: the tables that an import left with a coverage,
// or the modules of a transfer. What is missing is no failure, and a row whose label has no
// definition is dropped.
#pragma once

#include <string_view>

#include "app/sdtsbridge/dictionary/dictionary.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "support/status.h"

namespace zor::sdts {

/// Reads COVER.DDDF and then, if that is there, COVER.DDSH and COVER.DDOM. Long texts are joined
/// from COVER.DDDF2 and COVER.DDOM2.
Status rd_dabl_dddf(DataDictionary& dictionary, std::string_view cover, bool verbose = false);
Status rd_dabl_ddsh(DataDictionary& dictionary, std::string_view cover);
Status rd_dabl_ddom(DataDictionary& dictionary, std::string_view cover, bool verbose = false);

/// Empties the dictionary, and reads DDDF and then, if that is there, DDSH and DDOM.
Status rd_dddf(DataDictionary& dictionary, const Transfer& transfer);
Status rd_ddsh(DataDictionary& dictionary, const Transfer& transfer);
Status rd_ddom(DataDictionary& dictionary, const Transfer& transfer);

}  // namespace zor::sdts
