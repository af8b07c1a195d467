// The resource library: the menus, accelerator table, dialogs, icons and cursors of the window
// layer, compiled in and found by number. Icons are pictures of our own; cursors are shapes of
// the display's cursor font.
//
//   const Menu panzoom = load_menu(102);          // the Pan/Zoom bar of a canvas frame
//   const auto keys = load_accelerators(103);     // Ctrl+W ... Ctrl+D
//   const auto about = load_dialog(118);
#pragma once

#include <optional>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system::resources {

/// The name the resource module is found by.
inline constexpr std::string_view module_name = "vkres";

/// Makes a new copy of menu `number` (102 Pan/Zoom, 115 the MDI frame's bar); none (not_found) for
/// any other number.
[[nodiscard]] Menu load_menu(int number);
[[nodiscard]] std::optional<AcceleratorTable> load_accelerators(int number);
/// Dialog 118 About, 1000 the prompt, 1100 the popup list; nothing (bad_dialog) for another.
[[nodiscard]] std::optional<DialogTemplate> load_dialog(int number);
/// The 32 x 32 picture of icon `number`; nothing (not_found) for an unknown one.
[[nodiscard]] std::optional<Surface> load_icon(int number);
/// The shape of cursor `number`; nothing (not_found) for an unknown one.
[[nodiscard]] std::optional<CursorShape> load_cursor(int number);

/// Lets dialogs show the icons of this library.
void VK_DLL_LINK();

}  // namespace zor::window_system::resources
