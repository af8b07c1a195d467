#include "display/selections/expression_selection.h"

#include <algorithm>
#include <optional>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/expression.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::drawing::selections {
namespace {

/// The count of a feature file, or none with its message.
template <class Record>
std::optional<std::int32_t> count_of(const Owned<FeatureChannel<Record>>& channel,
                                     std::string_view failure) {
  if (!channel) {
    NONFTL("%1%", failure);
    return std::nullopt;
  }
  return FeatureFile<Record>::count(*channel);
}

/// The nodes: the rows of their table, else the highest node number of any arc.
std::optional<std::int32_t> node_count(std::string_view name, std::string_view subclass) {
  if (const auto nodes = DABOAT(name, FeatureClass::node, subclass)) return record_count(*nodes);
  const auto arcs = ARCOPN(name);
  if (!arcs) {
    NONFTL("Unable to open ARC file.");
    return std::nullopt;
  }
  std::int32_t highest = 0;
  std::int32_t number = 0;
  Arc arc;
  while (ARCRD(*arcs, number, arc) == FeatureRead::ok) {
    if (arc.from_node == 0 || arc.to_node == 0) {
      NONFTL("Node numbers not sequential");
      return std::nullopt;
    }
    highest = std::max({highest, arc.from_node, arc.to_node});
  }
  return highest;
}

/// The total from the class's feature file, for the classes that have one.
std::optional<std::optional<std::int32_t>> feature_file_count(std::string_view name,
                                                              std::int32_t selection_class,
                                                              std::string_view subclass) {
  switch (selection_class) {
    case 1: return count_of(LABOPN(name), "Unable to open LAB file.");
    case 2: return count_of(ARCOPN(name), "Unable to open ARC file.");
    case 3: return count_of(PALOPN(name), "Unable to open PAL file.");
    case 4: return node_count(name, subclass);
    case 6: return count_of(ANNOPN(name, subclass), "Unable to open ANN file.");
    default: return std::nullopt;
  }
}

Table open_table(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  if (selection_class <= 0) return DABOPN(DABPTH(name));
  return DABOAT(name, FeatureClass{selection_class}, subclass);
}

ExpressionStatus status_of(ExpressionError error) {
  return is_translation_error(error) ? ExpressionStatus::bad_expression
                                     : ExpressionStatus::evaluation_failed;
}

/// Combines the records for which the expression holds with the current set.
ExpressionStatus combine(TableHandle table, std::string_view expression, SelectOperator op,
                         std::int32_t total) {
  auto& state = selcmn();
  const auto found = BITCRE();
  const auto chosen = DABRES(table, expression, total, *found);
  if (!chosen) return status_of(chosen.error());
  if (op == SelectOperator::add) static_cast<void>(BITOR(*found, *state.bitmap));
  if (op == SelectOperator::unselect) static_cast<void>(BITNOT(*found));
  if (op != SelectOperator::add) static_cast<void>(BITAND(*found, *state.bitmap));
  state.current.counts.selected = BITCNT(*state.bitmap, total);
  return ExpressionStatus::ok;
}

ExpressionStatus apply(TableHandle table, std::string_view expression, SelectOperator op,
                       std::int32_t total) {
  auto& state = selcmn();
  auto& counts = state.current.counts;
  const bool empty = trim(expression).empty();
  switch (op) {
    case SelectOperator::add:
      if (!empty) return combine(table, expression, op, total);
      static_cast<void>(BITCLR(*state.bitmap));
      static_cast<void>(BITNOT(*state.bitmap));
      counts.selected = counts.total;
      return ExpressionStatus::ok;
    case SelectOperator::reselect:
    case SelectOperator::unselect:
      if (!empty) return combine(table, expression, op, total);
      static_cast<void>(BITCLR(*state.bitmap));
      counts.selected = 0;
      return ExpressionStatus::ok;
    case SelectOperator::switch_over:
      if (total > 0) static_cast<void>(BITNOT(*state.bitmap));
      counts.selected = total - counts.selected;
      return ExpressionStatus::ok;
  }
  return ExpressionStatus::ok;
}

}  // namespace

SelectionOutcome SELSEL(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, SelectOperator op, std::string_view expression) {
  const bool from_features = op == SelectOperator::switch_over || trim(expression).empty();
  auto counted = from_features ? feature_file_count(name, selection_class, subclass) : std::nullopt;
  if (counted && !*counted) return {.status = ExpressionStatus::no_input};
  Table table;
  if (!counted) {
    table = open_table(name, selection_class, subclass);
    if (!table) {
      NONFTL("Cannot open DABL file for %1%.",
             selection_key(name, FeatureClass{std::max(selection_class, 0)}));
      return {.status = ExpressionStatus::no_input};
    }
    counted = record_count(*table);
  }
  const auto total = **counted;
  if (SELRD2(name, selection_class, subclass, total) != SelectStatus::ok) {
    return {.status = ExpressionStatus::no_input};
  }
  const auto status = apply(table ? *table : TableHandle{}, expression, op, total);
  if (status != ExpressionStatus::ok) return {.status = status};
  SELWRT();
  SELOPR(static_cast<std::int32_t>(op));
  return {.status = status, .counts = selcmn().current.counts};
}

}  // namespace zor::drawing::selections
