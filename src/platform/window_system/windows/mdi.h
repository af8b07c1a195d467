// Multiple-document frames: a top-level frame whose client area holds an MDI client window, in
// which child frames live with a caption and sizing frame of their own. The client arranges its
// children cascaded or tiled.
//
//   const Window client = create_mdi_client(frame, window_menu);
//   const Window view = create_mdi_child(client, "CanvasDialogClass", "Zor", {0, 0, 300, 200});
//   mdi_cascade(client);
#pragma once

#include <string_view>

#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

/// The class of MDI client windows, registered by the window system itself.
inline constexpr std::string_view mdi_client_class = "MDIClient";

/// Step of a cascade: each child lies this far right of and below the one under it.
inline constexpr int cascade_step = 22;

/// Creates the client over the frame's whole client area. `window_menu` is the popup that lists
/// the children; `first_child_id` the id of the first.
[[nodiscard]] Window create_mdi_client(Window frame, Menu window_menu, int first_child_id = 1);
/// Creates a child frame in the client and activates it; its rectangle lies in the client area.
[[nodiscard]] Window create_mdi_child(Window client, std::string_view class_name,
                                      std::string_view title, Style style, const PixelRect& rect);
/// The client of an MDI child, none for any other window.
[[nodiscard]] Window mdi_client_of(Window child);
[[nodiscard]] Window mdi_active_child(Window client);

/// Cascades the visible children that are not iconic, the bottom one at (0, 0) and each next one
/// `cascade_step` further, all three quarters of the client's width and height; a child that
/// would leave the client starts again at (0, 0).
void mdi_cascade(Window client);
/// Tiles the visible children that are not iconic in k = ceil(sqrt(n)) lines, rows when
/// `horizontal` and else columns, filled from the top left with ceil(n / k) children a line and
/// the rest on the last; lines and children share the space evenly, the last taking what is left.
void mdi_tile(Window client, bool horizontal);

/// The default procedure of a child frame: activation and close within the client.
std::int64_t mdi_child_default(const Message& message);
/// The default procedure of a frame with a client: keeps the client over the frame's client area.
std::int64_t frame_default(Window client, const Message& message);

}  // namespace zor::window_system
