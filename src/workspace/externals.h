// Marking datasets as external to their workspace, so that their tables are found again after the
// workspace is copied or renamed, and the record of it in each dataset's log.
//
//   if (EXTERNL("maps/roads") != ExternalStatus::ok) ...
//   EXTDSN("maps/roads", "externalall");   // as a workspace copy does
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor {

enum class ExternalStatus {
  ok = 0,
  no_dataset = -1,  ///< No grid, stack or coverage of that name.
  refused = -10,    ///< Its tables could not be catalogued as external.
};

/// Checks that every table of `cover` that is catalogued as external, by a path relative to the
/// table directory, has its rows where that path leads, so that it serves wherever the workspace
/// now is. Fails when the table directory cannot be read or the rows of a table have gone.
[[nodiscard]] Status EXDABL(std::string_view cover);

/// Marks a grid, stack or coverage external and appends `log_text` to its log. Coverages without
/// tic and boundary tables get them made first, as far as that is possible.
[[nodiscard]] ExternalStatus EXTDSN(std::string_view name, std::string_view log_text);

/// As `EXTDSN` for the dataset at `path`, which its messages call `shown_name`: a dataset that is
/// being prepared under another name than the one it is to have.
[[nodiscard]] ExternalStatus externalise_dataset(std::string_view path, std::string_view shown_name,
                                                 std::string_view log_text);

/// `EXTDSN` with the log text "external " and the name as given.
[[nodiscard]] ExternalStatus EXTERNL(std::string_view name);

/// Appends to the log of the dataset at `path` one record: date (YYYYMMDD) and time (HHMM) of the
/// local clock, three zeros and `log_text` without its trailing blanks. Fails, writing nothing,
/// when the log can be neither opened nor created.
Status EXTLOG(std::string_view path, std::string_view log_text);

}  // namespace zor
