// The menus and forms of the macro language that are absent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// Switch every control of that name in a pulldown menu, and in a form. Fail when there is none.
Status PDENABLE(int id, std::string_view control, bool enable);
Status FMENABLE(int id, std::string_view control, bool enable);

}  // namespace zor::ksl
