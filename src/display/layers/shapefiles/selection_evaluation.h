// The evaluation of a parsed selection of shapefile records, record by record: the postfix
// elements on the expression machine's stack, items read through the driver cursor, numbers and
// texts compared as the expression machine compares them, lists by their bounds.
//
//   std::vector<double> results;
//   for each record of the driver cursor: if (DABSEL(postfix, driver, -1, results)) select it;
#pragma once

#include <cstdint>
#include <vector>

#include "display/layers/shapefiles/selection_parser.h"

namespace zor::layers::selection {

/// DABSEL: whether the current record of driver cursor `driver` satisfies `postfix` and, when
/// `cursor` is not negative, the search and filter of that cursor. A value that cannot be had
/// (an operation refused with its message) selects nothing; a value that is not logical is
/// FATAL. `results` is room for the operations' values, reused from record to record.
[[nodiscard]] bool DABSEL(const ElementList& postfix, std::int32_t driver, std::int32_t cursor,
                          std::vector<double>& results);

}  // namespace zor::layers::selection
