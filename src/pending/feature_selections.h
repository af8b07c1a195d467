// What feature drawing asks of the selection sets and of the hidden-feature screening, which are
// absent: no population (so nothing restricts a drawing), no next selected feature, every feature
// selected, nothing hidden, no sort order. The calls are a table that tests fill where a drawing
// must select or hide.
//
//   feature_selections().counts = [](std::string_view, std::int32_t) { return SelectionCounts{1, 3}; };
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zor {

/// The selected features of a class of a coverage and the size of the population.
struct SelectionCounts {
  std::int32_t selected = 0;
  std::int32_t total = 0;
};

struct FeatureSelections {
  /// A negative class also narrows the selection to the current map extent.
  std::function<SelectionCounts(std::string_view cover, std::int32_t selection_class)> counts;
  std::function<SelectionCounts(std::string_view cover, std::int32_t selection_class,
                                std::string_view subclass)>
      member_counts;
  /// The next selected feature of the set `counts` last opened; 0 at the end.
  std::function<std::int32_t()> next;
  std::function<bool(std::int32_t feature)> selected;
  std::function<bool(std::int32_t value)> hidden;
  /// Item 1: whether screening is on; item 2: the line symbol of hidden features.
  std::function<std::int32_t(std::int32_t item)> hidden_info;
  /// The stored selected set of a key, class and subclass; none when there is no set.
  std::function<SelectionCounts(std::string_view key, std::int32_t selection_class,
                                std::string_view subclass)>
      stored;
};

/// The table in use; every call unset at start.
[[nodiscard]] FeatureSelections& feature_selections();

[[nodiscard]] SelectionCounts SELGET(std::string_view cover, std::int32_t selection_class);
[[nodiscard]] SelectionCounts SELMEM(std::string_view cover, std::int32_t selection_class,
                                     std::string_view subclass);
[[nodiscard]] std::int32_t SELNXT();
[[nodiscard]] bool QSELCT(std::int32_t feature);
[[nodiscard]] bool HIDCHK(std::int32_t value);
[[nodiscard]] std::int32_t HIDINF(std::int32_t item);
[[nodiscard]] SelectionCounts SELSEK(std::string_view key, std::int32_t selection_class,
                                     std::string_view subclass);

}  // namespace zor
