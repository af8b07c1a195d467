// Choosing from a pop-up of datasets, symbols, libraries, databases or given entries, which is
// absent: each says so and fails.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pending/pop_ups.h"

namespace zor::ksl {

/// What the user chooses from the list that a function's arguments describe.
using Chooser = std::optional<std::string>(std::span<const std::string> arguments);

Chooser FUNCOV;         ///< Coverages, grids, stacks, TINs and images.
Chooser FUNSYM;         ///< Symbols.
Chooser FUNLIB;         ///< Map libraries, their tiles and layers.
Chooser FUNDBE;         ///< Objects of a managed database.
Chooser FUNLAYERS;      ///< Defined layers.
Chooser FUNDATALAYERS;  ///< Data layers of a database.
Chooser FUNLAYERCOLS;   ///< Columns of a layer.

/// What the user chooses from the choice list as it stands.
[[nodiscard]] std::optional<std::string> FUNCHC(ChoiceFlags flags, std::string_view prompt);

}  // namespace zor::ksl
