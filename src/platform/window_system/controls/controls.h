// Controls: the child windows forms are built from, drawn by the window system itself. Each kind is
// a class with its own procedure, which a caller may replace and call on; what a control tells its
// parent arrives as messages:
// - a button click, a list's selection change (1) and double click (2): `command` with word
//   id | notification << 16 and data the control's window id; a right click anywhere on a control:
//   `context_menu` with the control's id and the screen point;
// - a scroll bar: `vertical_scroll` or `horizontal_scroll` with word code | position << 16 (a
//   `ScrollCode`) and data the bar's window id;
// - an owner-drawn button: `draw_item` (sent) with word the id and data
//   action | state << 8 (`DrawAction`, `DrawState`); the parent paints the button's surface.
//
//   const Window ok = create_control({.kind = ControlKind::default_push_button, .parent = form,
//                                     .id = 1, .text = "OK", .rect = {10, 10, 80, 33}});
//   set_control_font(ok, font_handle(*Font::find({.face = "MS Sans Serif", .height = -11})));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/windows/windows.h"

namespace zor::window_system {

enum class ControlKind {
  push_button,
  default_push_button,
  check_box,     ///< an automatic check box: a click flips it
  radio_button,  ///< an automatic radio button: a click checks it and clears its group
  group_box,
  owner_drawn_button,
  static_text,  ///< text on button face
  edit,         ///< a single-line edit
  list_box,
  horizontal_scroll_bar,
  vertical_scroll_bar,
};

/// The notifications of a `command` from a control, the high half of its word.
enum class Notification : std::uint32_t { clicked = 0, selection_changed = 1, double_clicked = 2 };

enum class DrawAction : std::uint32_t { draw_entire = 1, selection_changed = 2, focus_changed = 4 };
enum class DrawState : std::uint32_t { selected = 1, disabled = 4, focus = 0x10 };

struct ControlRequest {
  ControlKind kind = ControlKind::static_text;
  Window parent;
  int id = 0;
  std::string_view text;
  PixelRect rect;  ///< in the parent's client area
  /// Added to child | visible: `group`, `tab_stop`, `disabled`, `border`.
  Style style = Style::none;
  bool password = false;  ///< an edit that shows "*" for every character
};

/// Creates the control, visible, in the standard font; none (as `create_window`) on failure.
[[nodiscard]] Window create_control(const ControlRequest& request);
[[nodiscard]] std::optional<ControlKind> control_kind(Window control);

/// A handle for the font that `set_font` messages carry; the same font gives the same handle.
[[nodiscard]] std::uint32_t font_handle(const Font& font);
/// The font of a handle; nothing for 0 or a handle never given.
[[nodiscard]] const Font* font_of_handle(std::uint32_t handle);
/// Sends `set_font` (with a repaint when `redraw`).
void set_control_font(Window control, std::uint32_t handle, bool redraw = true);
/// The control's font: the one set, else the standard face.
[[nodiscard]] const std::optional<Font>& control_font(Window control);

/// Sets the text whole and repaints; an edit's caret goes to the end, and its limit governs only
/// what is typed.
bool set_control_text(Window control, std::string_view text);
void set_text_limit(Window edit, int characters);
/// The edit's caret, in characters from its start.
[[nodiscard]] int edit_caret(Window edit);

void set_check(Window button, bool checked);
[[nodiscard]] bool is_checked(Window button);

/// The list operations, by message. An index out of range selects nothing and gives -1.
int list_add(Window list, std::string_view text);
void list_reset(Window list);
/// The first entry equal to `text` ignoring case, from the start; -1 when none.
[[nodiscard]] int list_find_exact(Window list, std::string_view text);
int list_select(Window list, int index);
[[nodiscard]] int list_selection(Window list);
[[nodiscard]] std::optional<std::string> list_text(Window list, int index);
[[nodiscard]] int list_count(Window list);
void list_set_horizontal_extent(Window list, int pixels);
/// The first entry shown and how many rows fit.
struct ListView {
  int top = 0;
  int rows = 0;
};
[[nodiscard]] ListView list_view(Window list);

/// The range and position of a scroll-bar control, or of a window's own vertical (`bar` 1) or
/// horizontal bar: a scroll-bar control along its right or bottom edge, made when first used, that
/// reports to the window. A position is held within the range.
enum class ScrollBar { horizontal = 0, vertical = 1, control = 2 };
struct ScrollState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
};
/// False (as "SetScrollRange") for a bar that is not there.
[[nodiscard]] bool set_scroll_range(Window window, ScrollBar bar, int minimum, int maximum);
void set_scroll_position(Window window, ScrollBar bar, int position);
[[nodiscard]] ScrollState scroll_state(Window window, ScrollBar bar);

/// The widths of a scroll bar's arrows and of a list's vertical bar.
inline constexpr int scroll_arrow_size = 16;

}  // namespace zor::window_system
