/*
 * Shows bitmaps in child windows, some of which scroll vertically, and pairs each such window with
 * a canvas window created without the visible style. One heap record ties the pair together, and a
 * shared id list holds the records, searched by owner and id, by window or by canvas number.
 * Drawing code reaches a window through the hooks set by install_scroll_windows, which hand over a
 * new bitmap or ask for a repaint. Messages arrive at bmscroll_wndproc, which finds the record and
 * then paints, scrolls or picks a symbol. Creation fills the record step by step, and
 * bmscroll_destroy detaches the canvas before freeing it.
 */
#include "window/scroll_windows/bitmap_scroll.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_services.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/scroll_bars.h"
#include "window/form_events/form_events.h"
#include "window/map_layer/map_layer.h"
#include "window/registry/id_lists.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::MessageKind;
using ws::ScrollCode;

constexpr ListId scroll_list = list_id(RecordList::bitmap_scrolls);
// Written into a record at creation and passed to every search, so the two uses have to agree.
constexpr std::int16_t scroll_marker = static_cast<std::int16_t>(RecordMarker::bitmap_scroll);
constexpr std::string_view scroll_class = "BITMAPSCROLLCLASS";
constexpr std::string_view canvas_class = "SCROLLCANVASCLASS";
// Added to the window's id to make the canvas window's: 12 gives 20012. Both are children of the
// same owner, so their ids must differ.
constexpr int canvas_id_offset = 20000;
// Height in pixels given to the canvas of a scrolling window, whatever the height of the window
// itself.
constexpr int scrolling_canvas_height = 1000;
constexpr int scroll_bar_width = 17;
// Pixel rows moved by one line request and one page request.
constexpr int line_step = 5, page_step = 50;
constexpr int symbol_picked = 1000;

// A status of 1 means `found` points to the record, which the list still holds; callers must not
// use the pointer after bmscroll_destroy.
template <class Matches>
Status16 find_record(Matches matches, BitmapScrollRec*& found) {
  return idlist_find(scroll_list, scroll_marker, matches, found);
}

Status16 find(Window owner, int id, BitmapScrollRec*& record) {
  return find_record(
      [owner, id](const BitmapScrollRec& r) { return r.owner == owner && r.id == id; }, record);
}
Status16 find_by_window(Window window, BitmapScrollRec*& record) {
  return find_record([window](const BitmapScrollRec& r) { return r.window == window; }, record);
}
Status16 find_by_canvas(int number, BitmapScrollRec*& record) {
  return find_record([number](const BitmapScrollRec& r) { return r.canvas == number; }, record);
}

// Takes the record off the list without freeing it. Callers unlink first and delete afterwards, so
// the list does not hold a pointer to freed memory.
void unlink(const BitmapScrollRec* record) { (void)idlist_remove(scroll_list, record); }

/// The size of the bitmap's shown part: its middle third under dynamic pan.
void take_bitmap_size(BitmapScrollRec& record) {
  std::int16_t height = 0, width = 0;
  (void)xl_GetObject(record.bitmap, height, width);
  // Under dynamic pan a bitmap of 900 by 600 counts as 300 by 200. paint adds the same two sizes
  // to its source point to reach the middle third.
  const int scale = display_settings().dynamic_pan == 1 ? 3 : 1;
  record.bm_width = static_cast<std::int16_t>(width / scale);
  record.bm_height = static_cast<std::int16_t>(height / scale);
}

// ymax is the number of bitmap rows that do not fit: 1000 rows in a client area 300 high give 700.
// It is 0 when everything fits or there is no bitmap. The window must exist and `scrolls` must be
// set before the call.
void compute_range(BitmapScrollRec& record) {
  record.ymax = 0;
  if (record.bitmap) {
    take_bitmap_size(record);
    PixelRect client;
    (void)xl_GetClientRect(record.window, client);
    record.ymax = static_cast<std::int16_t>(std::max(0, record.bm_height - client.height()));
  }
  if (record.scrolls == 1) (void)window_scroll_range(record.window, vertical_bar, 0, record.ymax);
}

// A class that is already registered counts as success, so each creation can call this. The canvas
// background is therefore chosen when its class is first registered, and a later change of the
// setting does not alter it here.
bool register_classes() {
  const auto one = [](std::string_view name, ws::Pixel background) {
    return ws::class_registered(name) ||
           ws::register_class({.name = std::string(name),
                               .procedure = bmscroll_wndproc,
                               .style = ws::ClassStyle::vertical_redraw |
                                        ws::ClassStyle::horizontal_redraw |
                                        ws::ClassStyle::double_clicks | ws::ClassStyle::global,
                               .background = background});
  };
  const ws::Pixel canvas_background = display_black_background() == 1 ? ws::black : ws::white;
  if (one(scroll_class, ws::button_face) && one(canvas_class, canvas_background)) return true;
  report_failure("RegisterClass");
  return false;
}

/// Moves what the window shows by `dy` rows and repaints the rows it uncovers.
void scroll_content(Window window, int dy) {
  PixelRect client;
  (void)xl_GetClientRect(window, client);
  // The window is copied onto itself from a source shifted by -dy. For dy = -5, row 5 moves to row
  // 0 and the bottom five rows are left to repaint; for dy = 5 it is the top five. A jump larger
  // than the window makes the uncovered rectangle span the whole client area.
  if (const WindowContext context(window); context.get())
    context.get()->copy_block(client, *context.get(), {0, -dy}, BlockOperation::source_copy);
  const PixelRect uncovered = dy < 0 ? PixelRect{0, client.bottom + dy, client.right, client.bottom}
                                     : PixelRect{0, 0, client.right, dy};
  (void)ws::invalidate(window, uncovered);
}

void paint(const BitmapScrollRec& record) {
  // Begun and ended even when there is no bitmap to draw, so the two calls stay paired.
  const ws::PaintArea paint = ws::begin_paint(record.window);
  PixelPoint source{paint.area.left, record.ypos + paint.area.top};
  // Only the invalid area is drawn, from the matching place in the bitmap: with ypos 100 and an
  // area starting at row 20, the source row is 120. Dynamic pan shifts that by one shown width and
  // height.
  if (display_settings().dynamic_pan == 1)
    source.x += record.bm_width, source.y += record.bm_height;
  if (const WindowContext context(record.window); context.get() && record.bitmap)
    (void)bitmap_draw_from(*context.get(), record.bitmap, paint.area, source);
  ws::end_paint(record.window);
}

// Keys without a scroll meaning give nothing, which lets the window procedure pass them to the
// default handling.
std::optional<ScrollCode> request_of_key(std::uint32_t key) {
  switch (static_cast<ws::Key>(key)) {
    case ws::Key::page_up: return ScrollCode::page_up;
    case ws::Key::page_down: return ScrollCode::page_down;
    case ws::Key::end: return ScrollCode::bottom;
    case ws::Key::home: return ScrollCode::top;
    case ws::Key::up: return ScrollCode::line_up;
    case ws::Key::down: return ScrollCode::line_down;
    default: return std::nullopt;
  }
}

// Returns whether the message is dealt with. A window that does not scroll swallows it, while an
// unknown request goes on to the default procedure.
bool on_scroll(BitmapScrollRec& record, std::uint32_t word) {
  if (record.scrolls != 1) return true;
  const auto position = bmscroll_position(ws::low_half(word), static_cast<int>(ws::high_half(word)),
                                          record.ypos, record.ymax);
  if (!position) return false;
  if (*position == record.ypos) return true;
  const int old = record.ypos;
  // Stored before the window is updated, because paint reads ypos to choose the rows for the
  // uncovered strip.
  record.ypos = static_cast<std::int16_t>(*position);
  // Old minus new gives the direction of the picture: going from 0 to 5 passes -5, so the content
  // moves up. The strip is then updated at once, before a further scroll copies the window again.
  scroll_content(record.window, old - *position);
  (void)ws::update_window(record.window);
  (void)window_scroll_position(record.window, vertical_bar, record.ypos);
  return true;
}

bool on_button(const BitmapScrollRec& record, std::int64_t data) {
  if (record.scrolls != 1) return true;
  const auto [x, y] = ws::unpack_point(data);
  double ux = 0, uy = 0;
  // The click is relative to the window, so the scrolled rows are added to get the canvas row: y
  // 40 with ypos 100 is row 140.
  if (canvas_pixel_to_point(record.canvas_window, x, y + record.ypos, ux, uy) != 1) return false;
  // With -1 the owner gets no event and the click goes to the default procedure.
  if (SYMPCK(record.canvas, ux, uy) == -1) return false;
  form_field_event(record.owner, record.id, symbol_picked);
  return true;
}

}  // namespace

// Works from its arguments alone and changes nothing. Line and page requests are relative to ypos,
// whereas the thumb is an absolute position. With ymax 700, a page down from 680 would be 730 and
// is held to 700; a line up from 3 is held to 0. Other requests give no position.
std::optional<int> bmscroll_position(std::uint32_t request, int thumb, int ypos, int ymax) {
  int position = ypos;
  switch (static_cast<ScrollCode>(request)) {
    case ScrollCode::line_up: position -= line_step; break;
    case ScrollCode::line_down: position += line_step; break;
    case ScrollCode::page_up: position -= page_step; break;
    case ScrollCode::page_down: position += page_step; break;
    case ScrollCode::top: position = 0; break;
    case ScrollCode::bottom: position = ymax; break;
    case ScrollCode::thumb_position:
    case ScrollCode::thumb_track: position = thumb; break;
    default: return std::nullopt;
  }
  // The inner max keeps the upper bound from falling below 0, as clamp needs its bounds in order.
  return std::clamp(position, 0, std::max(0, ymax));
}

// Returns the scroll window, or an empty one on failure, after undoing the steps already taken.
Window bmscroll_create(Window owner, int id, const PixelRect& rect, int scrolls) {
  if (!register_classes()) return {};
  // Creating the list is tried only when idlist_first does not return 1.
  if (idlist_first(scroll_list) != 1 && idlist_create(scroll_list) != 1) return {};
  auto* record = new (std::nothrow)
      BitmapScrollRec{.id = static_cast<std::int16_t>(id), .owner = owner, .marker = scroll_marker};
  if (!record) return {};
  if (idlist_insert(scroll_list, ListEnd::head, record) != 1) {
    delete record;
    return {};
  }
  // The record has no window until this call returns, so messages handled during the creation do
  // not find it and take the default path.
  record->window =
      xl_CreateWindow(scroll_class, "", Style::child | Style::visible, rect, owner, {}, id);
  PixelRect canvas_rect = rect;
  if (scrolls == 1) canvas_rect.bottom = canvas_rect.top + scrolling_canvas_height;
  if (record->window)
    record->canvas_window = xl_CreateWindow(canvas_class, "", Style::child, canvas_rect, owner, {},
                                            id + canvas_id_offset);
  const int number = canvas_services().next_canvas_number();
  // The tests run in this order so that the canvas is attached only with both windows made and a
  // usable number. Attaching comes last, so the cleanup has no canvas to detach.
  if (!record->window || !record->canvas_window || number < 0 ||
      canvas_attach(record->canvas_window, number, canvas_scrolling, map_units) != 1) {
    if (record->window) (void)xl_DestroyWindow(record->window);
    if (record->canvas_window) (void)xl_DestroyWindow(record->canvas_window);
    unlink(record);
    delete record;
    return {};
  }
  record->canvas = static_cast<std::int16_t>(number);
  record->rect = rect;
  record->scrolls = scrolls;
  (void)canvas_get_backing_store(record->canvas_window, record->bitmap);
  // Comes last because it reads the window, the scroll flag and the bitmap stored above.
  compute_range(*record);
  return record->window;
}

// Keeps the handle in the record for later paints. An empty bitmap is accepted: the range becomes
// 0, the size stays as it was and paint draws nothing.
Status16 bmscroll_set_bitmap(int canvas_number, const BitmapHandle& bitmap) {
  BitmapScrollRec* record = nullptr;
  if (const Status16 status = find_by_canvas(canvas_number, record); status != 1) return status;
  record->bitmap = bitmap;
  // A window that does not scroll takes the size of the bitmap's shown part, with its top left
  // corner staying in place. A scrolling one keeps its size and gets a new range instead.
  if (record->scrolls != 1 && bitmap) {
    take_bitmap_size(*record);
    PixelRect placed;
    (void)xl_GetWindowRectInParent(record->window, placed);
    (void)xl_SetWindowPos(record->window, {placed.left, placed.top, placed.left + record->bm_width,
                                           placed.top + record->bm_height});
  }
  // Starts again at the top, since the old position may lie beyond the end of the new bitmap.
  record->xpos = record->ypos = 0;
  compute_range(*record);
  (void)ws::invalidate(record->window);
  return 1;
}

Status16 bmscroll_refresh(int canvas_number) {
  BitmapScrollRec* record = nullptr;
  if (const Status16 status = find_by_canvas(canvas_number, record); status != 1) return status;
  (void)ws::invalidate(record->window);
  return 1;
}

// The record is freed only after the canvas is detached. If detaching fails, its status is
// returned and the record stays in the list, which is why bmscroll_destroy_all has to stop on
// failure.
Status16 bmscroll_destroy(Window owner, int id) {
  BitmapScrollRec* record = nullptr;
  if (const Status16 status = find(owner, id, record); status != 1) return status;
  (void)xl_DestroyWindow(record->window);
  (void)SYMCLS(record->canvas);
  if (const Status16 status = canvas_detach(record->canvas_window); status != 1) return status;
  unlink(record);
  delete record;
  return 1;
}

// Reduces the various failure statuses to 0.
Status16 bmscroll_close(Window owner, int id) { return bmscroll_destroy(owner, id) == 1 ? 1 : 0; }

Status16 bmscroll_destroy_all(Window owner) {
  // Searches anew on each round, because the record found before has been freed.
  for (BitmapScrollRec* record = nullptr;
       find_record([owner](const BitmapScrollRec& r) { return r.owner == owner; }, record) == 1;) {
    // A record that could not be destroyed would be found again on the next round, so going on
    // would never end.
    if (bmscroll_destroy(owner, record->id) != 1) break;
  }
  return 1;
}

Status16 bmscroll_get_canvas(Window owner, int id, std::int16_t& canvas_number) {
  BitmapScrollRec* record = nullptr;
  const Status16 status = find(owner, id, record);
  // On failure the caller's number is left untouched.
  if (status == 1) canvas_number = record->canvas;
  return status;
}

Status16 bmscroll_exists(Window owner, int id) {
  BitmapScrollRec* record = nullptr;
  return find(owner, id, record);
}

std::string bmscroll_value_text(Window owner, int id, int length) {
  BitmapScrollRec* record = nullptr;
  // A symbol window that writes nothing leaves the preset: no symbol.
  const int symbol = find(owner, id, record) == 1 ? SYMWIN(record->canvas) : -1;
  std::string text = fmt::format("{}", symbol);
  // Cuts the text to `length` characters: 123 with length 2 gives "12", and a length of 0 or less
  // gives an empty text.
  text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(length, 0))));
  return text;
}

// Gives the furthest right and bottom edges of the owner's windows, using the rectangles passed at
// creation, not later sizes. Without any windows it is the default rectangle.
PixelRect bmscroll_extent(Window owner) {
  PixelRect extent;
  if (idlist_first(scroll_list) != 1) return extent;
  // The walk moves the list's own current place, so nothing inside the loop may search or step
  // this list.
  while (const auto* record = idlist_current_as<BitmapScrollRec>(scroll_list)) {
    if (record->owner == owner) {
      extent.right =
          std::max(extent.right, static_cast<int>(static_cast<std::int16_t>(record->rect.right)));
      extent.bottom =
          std::max(extent.bottom, static_cast<int>(static_cast<std::int16_t>(record->rect.bottom)));
    }
    if (idlist_step(scroll_list, Toward::tail) != 1) break;
  }
  return extent;
}

// Lays the canvas over the scroll window, less the strip for the bar: a right edge of 400 becomes
// 383. The rectangle can be used as it is because both windows have the same parent.
Status16 bmscroll_fit_canvas(Window scroll_window) {
  BitmapScrollRec* record = nullptr;
  if (const Status16 status = find_by_window(scroll_window, record); status != 1) return status;
  PixelRect placed;
  if (const Status16 status = xl_GetWindowRectInParent(scroll_window, placed); status != 1)
    return status;
  placed.right -= scroll_bar_width;
  return xl_SetWindowPos(record->canvas_window, placed);
}

std::int64_t bmscroll_wndproc(const ws::Message& message) {
  BitmapScrollRec* record = nullptr;
  // Both window classes use this procedure, but records are found by the scroll window alone, so
  // the canvas windows' messages fall through to the default.
  if (find_by_window(message.window, record) == 1) {
    bool handled = false;
    switch (message.kind) {
      case MessageKind::paint:
        paint(*record);
        handled = true;
        break;
      case MessageKind::key_down:
        // Keys are sent on as scroll messages, so they pass through on_scroll with its limits just
        // like the bar. No key maps to a thumb request, so the upper half of the word can stay 0.
        if (const auto request = request_of_key(message.word)) {
          (void)send_message(message.window, MessageKind::vertical_scroll,
                             static_cast<std::uint32_t>(*request), 0);
          handled = true;
        }
        break;
      case MessageKind::vertical_scroll: handled = on_scroll(*record, message.word); break;
      case MessageKind::left_button_down:
      case MessageKind::right_button_down:
      case MessageKind::middle_button_down: handled = on_button(*record, message.data); break;
      default: break;
    }
    if (handled) return 0;
  }
  return ws::default_procedure(message);
}

// Has to run before canvases can hand over bitmaps through these two hooks. Each turns the drawing
// window into its canvas number; a canvas without a scroll window fails the lookup that follows,
// and that status is dropped.
void install_scroll_windows() {
  CanvasServices& services = canvas_services();
  services.scroll_take_bitmap = [](Window drawing, const BitmapHandle& bitmap) {
    CanvasRec* canvas = nullptr;
    if (canvas_find_by_window(drawing, canvas) == 1)
      (void)bmscroll_set_bitmap(canvas->number, bitmap);
  };
  services.scroll_refresh = [](Window drawing) {
    CanvasRec* canvas = nullptr;
    if (canvas_find_by_window(drawing, canvas) == 1) (void)bmscroll_refresh(canvas->number);
  };
}

}  // namespace zor::window
