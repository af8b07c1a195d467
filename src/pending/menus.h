// The menus and forms of the macro language, which are absent.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// &MENU, &TERMINAL, &DALINES, &FULLSCREEN and &POPUP, each given the rest of its line.
Status ADMENU(std::string_view arguments);
Status ADTERM(std::string_view arguments);
Status ADDALI(std::string_view arguments);
Status ADFULL(std::string_view arguments);
Status ADPOPU(std::string_view arguments);

struct MenuPlacement {
  std::array<int, 7> position{};
  std::array<int, 3> size{};
  std::string stripe;
};

/// Places the screen menu that is started next.
void SMGMNA(const MenuPlacement& placement);
/// Starts a screen menu, or restarts the one with that `id`.
Status SMGMNI(int& id, std::string_view file, std::string_view thread, int type, bool reread);
void SMGMNE(int id);
[[nodiscard]] bool SMGQON(int id);
void SMGSYN(int id);

struct MenuChoice {
  int menu_id;
  std::string line;  ///< Of a cancelled menu: what is to be run then.
  bool is_cancelled;
};

/// Runs screen menus until the user chooses from one.
[[nodiscard]] std::optional<MenuChoice> SMGMNG(std::span<const int> ids);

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
