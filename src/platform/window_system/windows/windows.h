// Windows and their classes. A class gives a window its procedure, cursor, icon and background;
// a window is top-level (shown by the display in a frame of its own) or the child of another,
// placed in its parent's client area. Every window keeps a surface of its client area that
// drawing writes into; the display shows a top-level window's surface composed with its visible
// children. A window's procedure can be replaced, and the replacement calls the old one.
//
//   register_class({.name = "CanvasClass", .procedure = canvas_procedure});
//   const Window frame = create_window({.class_name = "CanvasClass", .title = "View 1",
//                                       .style = Style::overlapped_window | Style::visible,
//                                       .rect = {100, 50, 308, 194}});
//   surface_of(frame)->fill({0, 0, 10, 10}, colour_of(255, 0, 0));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/drawing/context.h"
#include "platform/window_system/messages/messages.h"
#include "platform/window_system/surface/surface.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/styles.h"

namespace zor::window_system {

/// A window procedure: handles one message and gives its result.
using Procedure = std::int64_t (*)(const Message& message);

/// The cursors of the window system, shown from the display's own cursor font.
enum class CursorShape : std::uint32_t {
  none = 0,
  arrow,
  wait,
  cross,
  hand,
  move,
  size_all,
  up_arrow,
  pencil,
  target,
  plus,
  question,
};

struct WindowClass {
  std::string name;
  Procedure procedure = nullptr;
  ClassStyle style = ClassStyle::none;
  int icon = 0;  ///< a resource number, 0 for none
  CursorShape cursor = CursorShape::arrow;
  Pixel background = colour_of(255, 255, 255);
  bool paints_background = true;  ///< false: the client starts undefined, as drawn
  std::string menu_name;
};

/// Registers the class; false (class_exists) when one of that name is registered.
[[nodiscard]] bool register_class(const WindowClass& window_class);
[[nodiscard]] bool class_registered(std::string_view name);
[[nodiscard]] std::optional<WindowClass> class_of(Window window);

struct WindowRequest {
  std::string_view class_name;
  std::string_view title;
  Style style = Style::none;
  /// The outer rectangle: on the screen for a top-level window, in the parent's client area for a
  /// child.
  PixelRect rect;
  Window parent;
  Menu menu;                       ///< the menu bar of a top-level window
  int child_id = 0;                ///< the id of a child among its siblings
  std::int64_t creation_data = 0;  ///< handed to the `create` message as its data
};

/// Creates the window, sends it `create` and, with `Style::visible`, shows it. None (class_unknown,
/// bad_window for a parent that does not exist) on failure, reported as "CreateWindow".
[[nodiscard]] Window create_window(const WindowRequest& request);
/// Destroys the window with its children, the deepest first, each told `destroy`; the focus,
/// capture and activation it held move on. False (bad_window) when it does not exist.
[[nodiscard]] bool destroy_window(Window window);
[[nodiscard]] bool is_window(Window window);

[[nodiscard]] Window parent_of(Window window);
/// The children, from the bottom of their z-order to the top.
[[nodiscard]] std::vector<Window> children_of(Window window);
[[nodiscard]] Window child_with_id(Window parent, int child_id);
[[nodiscard]] int child_id_of(Window window);
/// Every top-level window, from the bottom of the z-order to the top.
[[nodiscard]] std::vector<Window> top_level_windows();
/// The top-level window that holds `window` (itself when it is one).
[[nodiscard]] Window top_level_of(Window window);

[[nodiscard]] Style style_of(Window window);
[[nodiscard]] std::string window_text(Window window);
[[nodiscard]] bool set_window_text(Window window, std::string_view text);

/// The outer rectangle on the screen; nothing (bad_window) when the window does not exist.
[[nodiscard]] std::optional<PixelRect> window_rect(Window window);
/// The outer rectangle in the parent's client area, or on the screen for a top-level window;
/// nothing (bad_window) when the window does not exist.
[[nodiscard]] std::optional<PixelRect> window_rect_in_parent(Window window);
/// The client area in its own coordinates: (0, 0, width, height).
[[nodiscard]] std::optional<PixelRect> client_rect(Window window);
/// The client area's top-left corner on the screen.
[[nodiscard]] std::optional<PackedPoint> client_origin(Window window);
/// Moves and sizes the window to the outer rectangle (in the parent's client area for a child),
/// sending `move` and `size` as they changed; `repaint` invalidates it.
[[nodiscard]] bool move_window(Window window, const PixelRect& rect, bool repaint = true);
[[nodiscard]] std::optional<PackedPoint> screen_to_client(Window window, PackedPoint point);
[[nodiscard]] std::optional<PackedPoint> client_to_screen(Window window, PackedPoint point);

enum class Show { hide, show, minimize, restore };
/// Shows, hides, iconifies or restores the window; true when it was visible before.
bool show_window(Window window, Show how);
[[nodiscard]] bool is_visible(Window window);
[[nodiscard]] bool is_iconic(Window window);

[[nodiscard]] Procedure procedure_of(Window window);
/// Puts in a new procedure and gives the one it replaced (null when the window does not exist).
Procedure set_procedure(Window window, Procedure procedure);
/// The procedure the window's class gives, for any message: the close of a `close` message, the
/// class cursor, the focus of a click, the system menu's commands.
std::int64_t default_procedure(const Message& message);

/// A value the owner keeps with the window.
void set_user_data(Window window, std::intptr_t value);
[[nodiscard]] std::intptr_t user_data(Window window);

/// The picture of the client area; null when the window does not exist.
[[nodiscard]] Surface* surface_of(Window window);

/// A drawing context on the window's client area, (0, 0) its top left; nothing (bad_window) when
/// the window does not exist. It holds while the window keeps its size.
[[nodiscard]] std::optional<DrawingContext> drawing_context_of(Window window);

/// Adds the rectangle (the whole client area when nothing) to the window's invalid area, to be
/// painted at the next queue read; `erase` fills it with the class background first.
bool invalidate(Window window, std::optional<PixelRect> area = std::nullopt, bool erase = true);
bool validate(Window window);
/// Sends `paint` at once when the window has an invalid area.
bool update_window(Window window);
struct PaintArea {
  PixelRect area;
  bool erased = false;
};
/// What to paint, erased when asked for; the invalid area is then empty.
[[nodiscard]] PaintArea begin_paint(Window window);
void end_paint(Window window);
[[nodiscard]] bool has_invalid_area(Window window);

enum class ZOrder { top, bottom, topmost, not_topmost };
/// Puts a top-level window at the place in the z-order; topmost windows stay above the others.
[[nodiscard]] bool set_z_order(Window window, ZOrder place);
[[nodiscard]] bool is_topmost(Window window);

/// Enables or disables input to the window; true when it was disabled before.
bool enable_window(Window window, bool enable);
[[nodiscard]] bool is_enabled(Window window);

/// The topmost visible window, top-level or child, at the screen point.
[[nodiscard]] Window window_at(PackedPoint screen_point);

}  // namespace zor::window_system
