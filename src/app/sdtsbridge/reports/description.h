// Describing a transfer or a master data dictionary: what it is, where its data lie, and which
// modules it has.
#pragma once

#include <string_view>

#include "app/sdtsbridge/text/report.h"
#include "support/status.h"

namespace zor::sdts {

/// `name` is the directory and the prefix, in either case. Fails when a module that the description
/// needs cannot be read. A description that the user stops is no failure.
Status sdts_describe(std::string_view name, std::string_view output = {},
                     Screen screen = Screen::paged);

}  // namespace zor::sdts
