// The data-quality modules of a transfer: lineage, positional and attribute accuracy, logical
// consistency and completeness, each record a comment. They become tables of the new coverage; a
// lineage made of the lines of a coverage's log becomes the new coverage's log instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/sdtsbridge/import/composites.h"
#include "app/sdtsbridge/transfer/transfer.h"

namespace zor::sdts {

/// The widest comment in a data-quality table; a longer one takes several records with its RCID.
inline constexpr int quality_comment_width = 65;

/// Copies the module named "DQ..", or "MQ.." in the master data dictionary, into the coverage's
/// table of that name. A module or a table that is there already, and a name of another kind,
/// which is reported, are no failure.
ModuleImportStatus imp_dq_mod(const Transfer& transfer, std::string_view cover,
                              std::string_view module);

enum class [[nodiscard]] LineageStatus {
  ok = 0,
  failed = -1,
  bad_ddr = -2,
  not_written = -5,  ///< The log cannot be written, or the lineage table cannot be made.
};

/// When DQHL begins with a line of a log, writes the log of `cover` from its comments, reporting
/// and leaving out those that are no such line. Otherwise copies it as `imp_dq_mod` does.
LineageStatus imp_dqhl(const Transfer& transfer, std::string_view cover);

/// Whether `text` is longer than 34 characters and is a line of a log as an export writes it:
/// "MM/DD/YYYY hh:mm", three integers, a blank and the command.
[[nodiscard]] bool imp_dqhl_date(std::string_view text);

/// Such a line, of any length, as the log keeps it: "YYYYMMDDhhmm", the integers in 4, 6 and 6
/// columns, and the command. Nothing for any other text.
[[nodiscard]] std::optional<std::string> imp_dqhl_date2(std::string_view text);

}  // namespace zor::sdts
