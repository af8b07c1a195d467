// Where the channels of this process keep their work files and extra tables: a private directory
// with its own "dabl", made on first use and removed when the process ends, so that nothing of a
// run is left in the user's workspace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/table_name.h"

namespace zor::channels {

/// The absolute path of the directory. Made on first use; FATAL "Cannot create the channel work
/// directory %1%" when that fails.
[[nodiscard]] const std::string& channel_work_directory();

/// A name for a new temporary table in the directory's "dabl", under the user "ZOR".
[[nodiscard]] TableName temporary_table_name();

/// A free name in `directory` for a class's work file: the first letter of `prefix` and `counter`
/// as two digits ("s07"). A taken name moves the counter on; the counter is left on the name
/// given, so the next call tries it first. FATAL "No free filenames" once the counter reaches 100.
[[nodiscard]] std::string ZEGENAM(std::string_view directory, std::string_view prefix,
                                  std::int32_t& counter);

}  // namespace zor::channels
