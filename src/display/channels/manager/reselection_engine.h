// The steps that every class's reselection shares: the table-side selection of a "^" expression,
// or the translation of a logical expression and its evaluation feature by feature.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "display/channels/manager/selection_modes.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/tables/table.h"

namespace zor::channels {

/// What becomes of a feature whose record cannot be read.
enum class UnreadableFeature {
  fails,  ///< it counts as false
  stays,  ///< its bit stays as it was
};

/// What a class supplies.
struct ReselectionClass {
  TableHandle table;               ///< the attribute table the expression names items of
  std::int32_t table_records = 0;  ///< how many records the table selects among
  std::string_view not_logical;    ///< the FATAL text of an evaluation that is neither 0 nor 1
  bool bell = true;                ///< whether a bad equation rings the bell
  bool table_side = true;          ///< whether a "^" expression is handed to the table
  UnreadableFeature unreadable = UnreadableFeature::fails;
  std::int32_t untouched = 0;  ///< a feature that is neither tested nor counted; 0 for none
  /// Where the channel keeps the records it adds in a table of their own (`table`), the table of
  /// the others and how many records of it come first: a "^" expression is put to both, the
  /// added records numbered after these.
  TableHandle main_table{};
  std::int32_t main_records = 0;
  /// Whether feature n is chosen, given the records that the table chose.
  std::function<bool(std::int32_t n, Bitmap chosen)> chosen;
  /// The attribute record of feature n, read; none when it is not active or cannot be read.
  std::function<std::optional<std::string_view>(std::int32_t n)> record;
};

struct ReselectionOutcome {
  std::int32_t selected = 0;
  std::int32_t status = 0;  ///< 0; -2 not logical; the translation's or table's error otherwise
};

/// Whether the expression is handed to the table as it stands: "^" and then no blank.
[[nodiscard]] bool is_table_side(std::string_view expression);

/// Reselects the features 1 to `count` as `mode` says.
[[nodiscard]] ReselectionOutcome reselect(const ReselectionClass& subject, SelectionMode mode,
                                          std::string_view expression, std::int32_t count,
                                          Bitmap selection);

}  // namespace zor::channels
