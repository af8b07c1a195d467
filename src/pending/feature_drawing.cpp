/*
 * Answers an empty optional, which a caller can tell from a box of zero size.
 */
#include "pending/feature_drawing.h"

namespace zor {

std::optional<std::array<double, 4>> CTXENT(std::string_view /*text*/) { return std::nullopt; }

}  // namespace zor
