// The menus and forms of the macro language that are absent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// &TERMINAL, &DALINES, &FULLSCREEN and &POPUP, each given the rest of its line.
Status ADTERM(std::string_view arguments);
Status ADDALI(std::string_view arguments);
Status ADFULL(std::string_view arguments);
Status ADPOPU(std::string_view arguments);

/// The placement options of &MENU for a pulldown, sidebar, matrix or form menu.
Status ADMNOP(std::string_view options);

/// Switch every control of that name in a pulldown menu, and in a form. Fail when there is none.
Status PDENABLE(int id, std::string_view control, bool enable);
Status FMENABLE(int id, std::string_view control, bool enable);

}  // namespace zor::ksl
