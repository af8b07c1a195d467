/*
 * Maps a selection class number to a feature count by choosing one of a few helpers, each of which
 * opens its own source and counts from it. A source that does not open comes back as a
 * CountFailure, so callers must test the result before using the number.
 */
#include "display/selections/feature_counts.h"

#include <algorithm>

#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/routes/sections.h"

namespace zor::drawing::selections {
namespace {

// The channel is a temporary made in the caller's argument, which lives until this call returns,
// so it is still open while being counted.
template <class Record>
Result<std::int32_t, CountFailure> count_of(const Owned<FeatureChannel<Record>>& channel) {
  if (!channel) return CountFailure::no_file;
  return FeatureFile<Record>::count(*channel);
}

Result<std::int32_t, CountFailure> table_rows(std::string_view name, FeatureClass feature_class,
                                              std::string_view subclass) {
  const auto table = DABOAT(name, feature_class, subclass);
  if (!table) return CountFailure::no_file;
  return record_count(*table);
}

Result<std::int32_t, CountFailure> node_count(std::string_view name) {
  // Once the table opens its answer is final; the arcs are not consulted.
  if (const auto nodes = DABOAT(name, FeatureClass::node)) return record_count(*nodes);
  const auto arcs = ARCOPN(name);
  if (!arcs) return CountFailure::no_file;
  // Arcs joining nodes 1-2 and 2-5 give 5, although 3 and 4 were never met; no arcs at all give 0.
  std::int32_t highest = 0;
  std::int32_t number = 0;
  Arc arc;
  FeatureRead read = FeatureRead::ok;
  while ((read = ARCRD(*arcs, number, arc)) == FeatureRead::ok) {
    // One unnumbered end voids the whole count, because a maximum cannot reflect it.
    if (arc.from_node == 0 || arc.to_node == 0) return CountFailure::node_gap;
    highest = std::max({highest, arc.from_node, arc.to_node});
  }
  // A damaged arc would hide the nodes of those after it.
  if (read != FeatureRead::end) return CountFailure::no_file;
  return highest;
}

Result<std::int32_t, CountFailure> section_count(std::string_view name,
                                                 std::string_view route_system) {
  const auto sections = SECOPN(name, route_system);
  if (!sections) return CountFailure::no_file;
  return SECREC(*sections);
}

}  // namespace

// Only classes 6, 7, 8 and 11 use the subclass; for 1 to 4 it is ignored.
Result<std::int32_t, CountFailure> feature_count(std::string_view name,
                                                 std::int32_t selection_class,
                                                 std::string_view subclass) {
  switch (selection_class) {
    case 1: return count_of(LABOPN(name));
    case 2: return count_of(ARCOPN(name));
    case 3: return count_of(PALOPN(name));
    case 4: return node_count(name);
    case 6: return count_of(ANNOPN(name, subclass));
    case 7: return section_count(name, subclass);
    case 8: return table_rows(name, FeatureClass::route, subclass);
    case 11: return table_rows(name, FeatureClass::region, subclass);
    // Any unlisted number, such as 5, ends here without a file being opened.
    default: return CountFailure::no_source;
  }
}

}  // namespace zor::drawing::selections
