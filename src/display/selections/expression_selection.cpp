/*
 * Selects features or table records by a logical expression and records the resulting set. SELSEL
 * first finds the total, from the feature file when no expression has to be evaluated and
 * otherwise from the attribute table, and uses it to make the class's set current in the state
 * shared through selcmn. The operator is then applied to that state, and the set is written only
 * if this succeeds.
 */
#include "display/selections/expression_selection.h"

#include <algorithm>
#include <array>
#include <optional>

#include "display/selections/feature_counts.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/expressions/expression.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "support/text.h"

namespace zor::drawing::selections {
namespace {

/// The total from the class's feature file, for the classes that take it from there: none to
/// go to the table, an empty count after a failure.
std::optional<std::optional<std::int32_t>> feature_file_count(std::string_view name,
                                                              std::int32_t selection_class,
                                                              std::string_view subclass) {
  constexpr std::array<std::string_view, 7> failures = {
      "", "Unable to open LAB file.", "Unable to open ARC file.", "Unable to open PAL file.", "",
      "", "Unable to open ANN file."};
  // The outer optional tells whether the class takes its total from a feature file at all; the
  // inner one is empty when that was tried and failed. Other classes are sent to the table.
  if (selection_class < 1 || selection_class > 6 || selection_class == 5) return std::nullopt;
  const auto count = feature_count(name, selection_class, subclass);
  if (count) return std::optional(*count);
  if (count.error() == CountFailure::node_gap) {
    NONFTL("Node numbers not sequential");
  } else {
    // Nodes are class 4 but are reported with the ARC message.
    NONFTL("%1%", selection_class == 4 ? failures[2] : failures[selection_class]);
  }
  return std::optional<std::int32_t>{};
}

Table open_table(std::string_view name, std::int32_t selection_class, std::string_view subclass) {
  // Without a feature class, the name is that of a table itself rather than of a coverage.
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
  // Returning before the set is touched keeps the selection as it was when the expression is bad.
  if (!chosen) return status_of(chosen.error());
  // Results go into the second argument, the current set. With set {1, 3, 5} and found {3, 4}, add
  // gives {1, 3, 4, 5}, reselect {3}, and unselect, which inverts found first, {1, 5}.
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
      // Clearing and then inverting sets all the bits, so adding without an expression selects
      // everything.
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
      // The new count is derived from the old, so that must be right beforehand: 3 selected of 10
      // become 7.
      counts.selected = total - counts.selected;
      return ExpressionStatus::ok;
  }
  return ExpressionStatus::ok;
}

}  // namespace

SelectionOutcome SELSEL(std::string_view name, std::int32_t selection_class,
                        std::string_view subclass, SelectOperator op, std::string_view expression) {
  // Switching over or an empty expression looks at no record, so the total alone is enough and the
  // table need not be opened.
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
  // The set is read for this total, so the counting has to come first.
  if (SELRD2(name, selection_class, subclass, total) != SelectStatus::ok) {
    return {.status = ExpressionStatus::no_input};
  }
  // The empty handle is never used: the table is read only for a nonempty expression under an
  // operator other than switch_over, and then it was opened above.
  const auto status = apply(table ? *table : TableHandle{}, expression, op, total);
  if (status != ExpressionStatus::ok) return {.status = status};
  SELWRT();
  SELOPR(static_cast<std::int32_t>(op));
  return {.status = status, .counts = selcmn().current.counts};
}

}  // namespace zor::drawing::selections
