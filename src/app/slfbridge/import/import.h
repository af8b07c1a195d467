// The import: an SLF file becomes a coverage of its lines and areas, a second coverage "NAME_p" of
// its points, their code, join and text tables and relates, and the header keyword file "NAME.hdr".
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor::slf {

enum class Topology { build, leave_unbuilt };

/// After a failure, which has been reported, the workspace is as it was. A topology that cannot be
/// built is no failure.
[[nodiscard]] Status SLFZOR(std::string_view slf_file, std::string_view cover,
                            Topology topology = Topology::build);

}  // namespace zor::slf
