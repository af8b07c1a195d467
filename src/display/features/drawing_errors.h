// The texts of the drawing status codes, and what a stored selected set holds.
//
//   ERRMSG(status);   // "Cannot open ARC file" for 3010; nothing for 0
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/features/drawing_status.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::features {

/// The text of a code, lines parted by "/&"; none for 0 and for a code without one.
[[nodiscard]] std::optional<std::string_view> drawing_error_text(std::int32_t code);

/// Reports the code's text as a non-fatal message; nothing for a code without one.
void ERRMSG(std::int32_t code);
inline void ERRMSG(DrawingStatus status) { ERRMSG(static_cast<std::int32_t>(status)); }

/// How many features the stored selected set of a coverage (or, for class 0, a table) holds, and
/// of how many; 0 and 0 without a set. A class of 100 or more is reported and answers nothing.
[[nodiscard]] std::optional<SelectionCounts> SELSHW(std::string_view name,
                                                    std::string_view subclass,
                                                    std::int32_t selection_class);

}  // namespace zor::drawing::features
