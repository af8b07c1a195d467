#include "pending/feature_selections.h"

namespace zor {

FeatureSelections& feature_selections() {
  static FeatureSelections calls;
  return calls;
}

SelectionCounts SELGET(std::string_view cover, std::int32_t selection_class) {
  const auto& calls = feature_selections();
  return calls.counts ? calls.counts(cover, selection_class) : SelectionCounts{};
}

SelectionCounts SELMEM(std::string_view cover, std::int32_t selection_class,
                       std::string_view subclass) {
  const auto& calls = feature_selections();
  return calls.member_counts ? calls.member_counts(cover, selection_class, subclass)
                             : SelectionCounts{};
}

std::int32_t SELNXT() {
  const auto& calls = feature_selections();
  return calls.next ? calls.next() : 0;
}

bool QSELCT(std::int32_t feature) {
  const auto& calls = feature_selections();
  return !calls.selected || calls.selected(feature);
}

bool HIDCHK(std::int32_t value) {
  const auto& calls = feature_selections();
  return calls.hidden && calls.hidden(value);
}

std::int32_t HIDINF(std::int32_t item) {
  const auto& calls = feature_selections();
  return calls.hidden_info ? calls.hidden_info(item) : 0;
}

SelectionCounts SELSEK(std::string_view key, std::int32_t selection_class,
                       std::string_view subclass) {
  const auto& calls = feature_selections();
  return calls.stored ? calls.stored(key, selection_class, subclass) : SelectionCounts{};
}

}  // namespace zor
