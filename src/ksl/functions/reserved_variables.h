// The reserved variables, such as DSC$ARCS and PRJ$NAME, which answer from what &DESCRIBE found.
// They are not stored: the variable lookup asks here for a name that it does not hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zor::ksl {

/// The value of a reserved variable, whose name is in capitals. Nothing for a name that is not
/// reserved, and, with an error, for one whose describe has not been done.
[[nodiscard]] std::optional<std::string> KSLGCM(std::string_view name);

}  // namespace zor::ksl
