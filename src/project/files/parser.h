// The parser of projection definitions: a keyword and its values on each line, closed by PARAMETERS
// and the projection's parameter lines. The lines come from the line interpreter.
#pragma once

#include <optional>
#include <string_view>

#include "project/definition/definition.h"

namespace zor::project {

enum class ParseMode {
  interactive = 0,  ///< After an error, reading goes on.
  file = 1,         ///< The first error ends it.
  editing = 2,      ///< Interactive, starting from the definition as it is passed.
};

/// Why the SPHEROID keyword may not give `spheroid` (a code without its sign) to `definition` as
/// read so far: the datums NAD27 and NAD83 and the British and New Zealand grids have their own.
[[nodiscard]] std::optional<std::string_view> spheroid_conflict(const Definition& definition,
                                                                Spheroid spheroid);

/// Reads one definition. QUIT, END and the end of the input fail it.
///
/// The side of the projection state that `PRJGC1` names receives the axes and the datum values. The
/// source side is loaded after each keyword, which is how SHOW knows the definition so far.
[[nodiscard]] Status PRJPRS(Definition& definition, ParseMode mode);

}  // namespace zor::project
