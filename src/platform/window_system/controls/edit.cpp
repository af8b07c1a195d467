// The single-line edit: typing at a caret, which the text scrolls to keep in sight.
#include <algorithm>

#include "platform/window_system/controls/control_record.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"

namespace zor::window_system::detail {
namespace {

// Runs a single-line edit whose text is the window's own text, with caret, scroll and limit in the
// control's record. The procedure turns keys and characters into a new window text and caret;
// these and clicks end in `changed`, which scrolls and then paints at once without waiting for a
// paint message. Caret and scroll count bytes, and keep_caret_in_sight restores 0 <= scroll <=
// caret <= length, on which the painting relies.
constexpr int margin = 2;  ///< from the control's edge to its text, border included

// Works on a copy, so the stars of a password never reach the window's text. There is one star for
// each byte, so caret and scroll fit both texts, and clicks and widths are measured on what is
// seen.
std::string shown_text(Window edit, const EditState& state) {
  std::string text = window_text(edit);
  if (state.password) std::fill(text.begin(), text.end(), '*');
  return text;
}

int inner_width(Window edit) {
  const auto client = client_rect(edit);
  return client ? std::max(0, client->width() - 2 * margin) : 0;
}

/// Moves the first character shown so that the caret lies within the control.
void keep_caret_in_sight(Window edit, EditState& state) {
  const std::string text = shown_text(edit, state);
  // The caret is clamped first because it is the upper bound for the scroll. A caret moved left of
  // the first character shown pulls the scroll back to itself.
  state.caret = std::clamp(state.caret, 0, static_cast<int>(text.size()));
  state.scroll = std::clamp(state.scroll, 0, state.caret);
  const int room = inner_width(edit);
  // Drops characters on the left until the stretch up to the caret fits. With 7-pixel characters
  // and 70 pixels of room, caret 12 moves scroll from 0 to 2. With no room at all it ends when
  // scroll reaches the caret.
  while (state.scroll < state.caret &&
         text_width_in(edit, std::string_view(text).substr(
                                 static_cast<std::size_t>(state.scroll),
                                 static_cast<std::size_t>(state.caret - state.scroll))) > room)
    ++state.scroll;
}

// Also called outside a paint message, so it must be able to draw the whole control by itself. The
// window needs a surface, which is dereferenced unchecked.
void paint(Window edit, const EditState& state) {
  Surface& surface = *surface_of(edit);
  const PixelRect all = surface.bounds();
  surface.fill(all, is_enabled(edit) ? colour_of(255, 255, 255) : button_face);
  if (has(style_of(edit), Style::border)) {
    surface.fill({0, 0, all.right, 1}, button_shadow);
    surface.fill({0, 0, 1, all.bottom}, button_shadow);
    surface.fill({0, all.bottom - 1, all.right, all.bottom}, button_highlight);
    surface.fill({all.right - 1, 0, all.right, all.bottom}, button_highlight);
  }
  const std::string text = shown_text(edit, state);
  // The text may have become shorter than the scroll since it was set; substr would throw past the
  // end, so the start is held to the length.
  const std::string_view from =
      std::string_view(text).substr(std::min(text.size(), static_cast<std::size_t>(state.scroll)));
  const int top = (all.height() - line_height_in(edit)) / 2;
  const PixelRect inside{margin, 1, all.right - margin, all.bottom - 1};
  write_text(edit, surface, margin, top, from, frame_colour, inside);
  // The caret is drawn only with the focus, which is why gaining or losing it repaints.
  if (focus() == edit) {
    const int x =
        margin +
        text_width_in(edit, from.substr(0, static_cast<std::size_t>(state.caret - state.scroll)));
    surface.fill(PixelRect{x, top, x + 1, top + line_height_in(edit)}.intersected(inside),
                 frame_colour);
  }
  surface.mark(all);
}

void changed(Window edit, EditState& state) {
  keep_caret_in_sight(edit, state);
  paint(edit, state);
}

// True means that the key was the edit's, even if nothing changed, as with backspace at the start;
// false sends it on to default_procedure.
bool edit_key(Window edit, EditState& state, Key key) {
  std::string text = window_text(edit);
  const int length = static_cast<int>(text.size());
  switch (key) {
    case Key::left: state.caret = std::max(0, state.caret - 1); break;
    case Key::right: state.caret = std::min(length, state.caret + 1); break;
    case Key::home: state.caret = 0; break;
    case Key::end: state.caret = length; break;
    case Key::backspace:
      if (state.caret == 0) return true;
      // In "abc" with the caret at 2, backspace removes the "b" and the caret steps to 1; the
      // delete key at caret 1 removes the same letter and the caret stays.
      text.erase(static_cast<std::size_t>(state.caret - 1), 1);
      --state.caret;
      (void)set_window_text(edit, text);
      break;
    case Key::del:
      if (state.caret >= length) return true;
      text.erase(static_cast<std::size_t>(state.caret), 1);
      (void)set_window_text(edit, text);
      break;
    default: return false;
  }
  changed(edit, state);
  return true;
}

void type(Window edit, EditState& state, char character) {
  std::string text = window_text(edit);
  // A text set longer than the limit is kept, but takes no more typing until it is shorter than
  // the limit.
  if (state.limit > 0 && static_cast<int>(text.size()) >= state.limit) return;
  // The window text can change without the caret following, and insert throws past the end.
  state.caret = std::clamp(state.caret, 0, static_cast<int>(text.size()));
  text.insert(static_cast<std::size_t>(state.caret), 1, character);
  ++state.caret;
  (void)set_window_text(edit, text);
  changed(edit, state);
}

}  // namespace

std::int64_t edit_procedure(const Message& message) {
  const Window edit = message.window;
  std::int64_t result = 0;
  if (common_message(message, result)) return result;
  ControlRecord* record = control_record(edit);
  // Also the way of a destroy message, whose record common_message has just erased.
  if (!record) return default_procedure(message);
  EditState& state = record->edit;
  switch (message.kind) {
    case MessageKind::paint:
      (void)begin_paint(edit);
      // The text, font or size may have changed since the last paint, so the scroll is settled
      // before drawing.
      keep_caret_in_sight(edit, state);
      paint(edit, state);
      end_paint(edit);
      return 0;
    case MessageKind::limit_text: state.limit = static_cast<int>(message.word); return 0;
    case MessageKind::set_focus:
    case MessageKind::kill_focus: paint(edit, state); return 0;
    case MessageKind::left_button_down: {
      (void)set_focus(edit);
      // The caret goes to the character boundary nearest the click.
      const int x = unpack_point(message.data).x - margin;
      const std::string text = shown_text(edit, state);
      int caret = state.scroll;
      // Stops at the first character whose middle lies right of the click. With 7-pixel characters
      // and x = 10, the first gives 7 - 3 = 4, not past 10, the second 14 - 3 = 11, so the caret
      // lands at 1. A click beyond the text puts it at the end.
      while (caret < static_cast<int>(text.size())) {
        const auto run =
            std::string_view(text).substr(static_cast<std::size_t>(state.scroll),
                                          static_cast<std::size_t>(caret + 1 - state.scroll));
        if (text_width_in(edit, run) - text_width_in(edit, run.substr(run.size() - 1)) / 2 > x)
          break;
        ++caret;
      }
      state.caret = caret;
      changed(edit, state);
      return 0;
    }
    case MessageKind::key_down:
      if (edit_key(edit, state, Key{message.word})) return 0;
      return default_procedure(message);
    case MessageKind::character: {
      const auto character = static_cast<unsigned char>(message.word);
      // Control characters are dropped, as backspace and delete are handled as keys. The unsigned
      // type lets bytes from 0x80 up through, which a signed char would make negative.
      if (character >= 0x20 && character != 0x7F) type(edit, state, static_cast<char>(character));
      return 0;
    }
    default: return default_procedure(message);
  }
}

}  // namespace zor::window_system::detail
