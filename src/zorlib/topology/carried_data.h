// Carries history files, turns and addresses from a coverage to the one that is to replace it.
// A copy that fails leaves what it has already copied.
#pragma once

#include <string_view>

namespace zor {

enum class [[nodiscard]] HistoryStatus { ok = 0, no_coverage = -1, cannot_create = -2 };

/// Copies the history files, named as the workspace of `to` names them. Failures are reported.
HistoryStatus ASCOPY_HIST(std::string_view from, std::string_view to);

enum class [[nodiscard]] TableCopyStatus {
  ok = 0,
  no_table = -1,
  cannot_create = -2,
  copy_failed = -3,  ///< also for a table that exists and cannot be opened
};

/// Copy the turn table and the address table. Neither issues a message.
TableCopyStatus CPYTRN(std::string_view from, std::string_view to);
TableCopyStatus CPYADD(std::string_view from, std::string_view to);

}  // namespace zor
