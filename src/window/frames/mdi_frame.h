// The frame of all canvases: when the settings ask for one (ZORMDIAPP), one top-level window
// "ZADIDOZO" with menu 115 whose client area holds every canvas frame and form window, cascaded
// or tiled from its Window menu. A form can lend it its menu bar; the frame's commands then go to
// that form. Closing the frame takes the canvases inside it with their records.
//
//   mdi_create();                        // once, at start
//   if (mdi_client_window()) ...         // canvas frames are made inside it
//   mdi_set_menu(form, form_menu);       // its commands now reach the form
#pragma once

#include <cstdint>

#include "platform/window_system/messages/messages.h"
#include "window/wrappers/wrappers.h"

namespace zor::window {

/// Makes the frame when the settings ask for one and none exists; 1, or 0 when it cannot be made.
Status16 mdi_create();
/// Destroys the frame with the canvases inside it; on success the frame, client and menu form are
/// forgotten and the form event cleared.
Status16 mdi_destroy();
/// The menu becomes the frame's bar; on success `form` receives its commands (0: the frame).
Status16 mdi_set_menu(int form, Menu menu);
/// The frame shows its own menu 115 again.
Status16 mdi_restore_menu();
[[nodiscard]] Window mdi_frame_window();
/// None when there is no frame, which is how the other windows know.
[[nodiscard]] Window mdi_client_window();
[[nodiscard]] int mdi_menu_form();

/// The frame's procedure.
std::int64_t mdi_wndproc(const window_system::Message& message);
/// The procedure of the About box, dialog 118.
std::int64_t about_dlgproc(const window_system::Message& message);

/// The form value of a menu command id: ids 25001 to 32767 become 25000 minus the id, ids above
/// 32767 are negative as 16-bit values.
[[nodiscard]] std::int16_t form_command_value(std::uint32_t command_id);

}  // namespace zor::window
