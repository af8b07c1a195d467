// The screen manager's menu entries: start a screen menu, wait for the user's choice among the
// shown ones, end it, and ask whether it is shown; and the pop-up list and the response form of
// the GET and RESPONSE functions. On the windowed terminal the windowed manager shows every kind;
// on the line terminal only key menus are read, and the other kinds are loaded and kept.
//
//   int id = 0;
//   if (SMGMNI(id, "p.menu", thread, 0, false) == Status::ok) choice = SMGMNG(std::array{id});
//   SMGMNE(id);
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ksl/menus/screen_menus.h"
#include "ksl/menus/windows/windowed_menus.h"
#include "support/status.h"

namespace zor::ksl {

/// What a pop-up list offers beside its entries, and whether it is sorted first.
struct ChoiceFlags {
  bool none = false;   ///< Offer to choose nothing.
  bool other = false;  ///< Offer to type an answer.
  bool sort = false;
};

inline constexpr int wants_to_type = -1;

/// Pops the first `count` entries of the choice list up, at the screen point of the placement's
/// first two words (x, y; none above 0 for the default place), under `title`. The entry picked,
/// from 1; `wants_to_type`; any other number when nothing was chosen, the line terminal's answer.
[[nodiscard]] int SMGPOP(int count, int width, ChoiceFlags flags,
                         const std::array<int, 4>& placement, std::string_view title);

/// The line typed into the response form; the otherwise given when its window is closed.
[[nodiscard]] std::string SMGRSP(std::string_view prompt, std::string_view otherwise,
                                 bool shows_typing);

/// Places the screen menu that is started next.
void SMGMNA(const MenuPlacement& placement);

/// Starts the menu of `file` of `type` (0 any, 1 to 4, 7 to 9), the one loaded from the unchanged
/// file when there is one, a copy of it when that is in use; `id` becomes its id. A failure is
/// reported. Another type is FATAL. `reread` is taken and not used.
Status SMGMNI(int& id, std::string_view file, std::string_view owner, int type, bool reread);

/// Why a screen menu did not start.
enum class MenuFault { none, file, request };

/// `SMGMNI`, telling a file that cannot be opened or holds no menu header from a file that does
/// not serve what was asked of it.
MenuFault start_screen_menu(int& id, std::string_view file, std::string_view owner, int type);

struct MenuChoice {
  int menu_id = 0;
  /// What the pick hands back: lines to run and values to store.
  MenuReply reply;
  /// The menu's window was closed.
  bool is_cancelled = false;
};

/// Waits for the user's choice from the menus of `ids`. Nothing when no menu of them can be read:
/// on the line terminal only key menus are, on the windowed one those that have a window.
[[nodiscard]] std::optional<MenuChoice> SMGMNG(std::span<const int> ids);

/// Stores the values of a reply in their variables, as they stand, and gives its lines to run,
/// joined by "; ". The values are stored before any of the lines runs.
[[nodiscard]] std::string take_reply(const MenuReply& reply);

/// Ends a menu: its window goes, and it is no longer in use.
void SMGMNE(int id);
/// Whether the menu is shown; a key menu always is.
[[nodiscard]] bool SMGQON(int id);
/// Brings a shown form up to date with the variables.
void SMGSYN(int id);
/// After a failed start of a menu of `type`.
void SMGMCL(int type);

}  // namespace zor::ksl
