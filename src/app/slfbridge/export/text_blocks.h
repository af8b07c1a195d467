// The text blocks: the miscellaneous texts, and for surface materials the roughness types.
#pragma once

#include <string_view>

#include "app/slfbridge/export/header_file.h"
#include "support/file.h"

namespace zor::slf {

/// The texts come from the table `text_table`, which need not exist, and the roughness types from
/// the table ".SRQ" of the area coverage.
void SLFTXT(File& file, std::string_view text_table, std::string_view area_cover,
            const ExportHeader& header);

}  // namespace zor::slf
