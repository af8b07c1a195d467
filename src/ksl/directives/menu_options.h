// The placing options of &MENU.
#pragma once

#include "ksl/directives/statement.h"
#include "ksl/input/menu_source.h"
#include "ksl/menus/menu_files.h"

namespace zor::ksl {

/// Reads the options of a pulldown, sidebar, matrix or form menu into `request`; false after a
/// word that is no option, an option given twice or one that does not read.
[[nodiscard]] bool ADMNOP(Statement& statement, MenuRequest& request, MenuType type);

/// Where a menu of `type` goes when nothing says otherwise.
void ADMNDF(MenuType type, MenuPlacement& placement);

}  // namespace zor::ksl
