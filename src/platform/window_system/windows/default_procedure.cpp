// What a window does with a message its own procedure passes on.
#include <algorithm>

#include "platform/window_system/windows/cursors.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace {

// Has to equal the padding that menu_bar in compose.cpp draws with, or clicks land on the wrong
// item.
constexpr int bar_item_padding = 8;

// The bar item under a screen point, with the left edge of its text.
struct BarHit {
  int position = -1;
  int left = 0;
  int bottom = 0;
};

// Walks the items as menu_bar in compose.cpp lays them out, since no item positions are stored; a
// change to wrapping or widths belongs in both. The result is in screen coordinates, and position
// -1 means no bar or no item there.
BarHit bar_item_at(Window window, PackedPoint point) {
  const auto* record = detail::find(window);
  const auto* bar = record ? detail::find(record->menu) : nullptr;
  if (!bar) return {};
  const PixelRect picture = detail::picture_rect(*record);
  const int width = picture.width();
  int x = 0, line = 0;
  for (std::size_t i = 0; i < bar->items.size(); ++i) {
    const int item_width = detail::menu_text_width(bar->items[i].text) + 2 * bar_item_padding;
    if (x > 0 && x + item_width > width) {
      x = 0;
      ++line;
    }
    const int top = picture.top + line * menu_bar_line_height;
    if (point.x >= picture.left + x && point.x < picture.left + x + item_width && point.y >= top &&
        point.y < top + menu_bar_line_height)
      return {static_cast<int>(i), picture.left + x, top + menu_bar_line_height};
    x += item_width;
  }
  return {};
}

void menu_bar_click(Window window, PackedPoint point) {
  const BarHit hit = bar_item_at(window, point);
  if (hit.position < 0) return;
  const Menu bar = menu_of(window);
  const auto item = menu_item(bar, ItemBy::position, static_cast<std::uint32_t>(hit.position));
  // A grayed item ignores the click, and an item that is neither popup nor command falls through
  // both branches.
  if (!item || has(item->flags, MenuFlags::grayed)) return;
  if (item->kind == MenuItem::Kind::popup) {
    (void)track_popup_menu(item->popup, hit.left, hit.bottom, window);
  } else if (item->kind == MenuItem::Kind::command) {
    (void)post_message(window, MessageKind::command, item->command_id);
  }
}

// The left end of a caption that the window system draws, a square as high as the caption, opens
// the system menu; its choice comes as a system command.
void caption_click(Window window, PackedPoint point) {
  const auto outer = window_rect(window);
  // Only a window with a parent gets this far; a top-level window's caption is left alone.
  if (!outer || !parent_of(window)) return;
  const int frame = frame_width_of(style_of(window));
  const int left = outer->left + frame, bottom = outer->top + frame + caption_height;
  // The square spans caption_height pixels from inside the frame: with a left edge of 104 and a
  // height of 20, x from 104 to 123 counts. Its top is not tested, as the caller has already
  // matched the caption area.
  if (point.x < left || point.x >= left + caption_height || point.y >= bottom) return;
  // The choice comes back as the result and is posted here, unlike in menu_bar_click, which passes
  // the window along and drops the result; 0 posts nothing.
  if (const int chosen = track_popup_menu(system_menu(window), left, bottom, {}); chosen != 0)
    (void)post_message(window, MessageKind::system_command, static_cast<std::uint32_t>(chosen));
}

// Alt+Space opens the system menu of the top-level window, under its client area's corner.
void system_menu_key(Window window) {
  // The key may arrive at a child, but the menu and the posted command belong to its top-level
  // window.
  const Window top = top_level_of(window);
  const auto origin = client_origin(top);
  if (!origin) return;
  if (const int chosen = track_popup_menu(system_menu(top), origin->x, origin->y, {}); chosen != 0)
    (void)post_message(top, MessageKind::system_command, static_cast<std::uint32_t>(chosen));
}

}  // namespace

std::int64_t default_procedure(const Message& message) {
  const Window window = message.window;
  switch (message.kind) {
    case MessageKind::close: (void)destroy_window(window); return 0;
    // Even a window that draws nothing goes through a begin and end of painting; flush_display
    // holds back the picture of a whole top-level window while one of its windows waits for a
    // paint.
    case MessageKind::paint:
      (void)begin_paint(window);
      end_paint(window);
      return 0;
    case MessageKind::set_cursor:
      // The hit area is in the data here, but in the word for a button press, whose data holds the
      // point. The result is 1 only when the class cursor was set; the arrow gives 0.
      if (const auto window_class = class_of(window);
          window_class && static_cast<HitArea>(message.data) == HitArea::client) {
        set_cursor(window_class->cursor);
        return 1;
      }
      set_cursor(CursorShape::arrow);
      return 0;
    case MessageKind::nonclient_button_down:
      if (static_cast<HitArea>(message.word) == HitArea::menu)
        menu_bar_click(window, unpack_point(message.data));
      else if (static_cast<HitArea>(message.word) == HitArea::caption)
        caption_click(window, unpack_point(message.data));
      return 0;
    case MessageKind::key_down:
      if (message.word == static_cast<std::uint32_t>(Key::space) &&
          has(KeyState{static_cast<std::uint32_t>(message.data)}, KeyState::alt))
        system_menu_key(window);
      return 0;
    case MessageKind::system_command:
      switch (static_cast<SystemCommand>(message.word)) {
        case SystemCommand::close:
          // A close item missing from the system menu does not forbid closing, only a grayed one
          // does. The close is posted as a message of its own, so the window's procedure can
          // handle it before the default destroys the window.
          if (const auto item = menu_item(system_menu(window), ItemBy::command, message.word);
              !item || !has(item->flags, MenuFlags::grayed))
            (void)post_message(window, MessageKind::close);
          return 0;
        case SystemCommand::minimize: show_window(window, Show::minimize); return 0;
        case SystemCommand::restore: show_window(window, Show::restore); return 0;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace zor::window_system
