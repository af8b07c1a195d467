// The logs in which coverages and workspaces record the commands that changed them. An entry is a
// line: date and time (YYYYMMDDhhmm), elapsed and processor seconds, user, command.
#pragma once

#include <string_view>

namespace zor {

/// What `ENDLOG` takes for the current workspace.
inline constexpr std::string_view workspace_log = "#";

/// Starts the clocks for the entry of `command`.
void STALOG(std::string_view command);

/// Appends the entry to the log of `cover`. A directory that is no workspace gets no workspace log,
/// and a log that cannot be opened does not fail the command.
void ENDLOG(std::string_view cover, std::string_view command);

}  // namespace zor
