// &ENABLE's switches: the entries of a shown menu's bar and its choices, and a form's fields,
// named by their references, enabled or greyed in the window and in the stored menu.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// Switches every bar entry and choice of the pulldown menu `id` whose reference is `control`
/// (upper case); fails when there is none.
Status PDENABLE(int id, std::string_view control, bool enable);
/// The same for a form's menu bar, and then for the first field of that name with the field that
/// belongs to it; fails when nothing has the name.
Status FMENABLE(int id, std::string_view control, bool enable);

}  // namespace zor::ksl
