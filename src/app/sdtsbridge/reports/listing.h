// Listing one module: a table of its fields and subfields, then every value of every record.
#pragma once

#include <string_view>

#include "app/sdtsbridge/text/report.h"
#include "support/status.h"

namespace zor::sdts {

/// Fails when the module is damaged, after listing what could be read. A listing that the user
/// stops is no failure.
Status sdts_list_module(std::string_view module_file, std::string_view output = {},
                        Screen screen = Screen::paged);

}  // namespace zor::sdts
