// Setting up a side of the projection state from a projection file or from the user.
#pragma once

#include <string_view>

#include "project/files/projection_file.h"

namespace zor::project {

enum class Load { always = 0, when_flagged = 1 };

/// In place of a kind of dataset: the user types the definition, and the name does not count.
inline constexpr DatasetKind typed_definition{2003};

/// Loads `side` with the projection of `name`, and leaves the direction from input to output. A
/// definition that fails or is UNKNOWN is reported and changes nothing. A stack is FATAL.
[[nodiscard]] Status PRJSCM(Side side, Load load, DatasetKind kind, std::string_view name);

}  // namespace zor::project
