// Buttons of every kind and static text: drawn on button face, pressed by the left button or by
// Space while they hold the focus.
#include <algorithm>
#include <cmath>

#include "platform/window_system/controls/control_record.h"
#include "platform/window_system/windows/chrome_text.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system::detail {
namespace {

// Side in pixels of the square that holds a check box or radio mark; the insets in paint_mark are
// chosen to centre within it.
constexpr int mark_box_size = 13;

// A window without a control record is simply not a radio button, so a group may hold windows of
// other sorts.
bool is_auto_radio(Window window) {
  const auto* record = control_record(window);
  return record && record->kind == ControlKind::radio_button;
}

/// The siblings of the control's group: from the nearest one at or before it with the group
/// style, up to the next with it.
std::vector<Window> group_of(Window control) {
  // For siblings A, B, C, D with the group style on A and C, B yields A and B, and C yields C and
  // D. Without any group style all the siblings form one group.
  const std::vector<Window> siblings = children_of(parent_of(control));
  const auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return {control};
  auto first = at;
  while (first != siblings.begin() && !has(style_of(*first), Style::group))
    --first;
  // Starts after the control, so that its own group style does not end the group at once.
  auto last = at + 1;
  while (last != siblings.end() && !has(style_of(*last), Style::group))
    ++last;
  return {first, last};
}

// Other kinds of control in the group keep their state. Choosing the radio button that is already
// chosen leaves it so.
void check_radio(Window radio) {
  for (const Window other : group_of(radio)) {
    if (other != radio && is_auto_radio(other)) set_check(other, false);
  }
  set_check(radio, true);
}

std::uint32_t draw_state(Window button, bool pressed) {
  std::uint32_t state = 0;
  if (pressed) state |= static_cast<std::uint32_t>(DrawState::selected);
  if (!is_enabled(button)) state |= static_cast<std::uint32_t>(DrawState::disabled);
  if (focus() == button) state |= static_cast<std::uint32_t>(DrawState::focus);
  return state;
}

// The word carries the child's id. The data carries the action in its low bits and the draw state
// from bit 8 up: action 1 with state 0x11 would travel as 0x1101. The parent's answer is ignored.
void ask_owner_draw(Window button, DrawAction action, bool pressed) {
  (void)send_message(parent_of(button), MessageKind::draw_item,
                     static_cast<std::uint32_t>(child_id_of(button)),
                     static_cast<std::int64_t>(static_cast<std::uint32_t>(action) |
                                               draw_state(button, pressed) << 8U));
}

/// Fills the disc whose bounding square of `size` pixels has its top left corner at (left, top):
/// in each row the pixels whose centres lie within the circle.
void fill_disc(Surface& surface, int left, int top, int size, Pixel colour) {
  const double radius = size / 2.0;
  for (int row = 0; row < size; ++row) {
    // Measured from the row's centre. For size 13 the radius is 6.5: row 0 has dy -6 and half 2.5,
    // filling columns 4 to 8, and row 6 has dy 0 and fills all 13.
    const double dy = row + 0.5 - radius;
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    const auto from = static_cast<int>(std::lround(radius - half));
    const auto to = static_cast<int>(std::lround(radius + half));
    if (to > from) surface.fill({left + from, top + row, left + to, top + row + 1}, colour);
  }
}

/// The box of a check box, with a filled square when checked; the circle of a radio button, with
/// a dot when chosen.
void paint_mark(Window button, Surface& surface, const ControlRecord& record) {
  const int top = (surface.height() - mark_box_size) / 2;
  if (record.kind == ControlKind::radio_button) {
    // Each disc is painted over the one before: 13 pixels of shadow, 11 of highlight that leave a
    // thin rim, then a dot of 5 with 4 pixels free on either side.
    fill_disc(surface, 0, top, mark_box_size, button_shadow);
    fill_disc(surface, 1, top + 1, mark_box_size - 2, button_highlight);
    if (record.checked) fill_disc(surface, 4, top + 4, mark_box_size - 8, frame_colour);
  } else {
    surface.fill({0, top, mark_box_size, top + mark_box_size}, button_shadow);
    surface.fill({1, top + 1, mark_box_size - 1, top + mark_box_size - 1}, button_highlight);
    // The inset of 3 leaves a mark of 7 pixels in the box of 13.
    if (record.checked)
      surface.fill({3, top + 3, mark_box_size - 3, top + mark_box_size - 3}, frame_colour);
  }
  const Pixel ink = is_enabled(button) ? frame_colour : button_shadow;
  write_text(button, surface, mark_box_size + 4, (surface.height() - line_height_in(button)) / 2,
             chrome_label(window_text(button)), ink, surface.bounds());
}

// Dereferences the control record untested, so callers must have found it first, as
// button_procedure does before it handles a message.
void paint(Window button) {
  ControlRecord& record = *control_record(button);
  Surface& surface = *surface_of(button);
  const PixelRect all = surface.bounds();
  const std::string label = chrome_label(window_text(button));
  const Pixel ink = is_enabled(button) ? frame_colour : button_shadow;
  switch (record.kind) {
    case ControlKind::owner_drawn_button:
      // The parent does the drawing, so this returns before the surface is touched or marked.
      ask_owner_draw(button, DrawAction::draw_entire, record.pressed);
      return;
    case ControlKind::static_text:
      // A replaced procedure may keep what lies under the text, such as a picture.
      if (send_message(button, MessageKind::erase_background) != 0) surface.fill(all, button_face);
      // Uses the window text as it stands, where the other kinds write the label that chrome_label
      // makes of it.
      write_text(button, surface, 0, 0, window_text(button), ink, all);
      break;
    case ControlKind::group_box: {
      surface.fill(all, button_face);
      // The top edge of the frame runs through the middle of the label's line.
      const int middle = line_height_in(button) / 2;
      const PixelRect frame{0, middle, all.right, all.bottom};
      surface.fill({frame.left, frame.top, frame.right, frame.top + 1}, button_shadow);
      surface.fill({frame.left, frame.top, frame.left + 1, frame.bottom}, button_shadow);
      surface.fill({frame.left, frame.bottom - 1, frame.right, frame.bottom}, button_shadow);
      surface.fill({frame.right - 1, frame.top, frame.right, frame.bottom}, button_shadow);
      if (!label.empty()) {
        // Clears a gap in the top edge, so it must follow the frame and precede the text. A label
        // 30 pixels wide clears columns 6 to 39 and is written from 8, with 2 pixels free on
        // either side.
        surface.fill({6, 0, 10 + text_width_in(button, label), middle + 1}, button_face);
        write_text(button, surface, 8, 0, label, ink, all);
      }
      break;
    }
    case ControlKind::check_box:
    case ControlKind::radio_button:
      surface.fill(all, button_face);
      paint_mark(button, surface, record);
      break;
    default: {
      draw_bevel(surface, all, record.pressed);
      if (record.kind == ControlKind::default_push_button) {
        surface.fill({0, all.bottom - 1, all.right, all.bottom}, frame_colour);
        surface.fill({all.right - 1, 0, all.right, all.bottom}, frame_colour);
      }
      // A pressed button's label moves one pixel right and down, along with the bevel drawn as
      // pressed.
      const int shift = record.pressed ? 1 : 0;
      write_text(button, surface, (all.width() - text_width_in(button, label)) / 2 + shift,
                 (all.height() - line_height_in(button)) / 2 + shift, label, ink, all);
    }
  }
  surface.mark(all);
}

bool takes_clicks(ControlKind kind) {
  return kind != ControlKind::static_text && kind != ControlKind::group_box;
}

// The capture marks the press as the mouse's own: release acts only while the button holds it, and
// space_up leaves such a press alone.
void press(Window button, ControlRecord& record) {
  set_capture(button);
  (void)set_focus(button);
  record.pressed = true;
  if (record.kind == ControlKind::owner_drawn_button)
    ask_owner_draw(button, DrawAction::selection_changed, true);
  else
    paint(button);
}

// Ends a press begun by the mouse; a button-up without the capture is ignored. Letting go outside
// the client area, or when there is none, lifts the button without a click.
void release(Window button, ControlRecord& record, std::int64_t data) {
  if (capture() != button) return;
  release_capture();
  record.pressed = false;
  if (record.kind == ControlKind::owner_drawn_button)
    ask_owner_draw(button, DrawAction::selection_changed, false);
  const auto [x, y] = unpack_point(data);
  const auto client = client_rect(button);
  // The far edges are exclusive: a client area 80 wide takes x from 0 to 79.
  const bool inside = client && x >= 0 && y >= 0 && x < client->width() && y < client->height();
  if (inside) {
    // The check state changes before the parent is told, so a handler that asks for it gets the
    // new one.
    if (record.kind == ControlKind::check_box) record.checked = !record.checked;
    if (record.kind == ControlKind::radio_button) check_radio(button);
    notify_parent(button, Notification::clicked);
  }
  if (record.kind != ControlKind::owner_drawn_button) paint(button);
}

/// Space held down on a button presses it, as the left button does; let go, it clicks it.
void space_down(Window button, ControlRecord& record) {
  // A key that repeats while held finds the button already pressed and does nothing, as does Space
  // during a press by the mouse. No capture is taken, which is how space_up tells the two apart.
  if (!takes_clicks(record.kind) || record.pressed) return;
  record.pressed = true;
  if (record.kind == ControlKind::owner_drawn_button)
    ask_owner_draw(button, DrawAction::selection_changed, true);
  else
    paint(button);
}

void space_up(Window button, ControlRecord& record) {
  // Needs no test of the kind, because space_down does not press static text or a group box.
  if (!record.pressed || capture() == button) return;
  record.pressed = false;
  if (record.kind == ControlKind::check_box) record.checked = !record.checked;
  if (record.kind == ControlKind::radio_button) check_radio(button);
  if (record.kind == ControlKind::owner_drawn_button)
    ask_owner_draw(button, DrawAction::selection_changed, false);
  else
    paint(button);
  notify_parent(button, Notification::clicked);
}

}  // namespace

std::int64_t button_procedure(const Message& message) {
  const Window button = message.window;
  std::int64_t result = 0;
  // The handling shared by controls comes first, and a message it takes never reaches the cases
  // below.
  if (common_message(message, result)) return result;
  ControlRecord* record = control_record(button);
  if (!record) return default_procedure(message);
  switch (message.kind) {
    case MessageKind::paint:
      (void)begin_paint(button);
      paint(button);
      end_paint(button);
      return 0;
    case MessageKind::set_check:
      // Any word but 0 checks the button. Only this one changes: clearing the rest of a radio
      // group is the work of check_radio.
      record->checked = message.word != 0;
      paint(button);
      return 0;
    case MessageKind::get_check: return record->checked ? 1 : 0;
    case MessageKind::left_button_down:
    // The second press of a double click counts as a press of its own, so quick clicks on a check
    // box each toggle it.
    case MessageKind::left_button_double:
      // Clicks on static text and group boxes end here with 0 and do not go on to the default
      // procedure.
      if (takes_clicks(record->kind)) press(button, *record);
      return 0;
    case MessageKind::left_button_up: release(button, *record, message.data); return 0;
    case MessageKind::key_down:
      // Keys other than Space keep their default handling.
      if (Key{message.word} != Key::space) return default_procedure(message);
      space_down(button, *record);
      return 0;
    case MessageKind::key_up:
      if (Key{message.word} != Key::space) return default_procedure(message);
      space_up(button, *record);
      return 0;
    case MessageKind::set_focus:
    case MessageKind::kill_focus:
      // Just an owner-drawn button is redrawn for a change of focus, as its parent is told of the
      // focus in the draw state; the painting here shows none.
      if (record->kind == ControlKind::owner_drawn_button)
        ask_owner_draw(button, DrawAction::focus_changed, record->pressed);
      return 0;
    default: return default_procedure(message);
  }
}

}  // namespace zor::window_system::detail
