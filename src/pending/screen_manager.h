// The screen manager, which is absent.
#pragma once

#include <array>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

void SMGINI();
void SMGEND();

/// Its section of the macro environment.
void SMGSND();
void SMGRCV();

/// Checks the size and place of a pop-up window.
Status SMGCHK(const std::array<int, 4>& place);

/// Shows a text in a window for some seconds.
void SMGTIM(std::string_view text, int seconds);

}  // namespace zor::ksl
