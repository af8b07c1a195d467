// Which attributes a feature can have, and in which columns of its attribute text. That depends on
// its feature code and on its kind. The lookups search, so callers keep the answers for each code.
#pragma once

#include <optional>
#include <string_view>

#include "app/slfbridge/format/layout.h"

namespace zor::slf {

/// Whether `item` is the name of an SLF attribute.
[[nodiscard]] bool ITLIST(std::string_view item);

/// Where the export puts an attribute. An unknown code, or an attribute that the code does not
/// have, is reported. A code of which nothing more is known takes any attribute in its usual place.
[[nodiscard]] std::optional<Columns> SLFITM(std::string_view code, std::string_view item,
                                            FeatureKind kind);

/// Where the import finds an item of its code tables; nothing when such a feature has none.
[[nodiscard]] std::optional<Columns> imported_columns(std::string_view code, std::string_view item,
                                                      FeatureKind kind);

}  // namespace zor::slf
