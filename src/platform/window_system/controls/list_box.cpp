// The list box: entries one a row, one selected, with a vertical bar when they do not all fit.
// Painting touches only the rows in sight, so a list of any length draws as fast as a short one.
#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/window_system/controls/control_record.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/metrics.h"

namespace zor::window_system::detail {
namespace {

// Runs a list box: holds entries, the selection and the first row shown, and draws the rows in
// sight. The procedure offers a message first to common_message, then to content_message for the
// list operations, and handles painting, presses and keys itself. Keys and clicks on rows meet in
// `choose`, which scrolls, draws and tells the parent; a selection made by message scrolls alike
// but tells nobody. The layout is not stored but worked out by geometry_of from the client area,
// font and entry count, so drawing and hit testing agree. The selection is -1 or a valid index,
// and a reset clears it along with the entries.
constexpr int margin = 2;

struct ListGeometry {
  int rows = 1;  ///< whole rows that fit
  int row_height = 13;
  bool bar = false;     ///< a vertical bar along the right edge
  PixelRect text_area;  ///< where the rows are drawn
};

// One pixel on each side is left for the edge. A client height of 100 with 13-pixel rows gives 98
// / 13 = 7 rows, so the eighth entry brings the bar, which takes 16 pixels from the text. Row
// height and row count are at least 1, so callers can divide by the height and page by the rows.
ListGeometry geometry_of(Window list, const ListState& state) {
  const auto client = client_rect(list).value_or(PixelRect{});
  ListGeometry geometry;
  geometry.row_height = std::max(1, line_height_in(list));
  geometry.rows = std::max(1, (client.height() - 2) / geometry.row_height);
  geometry.bar = static_cast<int>(state.entries.size()) > geometry.rows;
  geometry.text_area = {1, 1, client.right - 1 - (geometry.bar ? scroll_arrow_size : 0),
                        client.bottom - 1};
  return geometry;
}

int client_height(Window list) {
  const auto client = client_rect(list);
  return client ? client->height() : 0;
}

// The largest `top` that still fills the list: 20 entries in 7 rows give 13. It is 0 when
// everything fits.
int last_top(const ListState& state, const ListGeometry& geometry) {
  return std::max(0, static_cast<int>(state.entries.size()) - geometry.rows);
}

void paint_bar(Surface& surface, const ListState& state, const ListGeometry& geometry) {
  const PixelRect all = surface.bounds();
  const PixelRect bar{all.right - 1 - scroll_arrow_size, 1, all.right - 1, all.bottom - 1};
  surface.fill(bar, colour_of(224, 224, 224));
  draw_bevel(surface, {bar.left, bar.top, bar.right, bar.top + scroll_arrow_size}, false);
  draw_bevel(surface, {bar.left, bar.bottom - scroll_arrow_size, bar.right, bar.bottom}, false);
  // The same range and length as in `click`, so the thumb is hit where it is drawn. Its start
  // counts from the top of the bar, the upper arrow included.
  const ScrollState range{0, last_top(state, geometry), state.top};
  const Thumb thumb = thumb_of(range, bar.height());
  draw_bevel(surface,
             {bar.left, bar.top + thumb.start, bar.right, bar.top + thumb.start + thumb.size},
             false);
}

void paint(Window list, const ListState& state) {
  Surface& surface = *surface_of(list);
  const PixelRect all = surface.bounds();
  const ListGeometry geometry = geometry_of(list, state);
  surface.fill(all, colour_of(255, 255, 255));
  surface.fill({0, 0, all.right, 1}, button_shadow);
  surface.fill({0, 0, 1, all.bottom}, button_shadow);
  surface.fill({0, all.bottom - 1, all.right, all.bottom}, button_highlight);
  surface.fill({all.right - 1, 0, all.right, all.bottom}, button_highlight);
  const int count = static_cast<int>(state.entries.size());
  // Goes one row past the whole rows, so that a partly visible entry fills the rest of the height;
  // the intersection below cuts it off at the edge.
  for (int row = 0; row <= geometry.rows && state.top + row < count; ++row) {
    const int index = state.top + row;
    const int y = geometry.text_area.top + row * geometry.row_height;
    const PixelRect line =
        PixelRect{geometry.text_area.left, y, geometry.text_area.right, y + geometry.row_height}
            .intersected(geometry.text_area);
    const bool selected = index == state.selection;
    if (selected) surface.fill(line, caption_colour);
    write_text(list, surface, geometry.text_area.left + margin, y,
               state.entries[static_cast<std::size_t>(index)],
               selected ? caption_text_colour : frame_colour, line);
  }
  if (geometry.bar) paint_bar(surface, state, geometry);
  surface.mark(all);
}

/// Shows a change of the list at once, unless a paint waits for it: that paint draws the whole
/// list as it then stands.
void show_change(Window list, const ListState& state) {
  if (!has_invalid_area(list)) paint(list, state);
}

/// Selects the entry, scrolled into sight, and tells the parent when the selection changed.
void choose(Window list, ListState& state, int index) {
  // Must come before the clamp, whose upper bound would be -1 for an empty list.
  if (state.entries.empty()) return;
  // Callers may pass an index beyond either end, as the keys do; it stops at the first or last
  // entry.
  index = std::clamp(index, 0, static_cast<int>(state.entries.size()) - 1);
  const ListGeometry geometry = geometry_of(list, state);
  if (index < state.top) state.top = index;
  // Scrolls just far enough to make the entry the last whole row: with 7 rows, index 9 from top 0
  // gives top 3, showing 3 to 9.
  if (index >= state.top + geometry.rows) state.top = index - geometry.rows + 1;
  // Compared before the selection is overwritten. Choosing the selected entry again redraws, but
  // sends no notification.
  const bool changed = index != state.selection;
  state.selection = index;
  show_change(list, state);
  if (changed) notify_parent(list, Notification::selection_changed);
}

bool list_key(Window list, ListState& state, Key key) {
  // A page key moves one row less than fits, so that one row of the old page stays in sight: with
  // 7 rows, page down goes from entry 2 to 8.
  const int page = geometry_of(list, state).rows;
  const int at = state.selection;
  switch (key) {
    // With nothing selected `at` is -1: up goes to the first entry, and down gets there too, by -1
    // + 1 = 0.
    case Key::up: choose(list, state, at < 0 ? 0 : at - 1); return true;
    case Key::down: choose(list, state, at + 1); return true;
    case Key::page_up: choose(list, state, at < 0 ? 0 : at - std::max(1, page - 1)); return true;
    case Key::page_down: choose(list, state, at + std::max(1, page - 1)); return true;
    case Key::home: choose(list, state, 0); return true;
    case Key::end: choose(list, state, static_cast<int>(state.entries.size()) - 1); return true;
    default: return false;
  }
}

void click(Window list, ListState& state, PackedPoint at, bool twice) {
  const ListGeometry geometry = geometry_of(list, state);
  // A press on the bar returns before the row code, so it never selects an entry nor reports a
  // double click.
  if (geometry.bar && at.x >= geometry.text_area.right) {
    // On the bar: the arrows move one row, the trough a page; the selection stays.
    const int height = geometry.text_area.bottom - geometry.text_area.top;
    const ScrollState range{0, last_top(state, geometry), state.top};
    const Thumb thumb = thumb_of(range, height);
    const int y = at.y - geometry.text_area.top;
    int step = 0;
    // The arrows are tested before the trough, since the thumb's start is measured with the upper
    // arrow included. A press on the thumb itself matches no branch and leaves the step at 0.
    if (y < scroll_arrow_size)
      step = -1;
    else if (y >= height - scroll_arrow_size)
      step = 1;
    else if (y < thumb.start)
      step = -geometry.rows;
    else if (y >= thumb.start + thumb.size)
      step = geometry.rows;
    // Near the end a page shortens: with a last top of 13, a page of 7 from top 10 stops at 13.
    state.top = std::clamp(state.top + step, 0, last_top(state, geometry));
    show_change(list, state);
    return;
  }
  // Division rounds towards zero, so a press on the one-pixel edge above the first row, -1 / 13,
  // still counts as row 0.
  const int row = (at.y - geometry.text_area.top) / geometry.row_height;
  const int index = state.top + row;
  // A press in the empty space below the last entry leaves the selection as it is.
  if (row < 0 || index >= static_cast<int>(state.entries.size())) return;
  choose(list, state, index);
  // Comes after `choose`, so the parent is posted the selection change before the double click.
  if (twice) notify_parent(list, Notification::double_clicked);
}

/// Whether this press follows the last one on the list within the double-click time and
/// distance; a press after a double click starts afresh.
bool second_press(ListState& state, PackedPoint at) {
  constexpr auto double_click_time = std::chrono::milliseconds(500);
  constexpr int double_click_distance = 2;
  // A steady clock, so that setting the system's time can neither make nor break a double click.
  const auto now = std::chrono::steady_clock::now();
  const bool twice = now - state.last_press <= double_click_time &&
                     std::abs(at.x - state.last_press_at.x) <= double_click_distance &&
                     std::abs(at.y - state.last_press_at.y) <= double_click_distance;
  // The time and place are forgotten after a double click: of three presses at 0, 200 and 400 ms
  // on one spot, the second is a double and the third a first press again. The point (-100, -100)
  // is too far from a press inside the list to match, whatever the clock says.
  state.last_press = twice ? std::chrono::steady_clock::time_point{} : now;
  state.last_press_at = twice ? PackedPoint{-100, -100} : at;
  return twice;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The form with both ends compares lengths as well, so a prefix is no match and neither text is
  // read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values, which a plain char above 0x7F can have, hence the
    // casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

/// What a message's data points at: the caller's object, for the duration of the send.
template <class T>
T& pointed_at(std::int64_t data) {
  // The type is taken on trust: T must be what the sender pointed at, a string_view for list_add
  // and list_find_exact, a std::string for list_text.
  return *std::bit_cast<T*>(static_cast<std::uintptr_t>(data));
}

std::string_view text_of(std::int64_t data) { return pointed_at<const std::string_view>(data); }

/// The messages that read or change the entries; nothing for any other.
std::optional<std::int64_t> content_message(Window list, ListState& state, const Message& message) {
  // Taken before the switch, so in list_add it is the count without the new entry.
  const int count = static_cast<int>(state.entries.size());
  switch (message.kind) {
    case MessageKind::list_add:
      // The characters are copied into the pool, so the caller's text may go once the send
      // returns. With 7 rows and top at 0, the eighth entry still asks for a repaint, which brings
      // in the bar; the ninth does not.
      state.entries.push_back(text_of(message.data));
      // Only an entry that lands in sight changes the picture; no list shows more rows than
      // its height in pixels.
      if (count <= state.top + client_height(list) &&
          count < state.top + geometry_of(list, state).rows + 1)
        (void)invalidate(list);
      // The old count is the index of the entry just added.
      return count;
    case MessageKind::list_reset:
      state.entries.clear();
      // Selection and top are indexes into the entries, so they must be reset with them. The
      // parent is not notified.
      state.selection = -1;
      state.top = 0;
      (void)invalidate(list);
      return 0;
    case MessageKind::list_find_exact: {
      const std::string_view wanted = text_of(message.data);
      for (int i = 0; i < count; ++i) {
        if (equal_ignoring_case(state.entries[static_cast<std::size_t>(i)], wanted)) return i;
      }
      return -1;
    }
    case MessageKind::list_select: {
      // Turns the unsigned word back into a signed index, so that the caller's -1 arrives as -1.
      const auto index = static_cast<std::int32_t>(message.word);
      if (index < 0 || index >= count) {
        state.selection = -1;
        show_change(list, state);
        // An index out of range clears the selection in either case, but -1 is a request to do so
        // and gives 0, while another bad index gives -1.
        return index == -1 ? 0 : -1;
      }
      const ListGeometry geometry = geometry_of(list, state);
      // Scrolls as `choose` does but posts no notification, so a parent that selects an entry
      // itself gets no command back for it.
      state.selection = index;
      if (index < state.top) state.top = index;
      if (index >= state.top + geometry.rows) state.top = index - geometry.rows + 1;
      show_change(list, state);
      return index;
    }
    case MessageKind::list_selection: return state.selection;
    case MessageKind::list_count: return count;
    case MessageKind::list_text: {
      const auto index = static_cast<std::int32_t>(message.word);
      // Returns before the caller's string is touched.
      if (index < 0 || index >= count) return -1;
      pointed_at<std::string>(message.data) = state.entries[static_cast<std::size_t>(index)];
      // The length can be 0 for an empty entry, so only a negative result means a bad index.
      return static_cast<std::int64_t>(state.entries[static_cast<std::size_t>(index)].size());
    }
    case MessageKind::list_horizontal_extent:
      state.extent = static_cast<int>(message.word);
      return 0;
    default: return std::nullopt;
  }
}

}  // namespace

std::int64_t list_procedure(const Message& message) {
  const Window list = message.window;
  std::int64_t result = 0;
  if (common_message(message, result)) return result;
  ControlRecord* record = control_record(list);
  if (!record) return default_procedure(message);
  ListState& state = record->list;
  // Answers the list's own messages; no value means that the message was none of them and goes on
  // to the switch.
  if (const auto answered = content_message(list, state, message)) return *answered;
  switch (message.kind) {
    case MessageKind::paint:
      (void)begin_paint(list);
      paint(list, state);
      end_paint(list);
      return 0;
    case MessageKind::left_button_down:
    case MessageKind::left_button_double: {
      (void)set_focus(list);
      const PackedPoint at = unpack_point(message.data);
      // A message that already says double needs no timing. Other presses are measured by
      // second_press, which also remembers them for the next one.
      click(list, state, at,
            message.kind == MessageKind::left_button_double || second_press(state, at));
      return 0;
    }
    case MessageKind::key_down:
      if (list_key(list, state, Key{message.word})) return 0;
      return default_procedure(message);
    default: return default_procedure(message);
  }
}

}  // namespace zor::window_system::detail
