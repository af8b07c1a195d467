// The messages of the window system: what a window procedure is handed, for input, painting,
// commands and the changes of a window's life. Kinds are this window system's own numbers; the few
// codes that callers compare against numbers they keep (scroll codes, size kinds) have fixed
// values.
//
//   const Message click{window, MessageKind::left_button_down, key_state(KeyState::shift),
//                       pack_point(30, 40)};
//   const auto [x, y] = unpack_point(click.data);  // (30, 40)
#pragma once

#include <cstdint>

#include "platform/window_system/messages/flags.h"

namespace zor::window_system {

/// A window: a number from 1 that is never given out twice in a process; 0 is none.
struct Window {
  std::uint32_t id = 0;
  explicit constexpr operator bool() const { return id != 0; }
  friend constexpr bool operator==(Window, Window) = default;
};

enum class MessageKind : std::uint16_t {
  none = 0,
  create,                 ///< sent once the window exists, before it is shown
  destroy,                ///< sent while the window and its children still exist
  move,                   ///< data: the new client origin in the parent, packed
  size,                   ///< word: a `SizeKind`; data: the new client width and height, packed
  activate,               ///< word: 1 activated, 0 deactivated; data: the other window's id
  set_focus,              ///< word: the id of the window that lost the focus
  kill_focus,             ///< word: the id of the window that gets the focus
  paint,                  ///< the window has an invalid area; `begin_paint` takes it
  close,                  ///< the user or the window manager asks the window to close
  quit,                   ///< word: the exit code given to `post_quit`
  show,                   ///< word: 1 shown, 0 hidden
  set_cursor,             ///< word: the id of the window under the cursor; data: a `HitArea`
  key_down,               ///< word: a `Key`; data: the `KeyState`, and above its 32 bits the
                          ///< character the display gives the key, when it gives one
  key_up,                 ///< word: a `Key`; data: the `KeyState`
  character,              ///< word: the character a key gave; data: the `KeyState`
  command,                ///< word: command id | source << 16 (0 menu, 1 accelerator or control)
  system_command,         ///< word: a `SystemCommand` or a system-menu item id
  timer,                  ///< word: the timer id
  horizontal_scroll,      ///< word: scroll code | position << 16; data: the scroll bar's id
  vertical_scroll,        ///< as `horizontal_scroll`
  init_dialog,            ///< sent to a dialog procedure before the dialog is shown
  set_font,               ///< word: a font handle the widgets give their controls
  menu_select,            ///< word: the item under the pointer in an open menu
  limit_text,             ///< word: the most characters an edit control takes
  nonclient_button_down,  ///< word: the `HitArea`; data: the screen point, packed
  // The messages of controls; see controls/controls.h for their words and results.
  get_font = 0x300,        ///< gives the font handle of a control, 0 for the standard font
  set_check,               ///< word: 0 clear, 1 checked
  get_check,               ///< gives 0 or 1
  erase_background,        ///< a text control asks itself before it fills; 0 keeps what is there
  context_menu,            ///< word: the control's id; data: the screen point, packed
  draw_item,               ///< to an owner-drawn button's parent; see controls.h
  list_add,                ///< data: a `const std::string_view*`; gives the new index or -1
  list_reset,              ///< removes every entry
  list_find_exact,         ///< data: a `const std::string_view*`; gives the first index or -1
  list_select,             ///< word: the index, 0xFFFFFFFF clears; gives -1 when out of range
  list_selection,          ///< gives the selected index or -1
  list_text,               ///< word: the index; data: a `std::string*` to fill; -1 out of range
  list_count,              ///< gives the number of entries
  list_horizontal_extent,  ///< word: the width in pixels the list scrolls over
  scroll_set_range,        ///< word: minimum | maximum << 16 as 16-bit values
  scroll_set_position,     ///< word: the position as a 16-bit value; clamped to the range
  scroll_position,         ///< gives the position
  enable_arrows,           ///< word: 1 the arrows answer clicks, 0 they do not
  mouse_move = 0x200,      ///< word: `KeyState`; data: the pointer in the client area, packed
  left_button_down,        ///< mouse messages run from here to `middle_button_double`
  left_button_up,
  left_button_double,
  right_button_down,
  right_button_up,
  right_button_double,
  middle_button_down,
  middle_button_up,
  middle_button_double,
  user = 0x400,  ///< kinds from here are the callers' own
};

/// The first and the last of the mouse-button kinds, for peeking at buttons only.
inline constexpr MessageKind first_button_kind = MessageKind::left_button_down;
inline constexpr MessageKind last_button_kind = MessageKind::middle_button_double;

/// How a window's size changed, the word of a `size` message.
enum class SizeKind : std::uint32_t { restored = 0, minimized = 1, maximized = 2 };

/// What a scroll bar reports, the low half of a scroll message's word.
enum class ScrollCode : std::uint32_t {
  line_up = 0,
  line_down = 1,
  page_up = 2,
  page_down = 3,
  thumb_position = 4,
  thumb_track = 5,
  top = 6,
  bottom = 7,
  end_scroll = 8,
};

/// Requests of a window's system menu.
enum class SystemCommand : std::uint32_t {
  minimize = 0xF020,
  maximize = 0xF030,
  close = 0xF060,
  restore = 0xF120,
};

/// Where a point lies in a window, the data of a `set_cursor` message.
enum class HitArea : std::uint32_t { nowhere = 0, client = 1, caption = 2, menu = 5, border = 18 };

/// The buttons and modifiers held during an input message.
enum class KeyState : std::uint32_t {
  none = 0,
  left = 0x1,
  right = 0x2,
  shift = 0x4,
  control = 0x8,
  middle = 0x10,
  alt = 0x20,
};

template <>
inline constexpr bool is_flag_set<KeyState> = true;

[[nodiscard]] constexpr std::uint32_t key_state(KeyState state) {
  return static_cast<std::uint32_t>(state);
}

/// Keys as key messages name them: letters are their upper-case characters, digits their
/// characters, the rest the values below.
enum class Key : std::uint32_t {
  backspace = 0x08,
  tab = 0x09,
  enter = 0x0D,
  shift = 0x10,
  control = 0x11,
  escape = 0x1B,
  space = 0x20,
  page_up = 0x21,
  page_down = 0x22,
  end = 0x23,
  home = 0x24,
  left = 0x25,
  up = 0x26,
  right = 0x27,
  down = 0x28,
  del = 0x2E,
  digit_0 = '0',
  letter_a = 'A',
  f1 = 0x70,
  /// A key that types a character and has no code of its own here: punctuation and the like.
  other = 0xE5,
};

[[nodiscard]] constexpr Key letter_key(char upper) {
  return Key{static_cast<std::uint32_t>(upper)};
}

/// One message: the window it is for (none for a message to the queue itself), its kind and two
/// values whose meaning the kind gives.
struct Message {
  Window window;
  MessageKind kind = MessageKind::none;
  std::uint32_t word = 0;
  std::int64_t data = 0;
  friend constexpr bool operator==(const Message&, const Message&) = default;
};

/// Two 16-bit signed values in one: x in the low half, y in the high half.
[[nodiscard]] constexpr std::int64_t pack_point(int x, int y) {
  return static_cast<std::int64_t>(static_cast<std::uint16_t>(x)) |
         static_cast<std::int64_t>(static_cast<std::uint16_t>(y)) << 16;
}
struct PackedPoint {
  int x = 0;
  int y = 0;
};
[[nodiscard]] constexpr PackedPoint unpack_point(std::int64_t data) {
  return {static_cast<std::int16_t>(data & 0xFFFF),
          static_cast<std::int16_t>((data >> 16) & 0xFFFF)};
}
[[nodiscard]] constexpr std::uint32_t low_half(std::uint32_t word) { return word & 0xFFFFU; }
[[nodiscard]] constexpr std::uint32_t high_half(std::uint32_t word) { return word >> 16U; }

[[nodiscard]] constexpr bool is_button_message(MessageKind kind) {
  return kind >= first_button_kind && kind <= last_button_kind;
}
[[nodiscard]] constexpr bool is_mouse_message(MessageKind kind) {
  return kind >= MessageKind::mouse_move && kind <= last_button_kind;
}

}  // namespace zor::window_system
