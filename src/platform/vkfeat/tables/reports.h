// The table library's wording for failures that its callers choose to report.
#pragma once

#include <string_view>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/table.h"

namespace zor {

/// Reports (NONFTL) that a table cannot be opened.
inline void CANTMS(std::string_view table, TableAccess access) {
  NONFTL("Unable to open %1% for %2%.", table, access == TableAccess::read ? "reading" : "writing");
}

}  // namespace zor
