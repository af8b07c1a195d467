// The records of controls and what their procedures share, private to this library.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/messages/messages.h"

namespace zor::window_system::detail {

struct EditState {
  int caret = 0;   ///< in characters
  int scroll = 0;  ///< the first character shown
  int limit = 0;   ///< 0: no limit
  bool password = false;
};

/// The texts of a list, one after the other in one buffer, so that a list of any length costs
/// two allocations that grow, not one for each entry.
class TextPool {
 public:
  [[nodiscard]] std::size_t size() const { return ends_.size(); }
  [[nodiscard]] bool empty() const { return ends_.empty(); }
  [[nodiscard]] std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(characters_).substr(start, ends_[i] - start);
  }
  void push_back(std::string_view text) {
    characters_.append(text);
    ends_.push_back(characters_.size());
  }
  void clear() {
    characters_.clear();
    ends_.clear();
  }

 private:
  std::string characters_;
  std::vector<std::size_t> ends_;
};

struct ListState {
  TextPool entries;
  int selection = -1;
  int top = 0;
  int extent = 0;  ///< the width scrolled over; wider than the list gives a horizontal offset
  /// The last press, which a second one soon after and close by makes a double click.
  std::chrono::steady_clock::time_point last_press;
  PackedPoint last_press_at{-100, -100};
};

struct ScrollTrack {
  bool dragging = false;
  int grab = 0;  ///< where in the thumb the pointer took it
  int code = -1;
  bool arrows = true;  ///< whether the arrows answer clicks
};

struct ControlRecord {
  ControlKind kind = ControlKind::static_text;
  std::uint32_t font = 0;
  bool checked = false;
  bool pressed = false;
  EditState edit;
  ListState list;
  ScrollState scroll;
  ScrollTrack track;
};

/// The record of a control; null for any other window.
ControlRecord* control_record(Window window);

/// Fills the surface, then draws a raised (or sunken) edge of one pixel.
void draw_bevel(Surface& surface, const PixelRect& rect, bool sunken);
/// Writes a line in the control's font, its cell's top left at (x, y), within `clip`.
void write_text(Window control, Surface& surface, int x, int y, std::string_view text, Pixel colour,
                const PixelRect& clip);
[[nodiscard]] int text_width_in(Window control, std::string_view text);
[[nodiscard]] int line_height_in(Window control);
/// Posts `command` to the parent with the control's id and the notification.
void notify_parent(Window control, Notification notification);
/// Handles what every control does alike: fonts, erase, the right button; nothing else.
[[nodiscard]] bool common_message(const Message& message, std::int64_t& result);

std::int64_t button_procedure(const Message& message);
std::int64_t edit_procedure(const Message& message);
std::int64_t list_procedure(const Message& message);
std::int64_t scroll_bar_procedure(const Message& message);
/// The bar's thumb for a given state in a trough along `length` pixels (both arrows included).
struct Thumb {
  int start = 0;
  int size = 0;
};
[[nodiscard]] Thumb thumb_of(const ScrollState& state, int length);

}  // namespace zor::window_system::detail
