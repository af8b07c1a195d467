/*
 * Collects at most one label for each group value while features are labelled, and draws what is
 * left at the end. GBYTXT starts a run and picks the item, GBYTXC points it at a coverage's table,
 * and the calls per feature turn a feature number into its group value through that table. They
 * share one static state, so a new start discards labels not yet drawn.
 */
#include "display/selections/group_labels.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "display/selections/group_rules.h"
#include "platform/vkbase/strings.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/library_calls.h"

namespace zor::drawing::selections {
namespace {

/// The longest label and group value that are kept.
constexpr std::size_t text_length = 320;

struct KeptLabel {
  std::int32_t feature = 0;
  Point at;
  std::string text;
  // A mark instead of an erase, because groups holds indices into labels that must stay valid.
  bool dropped = false;
};

// Outlives the coverages of a run: GBYTXC replaces only table and group_item, so value 17 met in
// two tiles still gives one label.
struct GroupLabels {
  bool active = false;
  std::string item;
  std::int32_t selection_class = 0;
  std::string subclass;
  Table table;
  std::optional<ItemDescriptor> group_item;
  /// By group value: the index of its kept label, none for a suppressed group.
  std::map<std::string, std::optional<std::size_t>> groups;
  std::vector<KeptLabel> labels;
};

GroupLabels& labelling() {
  static GroupLabels state;
  return state;
}

/// The feature's group value as text; none while no table is open or the record is unreadable.
std::optional<std::string> group_of(std::int32_t feature) {
  auto& state = labelling();
  if (!state.active || !state.table || !state.group_item) return std::nullopt;
  Record row = DABIBF(*state.table);
  if (DABGET(*state.table, feature, row) != ReadStatus::ok) return std::nullopt;
  const auto value = DABDEC(std::as_const(row).bytes(), *state.group_item);
  // A text item with an empty value still forms a group, under the empty string.
  std::string text = state.group_item->is_text() || !value.text.empty()
                         ? std::string(value.text)
                         : fmt::format("{}", value.number);
  if (text.size() > text_length) text.resize(text_length);
  return text;
}

}  // namespace

OverflowText& overflow_text() {
  static OverflowText draw;
  return draw;
}

GroupLabelStatus GBYTXT(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass) {
  auto& state = labelling();
  state = GroupLabels{};
  // The reset has already run, so class 0 serves GBYINI as a plain clear.
  if (selection_class == 0 || selection_class == 8) return GroupLabelStatus::ok;
  auto item = GBYGET(name, selection_class, subclass);
  // Without a rule, the layers of a library with a database are labelled by their features'
  // identifiers, which join the parts that tiles cut; the tile index has none.
  if (!item && libkindC(name) == static_cast<std::int32_t>(LibraryKind::tiled_layer) &&
      CHRCAS(LIBPRS(name).layer) != "INDEX") {
    item = "object__id";
  }
  if (!item) return GroupLabelStatus::ok;
  state.active = true;
  state.item = *item;
  state.selection_class = selection_class;
  state.subclass = subclass;
  return GroupLabelStatus::ok;
}

void GBYTXC(std::string_view coverage) {
  auto& state = labelling();
  if (!state.active) return;
  state.table = DABOAT(coverage, FeatureClass{state.selection_class}, state.subclass);
  // Without the table or the item, group_of gives none: GBYTXQ then lets the feature pass and
  // GBYTXA returns off.
  state.group_item = state.table ? DABEXI(*state.table, state.item) : std::nullopt;
}

bool GBYTXQ(std::int32_t feature) {
  const auto group = group_of(feature);
  if (!group) return true;
  const auto& groups = labelling().groups;
  const auto found = groups.find(*group);
  return found == groups.end() || found->second.has_value();
}

GroupLabelStatus GBYTXA(std::int32_t feature, Point at, std::string_view text) {
  const auto group = group_of(feature);
  if (!group) return GroupLabelStatus::off;
  auto& state = labelling();
  if (state.groups.contains(*group)) return GroupLabelStatus::ok;
  // The size before the push is the index the new label gets: 0 for the first.
  state.groups.emplace(*group, state.labels.size());
  state.labels.push_back({feature, at, std::string(text.substr(0, text_length))});
  return GroupLabelStatus::ok;
}

void GBYTXS(std::int32_t feature) {
  const auto group = group_of(feature);
  if (!group) return;
  auto& state = labelling();
  // The subscript adds an empty entry for an unseen group, so a later GBYTXA finds the group and
  // keeps nothing.
  auto& kept = state.groups[*group];
  if (kept) state.labels[*kept].dropped = true;
  kept.reset();
}

void GBYTXE() {
  auto& state = labelling();
  if (!state.active) return;
  // The routine called here must not restart labelling or add labels, which would change the
  // vector under the loop, and must copy any text it wants to keep.
  for (const auto& label : state.labels) {
    if (!label.dropped && overflow_text()) overflow_text()(label.feature, label.at, label.text);
  }
  state = GroupLabels{};
}

}  // namespace zor::drawing::selections
