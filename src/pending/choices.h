// Choosing a database's data layer from a pop-up, which is absent: it says so and fails.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

/// What the user chooses from the list that a function's arguments describe.
using Chooser = std::optional<std::string>(std::span<const std::string> arguments);

Chooser FUNDATALAYERS;  ///< Data layers of a database.

}  // namespace zor::ksl
