// The styles of windows and classes, as bit sets.
#pragma once

#include <cstdint>

#include "platform/window_system/messages/flags.h"

namespace zor::window_system {

enum class Style : std::uint32_t {
  none = 0,
  child = 0x1,          ///< lives in its parent's client area and moves with it
  visible = 0x2,        ///< shown from the start
  caption = 0x4,        ///< a title bar
  system_menu = 0x8,    ///< a system menu with Close
  sizing_frame = 0x10,  ///< a frame of `sizing_frame_width` the user can drag
  minimize_box = 0x20,
  maximize_box = 0x40,
  dialog_frame = 0x80,  ///< a frame of `dialog_frame_width`
  popup = 0x100,        ///< a top-level window without the window manager's frame
  clip_children = 0x200,
  border = 0x400,           ///< a thin frame, as `dialog_frame`
  disabled = 0x800,         ///< created disabled
  mdi_child = 0x1000,       ///< a frame inside an MDI client
  default_button = 0x2000,  ///< for buttons: the one Return presses
  group = 0x4000,           ///< for controls: the first of a group, up to the next with it
  tab_stop = 0x8000,        ///< for controls: Tab in a dialog stops here
  password = 0x10000,       ///< for edits: a "*" shown for every character
  overlapped_window = caption | system_menu | sizing_frame | minimize_box | maximize_box,
};

template <>
inline constexpr bool is_flag_set<Style> = true;

/// Class styles: which size changes repaint the whole window, and whether double clicks are told.
enum class ClassStyle : std::uint32_t {
  none = 0,
  vertical_redraw = 0x1,
  horizontal_redraw = 0x2,
  double_clicks = 0x8,
  global = 0x4000,
};

template <>
inline constexpr bool is_flag_set<ClassStyle> = true;

}  // namespace zor::window_system
