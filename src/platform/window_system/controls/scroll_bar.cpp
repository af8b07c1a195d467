// The scroll-bar control: two arrows and a trough with a thumb. It tells its parent what the user
// does and moves only when the parent sets its position.
#include <algorithm>

#include "platform/window_system/controls/control_record.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system::detail {
namespace {

constexpr Pixel trough_colour = colour_of(224, 224, 224);

bool vertical(const ControlRecord& record) {
  return record.kind == ControlKind::vertical_scroll_bar;
}

// Both the drawing and the hit tests take their length from here, so they agree on the axis. If
// the client area can't be read, the length is 0, which thumb_of turns into a thumb of size 0.
int length_of(Window bar, const ControlRecord& record) {
  const auto client = client_rect(bar).value_or(PixelRect{});
  return vertical(record) ? client.height() : client.width();
}

/// The position of a thumb whose leading edge lies at `start` along the bar.
int position_at(const ScrollState& state, int length, int start) {
  // Inverse of thumb_of, which supplies the thumb size so that both use the same travel.
  const Thumb thumb = thumb_of(state, length);
  const int travel = length - 2 * scroll_arrow_size - thumb.size;
  // With no room to travel or an empty range there is only one possible answer, and the return
  // also keeps the division below from dividing by zero.
  if (travel <= 0 || state.maximum <= state.minimum) return state.minimum;
  const int along = std::clamp(start - scroll_arrow_size, 0, travel);
  const long long span = static_cast<long long>(state.maximum) - state.minimum;
  // Adding half the travel rounds to the nearest position instead of down. With a travel of 100
  // and a range of 0 to 10, 37 pixels along gives (370 + 50) / 100 = 4. The span is 64-bit, so the
  // product is too.
  return state.minimum + static_cast<int>((along * span + travel / 2) / travel);
}

// Packs the scroll code into the low 16 bits of the word and the position into the high 16, with
// the bar's id as the data. A position of -2 travels as 0xFFFE in the high half, so the receiver
// has to read that half as signed.
void tell(Window bar, const ControlRecord& record, ScrollCode code, int position) {
  const MessageKind kind =
      vertical(record) ? MessageKind::vertical_scroll : MessageKind::horizontal_scroll;
  (void)send_message(parent_of(bar), kind,
                     static_cast<std::uint32_t>(code) |
                         static_cast<std::uint32_t>(static_cast<std::uint16_t>(position)) << 16U,
                     bar.id);
}

// Turns a stretch along the bar into a rectangle spanning its full breadth, so the callers need
// not care which way the bar runs.
PixelRect along(const ControlRecord& record, const PixelRect& all, int start, int end) {
  return vertical(record) ? PixelRect{0, start, all.right, end}
                          : PixelRect{start, 0, end, all.bottom};
}

// Draws straight to the surface and marks it at the end, which lets the range and position
// messages call it directly as well as the paint message.
void paint(Window bar, const ControlRecord& record) {
  Surface& surface = *surface_of(bar);
  const PixelRect all = surface.bounds();
  const int length = length_of(bar, record);
  surface.fill(all, trough_colour);
  draw_bevel(surface, along(record, all, 0, scroll_arrow_size), false);
  draw_bevel(surface, along(record, all, length - scroll_arrow_size, length), false);
  // Arrow heads as small triangles of frame colour.
  const int cross = vertical(record) ? all.width() : all.height();
  // Each step draws a one-pixel strip 1, 3, 5 and then 7 pixels across. The near head grows from
  // its tip towards the trough and the far head does the same from the other end, so both point
  // outwards.
  for (int step = 0; step < 4; ++step) {
    const int a = cross / 2 - step, b = cross / 2 + step + 1;
    const int near = scroll_arrow_size / 2 - 2 + step,
              far = length - scroll_arrow_size / 2 + 1 - step;
    if (vertical(record)) {
      surface.fill({a, near, b, near + 1}, frame_colour);
      surface.fill({a, far, b, far + 1}, frame_colour);
    } else {
      surface.fill({near, a, near + 1, b}, frame_colour);
      surface.fill({far, a, far + 1, b}, frame_colour);
    }
  }
  const Thumb thumb = thumb_of(record.scroll, length);
  // An empty range leaves a bare trough, although thumb_of still reports a thumb with a size for
  // it.
  if (record.scroll.maximum > record.scroll.minimum && thumb.size > 0)
    draw_bevel(surface, along(record, all, thumb.start, thumb.start + thumb.size), false);
  surface.mark(all);
}

// Sorts the press by where it falls: arrows first, then the trough before or after the thumb, then
// the thumb itself. All but a thumb press report at once; a thumb press only records the grab and
// leaves the reports to drag.
void press(Window bar, ControlRecord& record, PackedPoint at) {
  (void)set_focus(bar);
  set_capture(bar);
  const int length = length_of(bar, record);
  const int point = vertical(record) ? at.y : at.x;
  const Thumb thumb = thumb_of(record.scroll, length);
  // Clears the code, drag flag and grab of any earlier press but carries over the arrows setting,
  // which belongs to the bar and not to one press.
  record.track = {.arrows = record.track.arrows};
  const bool on_arrow = point < scroll_arrow_size || point >= length - scroll_arrow_size;
  if (on_arrow && !record.track.arrows) {
    // Giving up the capture makes release return early, so a press on a disabled arrow sends the
    // parent neither a scroll code nor end_scroll.
    release_capture();
    return;
  }
  if (point < scroll_arrow_size) {
    record.track.code = static_cast<int>(ScrollCode::line_up);
  } else if (point >= length - scroll_arrow_size) {
    record.track.code = static_cast<int>(ScrollCode::line_down);
  } else if (point < thumb.start) {
    record.track.code = static_cast<int>(ScrollCode::page_up);
  } else if (point >= thumb.start + thumb.size) {
    record.track.code = static_cast<int>(ScrollCode::page_down);
  } else {
    record.track.dragging = true;
    // Remembers where inside the thumb the pointer took hold. With the thumb starting at 42 and a
    // press at 50 the grab is 8, so moving the pointer to 60 puts the leading edge at 52 and the
    // thumb doesn't jump.
    record.track.grab = point - thumb.start;
    return;
  }
  // The position sent is the current one, not a target: working out the new position for a line or
  // page is left to the parent.
  tell(bar, record, static_cast<ScrollCode>(record.track.code), record.scroll.position);
}

// Reports the position the thumb would have under the pointer without storing it. The thumb is
// redrawn elsewhere only when the parent sends scroll_set_position.
void drag(Window bar, ControlRecord& record, PackedPoint at, ScrollCode code) {
  const int point = vertical(record) ? at.y : at.x;
  tell(bar, record, code,
       position_at(record.scroll, length_of(bar, record), point - record.track.grab));
}

void release(Window bar, ControlRecord& record, PackedPoint at) {
  if (capture() != bar) return;
  release_capture();
  // The final thumb report needs the grab, so it has to come before the track is reset.
  if (record.track.dragging) drag(bar, record, at, ScrollCode::thumb_position);
  record.track = {.arrows = record.track.arrows};
  tell(bar, record, ScrollCode::end_scroll, record.scroll.position);
}

// Each handled key sends its code followed by end_scroll, the same closing message a mouse press
// ends with. Arrow keys of both axes work whichever way the bar runs; false hands any other key to
// the default procedure.
bool bar_key(Window bar, const ControlRecord& record, Key key) {
  ScrollCode code{};
  switch (key) {
    case Key::home: code = ScrollCode::top; break;
    case Key::end: code = ScrollCode::bottom; break;
    case Key::up:
    case Key::left: code = ScrollCode::line_up; break;
    case Key::down:
    case Key::right: code = ScrollCode::line_down; break;
    case Key::page_up: code = ScrollCode::page_up; break;
    case Key::page_down: code = ScrollCode::page_down; break;
    default: return false;
  }
  tell(bar, record, code, record.scroll.position);
  tell(bar, record, ScrollCode::end_scroll, record.scroll.position);
  return true;
}

}  // namespace

Thumb thumb_of(const ScrollState& state, int length) {
  const int trough = length - 2 * scroll_arrow_size;
  if (trough <= 0) return {scroll_arrow_size, 0};
  // The thumb is as long as an arrow, or fills the trough when that is shorter. It does not grow
  // or shrink with the range.
  const int size = std::min(scroll_arrow_size, trough);
  const int travel = trough - size;
  if (state.maximum <= state.minimum) return {scroll_arrow_size, size};
  const long long offset = static_cast<long long>(state.position) - state.minimum;
  const long long span = static_cast<long long>(state.maximum) - state.minimum;
  // With a travel of 100, a range of 0 to 50 and a position of 25, the thumb starts 25 * 100 / 50
  // = 50 pixels past the first arrow. The setters clamp the position into the range, which keeps
  // the thumb inside the trough.
  return {scroll_arrow_size + static_cast<int>(offset * travel / span), size};
}

std::int64_t scroll_bar_procedure(const Message& message) {
  const Window bar = message.window;
  std::int64_t result = 0;
  if (common_message(message, result)) return result;
  ControlRecord* record = control_record(bar);
  if (!record) return default_procedure(message);
  ScrollState& state = record->scroll;
  switch (message.kind) {
    case MessageKind::paint:
      (void)begin_paint(bar);
      paint(bar, *record);
      end_paint(bar);
      return 0;
    case MessageKind::scroll_set_range:
      state.minimum = static_cast<std::int16_t>(low_half(message.word));
      // Raises the maximum to at least the minimum, since std::clamp needs ordered bounds. A word
      // holding 10 and 5 gives the range 10 to 10, and the position becomes 10.
      state.maximum = std::max(
          state.minimum, static_cast<int>(static_cast<std::int16_t>(high_half(message.word))));
      state.position = std::clamp(state.position, state.minimum, state.maximum);
      paint(bar, *record);
      return 1;
    case MessageKind::scroll_set_position:
      // The low half is read as signed, so 0xFFFF means -1 before clamping. Nothing is reported to
      // the parent here, so it can set the position while answering a scroll message without
      // starting another round.
      state.position =
          std::clamp(static_cast<int>(static_cast<std::int16_t>(low_half(message.word))),
                     state.minimum, state.maximum);
      paint(bar, *record);
      return 1;
    case MessageKind::scroll_position: return state.position;
    case MessageKind::enable_arrows: record->track.arrows = message.word != 0; return 0;
    case MessageKind::left_button_down: press(bar, *record, unpack_point(message.data)); return 0;
    case MessageKind::mouse_move:
      if (record->track.dragging && capture() == bar)
        drag(bar, *record, unpack_point(message.data), ScrollCode::thumb_track);
      return 0;
    case MessageKind::left_button_up: release(bar, *record, unpack_point(message.data)); return 0;
    case MessageKind::key_down:
      if (bar_key(bar, *record, Key{message.word})) return 0;
      return default_procedure(message);
    default: return default_procedure(message);
  }
}

}  // namespace zor::window_system::detail
