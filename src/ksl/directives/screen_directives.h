// What the directives of the screen share: the place of a pop-up window, as &FULLSCREEN &POPUP
// and &MESSAGES &POPUP read it.
#pragma once

#include <array>
#include <optional>

#include "ksl/directives/statement.h"

namespace zor::ksl {

/// Up to four whole numbers to the end of the line: the lines, width, top row and left column of
/// a pop-up window, checked against the screen. With neither lines nor width the window takes the
/// screen's rows and columns less two, at most 78 columns. Nothing when they are refused, after
/// "bad positioning values" or the usage text.
[[nodiscard]] std::optional<std::array<int, 4>> read_popup_place(Statement& statement);

}  // namespace zor::ksl
