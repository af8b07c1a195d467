// Listing the selected sets of a selection file, or of the scratch file of this run's selections:
// one count line for each set of the current set number, on the paged output.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/vkbase/record_files.h"

namespace zor::drawing::selections {

/// Lists the sets of the selection file `file`, or, for a blank name, the sets recorded so far.
void SELLST(std::string_view file);

/// How `SELLST2` reads the headers: as written on this machine, or big-endian as in a saved file.
enum class HeaderOrder { native = 0, file = 1 };

/// Lists the sets whose headers lie at records `first`, `first` + 3, ... of `file` (the scratch
/// file when it is empty), up to the file's last record; true when any set was listed.
bool SELLST2(std::optional<VFile> file, std::int32_t first, HeaderOrder order);

}  // namespace zor::drawing::selections
