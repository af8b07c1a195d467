// The parser of a logical-expression selection of shapefile records: tokens that stand apart by
// blanks, their elements with their constants kept in the pools, the postfix order of the
// expression and its value kind, checked before any record is read.
//
//   const auto parsed = SHPPAR(driver, "AREA GT 500 AND NAME CN 'MILL'");
//   if (parsed && parsed->second == truth) ... evaluate parsed->first for each record ...
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "display/layers/shapefiles/selection_pools.h"

namespace zor::layers::selection {

using ElementList = std::vector<Element>;

/// How many operands an operator takes: 1 for LN, WD and NOT, else 2.
[[nodiscard]] std::int32_t operand_count(Element op);

/// SHPPAR: the elements of `expression` in postfix order, ended by an end mark, with its value
/// kind; none, with every reference returned and the parser's message, when it does not parse,
/// does not type or is no expression. Items are the columns of driver cursor `cursor`.
[[nodiscard]] std::optional<std::pair<ElementList, ValueKind>> SHPPAR(std::int32_t cursor,
                                                                      std::string_view expression);

}  // namespace zor::layers::selection
