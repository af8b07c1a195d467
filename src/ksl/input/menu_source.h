// Menus as input sources. Showing them and reading the user's choice is the menu layer's work.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ksl/input/sources.h"
#include "ksl/menus/screen_menus.h"
#include "support/status.h"

namespace zor::ksl {

struct MenuRequest {
  SourceKind kind;
  std::string name;
  bool reread = false;
  MenuPlacement placement;
  std::string reference;  ///< The thread or window by which it is placed.
  std::string pin_action;
  /// Of a digitizer or tablet menu; the user is asked for them when they are not given.
  std::optional<std::array<float, 4>> corners;
};

/// Pushes a menu. A failure is reported, and leaves the sources as they were.
Status SRCMEN(const MenuRequest& request);

/// The line that the user chooses from the current source, a menu. Nothing, after an error
/// message, when it can give none.
[[nodiscard]] std::optional<std::string> read_menu_line();

/// The box of the latest digitizer or tablet menu: xmin, ymin, xmax, ymax.
[[nodiscard]] std::array<float, 4> PTVGET();

/// Shows the screen menu of the current source again.
Status restart_menu();
/// The same, if a menu above it has taken its place meanwhile.
void restart_covered_menu();
/// Ends the screen menu of the current source, if it has one and still owns it.
void end_own_menu();
void end_tool_menu();

}  // namespace zor::ksl
