// The part of starting a screen menu that both display classes share: the menu is taken from the
// registry when its file has not changed (a copy of its own when that one is in use), or read
// from its file and stored. The windowed screen then shows it.
//
//   const auto started = start_menu_record(id, "p.menu", thread, 0);
//   if (started) ... SM2MNI(started->id, started->type, thread);
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ksl/menus/menu_files.h"
#include "support/status.h"

namespace zor::ksl {

/// Where the next screen menu goes: a position record (anchor, x, y, reference, second anchor,
/// x2, y2), a size record (kind, width, height) and the stripe of its window.
struct MenuPlacement {
  std::array<int, 7> position{};
  std::array<int, 3> size{};
  std::string stripe;
};

struct StartedMenu {
  int id = 0;
  MenuType type = MenuType::any;
};

/// Finds or reads the menu of `file` of `type` (0 any, 1 to 4, 7 to 9), loaded and marked in use.
/// `id` is the caller's, which stays when nothing is started. A failure is reported; a failed
/// read leaves the type that failed. Another type is FATAL.
struct MenuStart {
  std::optional<StartedMenu> started;
  MenuType failed_type = MenuType::any;
  /// The failure lies with the file itself: it cannot be opened or has no valid menu header.
  bool unusable_file = false;
};
[[nodiscard]] MenuStart start_menu_record(std::string_view file, std::string_view owner, int type);

/// The tablet's location; nothing, on a terminal that has no tablet.
[[nodiscard]] std::optional<std::array<float, 2>> SMGLOC(int device);

}  // namespace zor::ksl
