// Choosing from a pop-up of libraries and databases, which is absent: each says so and fails.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

/// What the user chooses from the list that a function's arguments describe.
using Chooser = std::optional<std::string>(std::span<const std::string> arguments);

Chooser FUNLIB;  ///< Map libraries, their tiles and layers.
Chooser FUNDBE;  ///< Objects of a managed database.

}  // namespace zor::ksl
