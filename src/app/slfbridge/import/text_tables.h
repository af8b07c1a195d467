// The text blocks become the tables ".TXT1", of the miscellaneous texts, and ".TXT2", of the
// surface roughness types.
#pragma once

#include <string_view>

#include "app/slfbridge/format/header_record.h"
#include "app/slfbridge/import/stream.h"

namespace zor::slf {

/// The stream is at the start of the block after the features, which need not be a text block.
void read_texts(Stream& in, Theme theme, std::string_view cover);

}  // namespace zor::slf
