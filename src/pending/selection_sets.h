// The selection sets of coverages, which are absent: no coverage has an active selection, so every
// feature counts as selected and none is delivered one by one.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor {

struct SelectionCounts {
  std::int32_t selected = 0;
  std::int32_t total = 0;
};

/// Makes the selection of a coverage's class and subclass current; its counts.
[[nodiscard]] SelectionCounts SELMEM(std::string_view coverage, std::int32_t selection_class,
                                     std::string_view subclass);
/// The next selected feature of the current selection; 0 at the end.
[[nodiscard]] std::int32_t SELNXT();

}  // namespace zor
