// The menus and forms of the macro language that are absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

enum class MenuDevice { digitizer = 1, tablet = 2 };
enum class MenuFileStatus { ok = 0, cannot_open = -1, bad_format = -2, no_digitizer = -99 };

/// Load a digitizer or tablet menu, read its corners from the device, set its box, read a choice.
[[nodiscard]] MenuFileStatus MENURD(std::string_view file, MenuDevice device);
[[nodiscard]] std::optional<std::array<float, 4>> MENUPO();
void MENUBX(const std::array<float, 4>& box);
[[nodiscard]] std::optional<std::string> MENUGT();

}  // namespace zor::ksl
