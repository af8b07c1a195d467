// The narrowing of a set made current for drawing to the map window: only the features that may
// lie in the window stay selected, so that a drawing reads no more than it shows. Nodes, sections
// and routes are tested one by one through the arcs' bin index; the other classes keep what their
// own bin index finds in the window.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::drawing::selections {

/// Whether the current set is narrowed to the map window that is current now.
[[nodiscard]] bool narrowed_to_current_window();

enum class Narrowing {
  done,          ///< The set is narrowed, or needs no narrowing.
  no_attributes  ///< The window misses the coverage and its attribute table cannot be opened.
};

/// Narrows the current set of a class (0 to 99) to the map window, while the map is in display
/// units (0 or 2); `recorded` whether the set was recorded before it was made current.
[[nodiscard]] Narrowing narrow_to_window(std::string_view name, std::int32_t selection_class,
                                         std::string_view subclass, bool recorded);

}  // namespace zor::drawing::selections
