// Selection by a logical expression over a class's attribute table, or over a table's records:
// add the records for which it holds, keep only those, turn the selection over, or remove them.
// The set becomes current and is recorded.
//
//   const auto chosen = SELSEL("pts", 1, "", SelectOperator::reselect, "PTS-ID LE 150");
//   if (chosen.status == ExpressionStatus::ok) SELMSG("pts", 1, "", chosen.counts);
#pragma once

#include <cstdint>
#include <string_view>

#include "display/selections/selection_state.h"

namespace zor::drawing::selections {

/// What a selection does with what it finds; recorded as the last operator.
enum class SelectOperator : std::int32_t { add = 1, reselect = 2, switch_over = 3, unselect = 4 };

enum class ExpressionStatus : std::int32_t {
  ok = 0,
  no_input = -1,  ///< A feature file or the table cannot be opened, or nodes have gaps.
  evaluation_failed = -2,
  bad_expression = -3,  ///< The expression does not translate, or is not logical.
};

struct SelectionOutcome {
  ExpressionStatus status = ExpressionStatus::ok;
  SelectionCounts counts;  ///< Of the current set, on success.
};

/// A blank expression adds everything, and reselects or unselects nothing, without the table;
/// switching never reads it.
[[nodiscard]] SelectionOutcome SELSEL(std::string_view name, std::int32_t selection_class,
                                      std::string_view subclass, SelectOperator op,
                                      std::string_view expression);

}  // namespace zor::drawing::selections
