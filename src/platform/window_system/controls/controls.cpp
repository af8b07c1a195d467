// Creating controls, their fonts, and the operations callers reach them by.
#include "platform/window_system/controls/controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/window_system/controls/control_record.h"
#include "platform/window_system/drawing/context.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"

namespace zor::window_system {
namespace detail {
namespace {

// Keeps a record for each control in a table keyed by window id, and builds creation, fonts, text,
// list and scroll calls on that table. Creation registers the window classes, makes the window
// hidden, stores its record and then shows it. Many later calls just send the control a message;
// its class procedure looks the record up with control_record and answers from it, while a few
// calls read the record directly. The record lives until common_message sees the destroy message.
// Scroll calls first turn a window and a bar choice into the bar's own control, which may create
// it.
struct ControlTables {
  std::unordered_map<std::uint32_t, ControlRecord> controls;
  // Fonts are appended and not removed here, so a handle keeps its meaning once given, and 0 stays
  // free to mean no font chosen.
  std::vector<Font> fonts;  ///< handle i + 1
  /// The bars of windows, scroll-bar controls along their right and bottom edges.
  std::unordered_map<std::uint32_t, Window> vertical_bars;
  std::unordered_map<std::uint32_t, Window> horizontal_bars;
};

// The tables are built at the first call, so code that runs during static initialisation can use
// them too.
ControlTables& tables() {
  static ControlTables the_tables;
  return the_tables;
}

}  // namespace

// The pointer stays good while other controls come and go, because an unordered_map does not move
// its elements when it grows. It dies with the control's own destroy message, so don't keep it
// across a call that may destroy the control.
ControlRecord* control_record(Window window) {
  const auto found = tables().controls.find(window.id);
  return found == tables().controls.end() ? nullptr : &found->second;
}

// Right and bottom are exclusive: for {0, 0, 10, 10} the lower strip is row 9 and the right one
// column 9. The strips overlap at the corners and the later ones win, so the top right and bottom
// left pixels take the bottom-right colour.
void draw_bevel(Surface& surface, const PixelRect& rect, bool sunken) {
  surface.fill(rect, button_face);
  const Pixel top_left = sunken ? button_shadow : button_highlight;
  const Pixel bottom_right = sunken ? button_highlight : button_shadow;
  surface.fill({rect.left, rect.top, rect.right, rect.top + 1}, top_left);
  surface.fill({rect.left, rect.top, rect.left + 1, rect.bottom}, top_left);
  surface.fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottom_right);
  surface.fill({rect.right - 1, rect.top, rect.right, rect.bottom}, bottom_right);
}

void write_text(Window control, Surface& surface, int x, int y, std::string_view text, Pixel colour,
                const PixelRect& clip) {
  if (text.empty() || clip.empty()) return;
  DrawingContext context(surface, {0, 0}, clip);
  // Transparent, so that the letters keep what is already painted behind them, such as the bar of
  // a selected list row.
  context.set_background_mode(BackgroundMode::transparent);
  context.set_text_colour(colour);
  (void)context.select_font(control_font(control));
  context.text({x, y}, text);
}

int text_width_in(Window control, std::string_view text) {
  const auto& font = control_font(control);
  // Without a font a character counts as 7 pixels, so "abcd" measures 28; carets and scrolling
  // still get a usable width.
  return font ? font->extent(text).width : 7 * static_cast<int>(text.size());
}

int line_height_in(Window control) {
  const auto& font = control_font(control);
  return font ? font->metrics().height : 13;
}

// The id is cut to 16 bits to leave the high half to the notification: id 5 with selection_changed
// gives 0x00010005. The message is posted, not sent, so the control finishes its own work before
// the parent reacts.
void notify_parent(Window control, Notification notification) {
  const auto word = static_cast<std::uint32_t>(child_id_of(control)) & 0xFFFFU;
  (void)post_message(parent_of(control), MessageKind::command,
                     word | static_cast<std::uint32_t>(notification) << 16U, control.id);
}

// A return of true means that `result` is the final answer and the calling procedure must stop.
// False leaves the message to the caller, as for a window that has no record.
bool common_message(const Message& message, std::int64_t& result) {
  ControlRecord* record = control_record(message.window);
  if (!record) return false;
  switch (message.kind) {
    case MessageKind::set_font:
      record->font = message.word;
      // The data of set_font is the redraw flag: with 0 the new font shows at the next paint that
      // comes for another reason.
      if (message.data != 0) (void)invalidate(message.window);
      result = 0;
      return true;
    case MessageKind::get_font: result = record->font; return true;
    // Answering 1 says that the background is done. The edit and list fill their whole surface
    // when they paint, so a separate erase would only flicker.
    case MessageKind::erase_background: result = 1; return true;
    case MessageKind::right_button_up: {
      const auto [x, y] = unpack_point(message.data);
      // The press comes in client coordinates but the parent is given a screen point; if the
      // conversion fails, the message carries 0 in its place.
      const auto at = client_to_screen(message.window, {x, y});
      (void)post_message(parent_of(message.window), MessageKind::context_menu,
                         static_cast<std::uint32_t>(child_id_of(message.window)),
                         at ? pack_point(at->x, at->y) : 0);
      result = 0;
      return true;
    }
    // The record is gone after this, so `record` must not be touched again. False lets the message
    // go on: the edit and list procedures then find no record and pass it to default_procedure.
    case MessageKind::destroy: tables().controls.erase(message.window.id); return false;
    default: return false;
  }
}

}  // namespace detail

namespace {

using detail::tables;

struct KindClass {
  ControlKind kind;
  std::string_view class_name;
  Procedure procedure;
};

// Several kinds share a class, and the record's `kind` tells them apart. The default covers the
// buttons, the check and radio kinds, group boxes and static text.
std::string_view class_name_of(ControlKind kind) {
  switch (kind) {
    case ControlKind::edit: return "ControlEdit";
    case ControlKind::list_box: return "ControlList";
    case ControlKind::horizontal_scroll_bar:
    case ControlKind::vertical_scroll_bar: return "ControlScrollBar";
    default: return "ControlButton";
  }
}

void register_control_classes() {
  // One class stands for all four, since they are registered together; this makes the call cheap
  // enough to repeat for each control created.
  if (class_registered("ControlButton")) return;
  (void)register_class({.name = "ControlButton",
                        .procedure = detail::button_procedure,
                        .style = ClassStyle::double_clicks,
                        .background = button_face});
  (void)register_class({.name = "ControlEdit",
                        .procedure = detail::edit_procedure,
                        .cursor = CursorShape::up_arrow,
                        .background = colour_of(255, 255, 255)});
  (void)register_class({.name = "ControlList",
                        .procedure = detail::list_procedure,
                        .style = ClassStyle::double_clicks,
                        .background = colour_of(255, 255, 255)});
  (void)register_class({.name = "ControlScrollBar",
                        .procedure = detail::scroll_bar_procedure,
                        .background = button_face});
}

/// The child ids of a window's own bars, clear of the ids forms give.
constexpr int vertical_bar_id = 32767;
constexpr int horizontal_bar_id = 32766;

/// The scroll-bar control that is the window's own bar, made along its edge at the first use.
Window own_bar(Window window, ScrollBar bar) {
  auto& bars = bar == ScrollBar::vertical ? tables().vertical_bars : tables().horizontal_bars;
  // A remembered bar may have been destroyed since, so its window is checked; a stale entry falls
  // through and is replaced by a new bar below.
  if (const auto found = bars.find(window.id); found != bars.end() && is_window(found->second))
    return found->second;
  const auto client = client_rect(window);
  if (!client) return {};
  const bool vertical = bar == ScrollBar::vertical;
  // In a client area of 200 by 100 the vertical bar gets {184, 0, 200, 100} and the horizontal one
  // {0, 84, 200, 100}. The place is worked out at creation only; a later call returns the existing
  // bar where it stands.
  const PixelRect edge =
      vertical ? PixelRect{client->right - scroll_arrow_size, 0, client->right, client->bottom}
               : PixelRect{0, client->bottom - scroll_arrow_size, client->right, client->bottom};
  const Window made = create_control(
      {.kind = vertical ? ControlKind::vertical_scroll_bar : ControlKind::horizontal_scroll_bar,
       .parent = window,
       .id = vertical ? vertical_bar_id : horizontal_bar_id,
       .rect = edge});
  // A failed creation is not remembered, so the next call tries again.
  if (made) bars[window.id] = made;
  return made;
}

/// The bar a call means: the control itself, or the window's own bar.
Window bar_window(Window window, ScrollBar bar) {
  // A window that has no control record gives an empty Window here, which set_scroll_range reports
  // as bad_window.
  if (bar == ScrollBar::control) return detail::control_record(window) ? window : Window{};
  // This may create the bar, even when the caller only wants to read its state.
  return is_window(window) ? own_bar(window, bar) : Window{};
}

// The minimum goes in the low half and the maximum in the high half, each cut to 16 bits. Casting
// to an unsigned 16-bit value first keeps a negative minimum out of the maximum's half: -5 and 100
// give 0x0064FFFB.
std::uint32_t pack_range(int minimum, int maximum) {
  return static_cast<std::uint16_t>(minimum) |
         static_cast<std::uint32_t>(static_cast<std::uint16_t>(maximum)) << 16U;
}

}  // namespace

Window create_control(const ControlRequest& request) {
  register_control_classes();
  // The record exists before the window so that `create` and the first paint find it.
  detail::ControlRecord record{.kind = request.kind};
  record.edit.password = request.password;
  // The caret starts behind the initial text. These edit fields are filled for any kind, but
  // matter only to an edit.
  record.edit.caret = static_cast<int>(request.text.size());
  Style style = request.style | Style::child | Style::visible;
  if (request.kind == ControlKind::default_push_button) style = style | Style::default_button;
  // The window is made without the visible style and shown only once its record is in the table,
  // so that the paint which follows showing finds the record.
  const Window control = create_window({.class_name = class_name_of(request.kind),
                                        .title = request.text,
                                        .style = without(style, Style::visible),
                                        .rect = request.rect,
                                        .parent = request.parent,
                                        .child_id = request.id});
  // Nothing has been stored yet, so a failed creation leaves no record behind.
  if (!control) return control;
  tables().controls.emplace(control.id, std::move(record));
  (void)show_window(control, Show::show);
  (void)invalidate(control);
  return control;
}

// No value means that the window is not a control, so this also serves as a test for one.
std::optional<ControlKind> control_kind(Window control) {
  const auto* record = detail::control_record(control);
  if (!record) return std::nullopt;
  return record->kind;
}

// Fonts count as the same when face name, height and weight agree; the handle then leads to the
// first such font stored. The search is linear, which suits a small number of fonts.
std::uint32_t font_handle(const Font& font) {
  auto& fonts = tables().fonts;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i].face_name() == font.face_name() &&
        fonts[i].metrics().height == font.metrics().height &&
        fonts[i].metrics().weight == font.metrics().weight)
      return static_cast<std::uint32_t>(i + 1);
  }
  fonts.push_back(font);
  return static_cast<std::uint32_t>(fonts.size());
}

const Font* font_of_handle(std::uint32_t handle) {
  const auto& fonts = tables().fonts;
  if (handle == 0 || handle > fonts.size()) return nullptr;
  // The pointer leads into the vector, so it holds only until font_handle adds another font; copy
  // the font to keep it longer.
  return &fonts[handle - 1];
}

void set_control_font(Window control, std::uint32_t handle, bool redraw) {
  (void)send_message(control, MessageKind::set_font, handle, redraw ? 1 : 0);
}

// The font is asked for by message, so a procedure that replaced the control's own can answer. The
// reference may lead to one static shared by all controls, which a later call for another control
// overwrites: use it at once or copy it. Handle 0, the state before any set_font, falls back to
// the standard font.
const std::optional<Font>& control_font(Window control) {
  static std::optional<Font> chosen;
  const auto handle = static_cast<std::uint32_t>(send_message(control, MessageKind::get_font));
  if (const Font* font = font_of_handle(handle)) {
    chosen = *font;
    return chosen;
  }
  return Font::standard();
}

bool set_control_text(Window control, std::string_view text) {
  auto* record = detail::control_record(control);
  // An edit's limit governs only what is typed.
  if (!set_window_text(control, text)) return false;
  // A window without a record still gets its text; there is just no caret to move.
  if (record) {
    record->edit.caret = static_cast<int>(text.size());
    // Scroll goes back to 0 even if the caret then lies out of sight; the edit's next paint
    // scrolls right until it shows.
    record->edit.scroll = 0;
  }
  (void)invalidate(control);
  return true;
}

// With 0 the limit is lifted, and a negative number does the same, since typing tests for a limit
// above 0.
void set_text_limit(Window edit, int characters) {
  (void)send_message(edit, MessageKind::limit_text, static_cast<std::uint32_t>(characters));
}

int edit_caret(Window edit) {
  const auto* record = detail::control_record(edit);
  return record ? record->edit.caret : 0;
}

void set_check(Window button, bool checked) {
  (void)send_message(button, MessageKind::set_check, checked ? 1 : 0);
}

bool is_checked(Window button) { return send_message(button, MessageKind::get_check) != 0; }

// The message carries the address of the local `text`, so it must be sent, not posted: the view
// has to be alive while the list copies the characters. The result is the new entry's index.
int list_add(Window list, std::string_view text) {
  return static_cast<int>(
      send_message(list, MessageKind::list_add, 0, reinterpret_cast<std::intptr_t>(&text)));
}

void list_reset(Window list) { (void)send_message(list, MessageKind::list_reset); }

int list_find_exact(Window list, std::string_view text) {
  return static_cast<int>(
      send_message(list, MessageKind::list_find_exact, 0, reinterpret_cast<std::intptr_t>(&text)));
}

int list_select(Window list, int index) {
  return static_cast<int>(
      send_message(list, MessageKind::list_select, static_cast<std::uint32_t>(index)));
}

int list_selection(Window list) {
  return static_cast<int>(send_message(list, MessageKind::list_selection));
}

// The list writes into the local string through the address in the message. An empty entry gives
// length 0, not a negative result, so it comes back as an empty string and not as no value.
std::optional<std::string> list_text(Window list, int index) {
  std::string text;
  if (send_message(list, MessageKind::list_text, static_cast<std::uint32_t>(index),
                   reinterpret_cast<std::intptr_t>(&text)) < 0)
    return std::nullopt;
  return text;
}

int list_count(Window list) {
  return static_cast<int>(send_message(list, MessageKind::list_count));
}

void list_set_horizontal_extent(Window list, int pixels) {
  (void)send_message(list, MessageKind::list_horizontal_extent,
                     static_cast<std::uint32_t>(std::max(0, pixels)));
}

ListView list_view(Window list) {
  const auto* record = detail::control_record(list);
  if (!record) return {};
  const auto client = client_rect(list);
  // At least one row is reported, even for a list too low for a line or without a client area.
  const int rows = client ? std::max(1, client->height() / detail::line_height_in(list)) : 1;
  return {record->list.top, rows};
}

bool set_scroll_range(Window window, ScrollBar bar, int minimum, int maximum) {
  // Tested before the bar is looked up, so a forced failure neither creates a bar nor changes a
  // range.
  if (injected_failure("SetScrollRange")) return false;
  const Window target = bar_window(window, bar);
  if (!target) {
    set_last_error(ErrorCode::bad_window);
    return false;
  }
  (void)send_message(target, MessageKind::scroll_set_range, pack_range(minimum, maximum));
  return true;
}

void set_scroll_position(Window window, ScrollBar bar, int position) {
  (void)send_message(bar_window(window, bar), MessageKind::scroll_set_position,
                     static_cast<std::uint16_t>(position));
}

// A bar that cannot be found or made reads as the default state, 0 to 100 at position 0.
ScrollState scroll_state(Window window, ScrollBar bar) {
  const auto* record = detail::control_record(bar_window(window, bar));
  return record ? record->scroll : ScrollState{};
}

}  // namespace zor::window_system
