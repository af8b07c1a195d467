// Selection by a box: the features of a coverage's class that lie in it are added to the current
// set, kept in it or removed from it, and the set is recorded. The spatial bin index, where the
// class has one, narrows the features tested to those whose bins meet the box.
//
//   const auto chosen = SELBOX("roads", 2, "", 1, {0, 0, 10, 10});
//   if (chosen.status == BoxStatus::ok) SELMSG("roads", 2, "", chosen.counts);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

enum class BoxStatus : std::int32_t {
  ok = 0,
  no_input = -1,     ///< A feature file or table cannot be opened.
  no_polygons = -2,  ///< The polygon file cannot be opened.
};

struct BoxOutcome {
  BoxStatus status = BoxStatus::ok;
  SelectionCounts counts;  ///< Of the set after the change; for `SELBX2` the bitmap's count.
};

/// Applies operator 1 (select), 2 (reselect) or 4 (unselect) to the current set of the class;
/// a negative operator passes only features wholly inside; any other leaves the set as it was.
/// Classes 1 to 4, 6, 7, 8 and 11; another is FATAL. A box in the output projection of the map
/// is projected back first.
[[nodiscard]] BoxOutcome SELBOX(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass, std::int32_t op, const Box& box);
/// The same tests, their answers in `answers` (reselect: each selected feature that passes gets
/// its bit), the current set's bits and counts unchanged; the box as given.
[[nodiscard]] BoxOutcome SELBX2(std::string_view name, std::int32_t selection_class,
                                std::string_view subclass, std::int32_t op, const Box& box,
                                Bitmap answers);

}  // namespace zor::drawing::selections
