// The screen manager's menu entries: start a menu from the registry or its file, wait for a choice,
// end it, and ask whether it is shown. On the line terminal only key menus are shown and read; the
// other kinds are loaded and kept, and their windows are the windowed manager's.
//
//   int id = 0;
//   if (SMGMNI(id, "keys.menu", thread, 4, false) == Status::ok) line = SMGMNG({&id, 1})->line;
//   SMGMNE(id);
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

struct MenuPlacement {
  std::array<int, 7> position{};
  std::array<int, 3> size{};
  std::string stripe;
};

/// Places the screen menu that is started next.
void SMGMNA(const MenuPlacement& placement);

/// Starts the menu of `file` of `type` (0 any, 1 to 4, 7 to 9), the one loaded from the unchanged
/// file when there is one, a copy of it when that is in use; `id` becomes its id. A failure is
/// reported. Another type is FATAL. `reread` is taken and not used.
Status SMGMNI(int& id, std::string_view file, std::string_view owner, int type, bool reread);

/// Ends a menu: it is no longer in use.
void SMGMNE(int id);
/// Whether the menu is shown; a key menu always is.
[[nodiscard]] bool SMGQON(int id);
/// Brings a shown form up to date with the variables.
void SMGSYN(int id);

struct MenuChoice {
  int menu_id;
  std::string line;  ///< Of a cancelled menu: what is to be run then.
  bool is_cancelled;
};

/// Waits for the user's choice from the menus of `ids`. Nothing when no menu of them is read here.
[[nodiscard]] std::optional<MenuChoice> SMGMNG(std::span<const int> ids);

/// The tablet's location; nothing, on a terminal that has no tablet.
[[nodiscard]] std::optional<std::array<float, 2>> SMGLOC(int device);

/// After a failed start of a menu of `type`.
void SMGMCL(int type);

}  // namespace zor::ksl
