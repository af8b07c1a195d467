// Gives the header back as a header keyword file, with which the coverage can be exported again.
#pragma once

#include <string>
#include <string_view>

#include "app/slfbridge/import/header.h"

namespace zor::slf {

/// The text of the file. `common_part` is that of the first feature.
[[nodiscard]] std::string keyword_text(const Header& header, std::string_view common_part);

}  // namespace zor::slf
