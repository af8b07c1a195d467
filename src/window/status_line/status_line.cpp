/*
 * Runs a one-line text strip at the bottom of a frame, with a heap record per strip that ties
 * frame, window and font together. The records sit in a shared registry list: callers reach theirs
 * by frame, the window procedure by window. Creation links the record, makes the window, then
 * measures the font and lays the strip out; destruction ends by unlinking and freeing the record.
 * The measured character height drives both the strip's height and the text's vertical place, so a
 * font change has to be followed by a measure and a layout.
 */
#include "window/status_line/status_line.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/checked_calls/api_error.h"
#include "window/controls/fonts.h"
#include "window/primitives/drawing_frame.h"
#include "window/primitives/rectangles.h"
#include "window/registry/id_lists.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr ListId status_list = list_id(RecordList::drawing_status_lines);
// Written into each record at creation and handed to the lookup beside the list; both sides have
// to use the same value.
constexpr std::int16_t status_marker = static_cast<std::int16_t>(RecordMarker::drawing_status_line);
/// How much of the text a paint reads.
constexpr std::size_t most_painted = 512;

template <class Matches>
Status16 find_record(Matches matches, StatusLineRec*& found) {
  return idlist_find(status_list, status_marker, matches, found);
}

/// Unlinks the record from the list and frees it.
void drop(StatusLineRec* record) {
  (void)idlist_remove(status_list, record);
  delete record;
}

/// The character measures of the font the line writes in.
void measure(StatusLineRec& record) {
  // A record without a font of its own is measured by the standard font; if that is missing too,
  // the old measures stay.
  const auto& font = record.font ? record.font : ws::Font::standard();
  if (!font) return;
  record.char_width = static_cast<std::int16_t>(font->metrics().average_width);
  record.char_height = static_cast<std::int16_t>(font->metrics().height);
}

void line(DrawingContext& context, Pixel colour, std::span<const PixelPoint> points) {
  // The old pen is kept and selected again below, so the context does not go on holding the pen
  // made here.
  const Pen old = context.select_pen(Pen::solid(colour));
  context.polyline(points);
  (void)context.select_pen(old);
}

void paint(Window window) {
  StatusLineRec* record = nullptr;
  // The result is kept, not acted on at once, because begin_paint and end_paint have to pair up
  // even without a record. During creation the record's window is set only after the window
  // exists, so a paint sent before that finds none.
  const Status16 found = statline_find_by_window(window, record);
  (void)ws::begin_paint(window);
  const WindowContext on_window(window);
  if (on_window.get()) {
    DrawingContext& context = *on_window.get();
    PixelRect r;
    (void)xl_GetClientRect(window, r);
    context.fill_rectangle(r, Brush::solid(ws::button_face));
    line(context, ws::frame_colour,
         std::array{PixelPoint{r.left, r.top}, PixelPoint{r.right, r.top}});
    // The panel lies inside the dark line along the top edge. A client area of 200 x 19 gives left
    // 1, top 2, right 199, bottom 18.
    r = {r.left + 1, r.top + 2, r.right - 1, r.bottom - 1};
    line(context, ws::button_shadow,
         std::array{PixelPoint{r.left, r.bottom}, PixelPoint{r.left, r.top},
                    PixelPoint{r.right, r.top}});
    // Shadow at the left and top with highlight at the right and bottom makes the panel look
    // sunken. This line starts one pixel lower so that the shadow keeps the top right corner.
    line(context, ws::button_highlight,
         std::array{PixelPoint{r.right, r.top + 1}, PixelPoint{r.right, r.bottom},
                    PixelPoint{r.left + 1, r.bottom}});
    (void)context.set_background_mode(ws::BackgroundMode::transparent);
    (void)context.set_text_colour(ws::is_enabled(window) ? ws::frame_colour : ws::button_shadow);
    // The record may be read only when the lookup gave 1; otherwise the text is written in the
    // context's current font.
    if (found == 1 && record->font) (void)context.select_font(record->font);
    const int char_height = found == 1 ? record->char_height : 0;
    // Centres the text by its character height: between 2 and 18 a height of 16 leaves 0 spare and
    // y is 2. A font taller than the panel would give a y above it, so the panel's top is the
    // least value.
    const int y = std::max<int>(
        r.top, static_cast<std::int16_t>(r.top + ((r.bottom - r.top - char_height) >> 1)));
    std::string text = ws::window_text(window);
    if (text.size() > most_painted) text.resize(most_painted);
    context.text({4, y}, text);
  }
  // Stands outside the test for a context, so the paint is ended even when none could be had.
  ws::end_paint(window);
}

}  // namespace

Status16 statline_find(Window frame, StatusLineRec*& record) {
  return find_record([frame](const StatusLineRec& r) { return r.frame == frame; }, record);
}

Status16 statline_find_by_window(Window window, StatusLineRec*& record) {
  return find_record([window](const StatusLineRec& r) { return r.window == window; }, record);
}

Status16 statline_create(Window frame, int id, std::string_view face, int size,
                         std::string_view text) {
  if (!ws::class_registered(status_line_class) &&
      !ws::register_class({.name = std::string(status_line_class),
                           .procedure = statline_wndproc,
                           .background = ws::button_face}))
    report_failure("RegisterClass");
  // The list is made on demand, before the search for an existing record and the insertion that
  // use it.
  if (idlist_first(status_list) != 1) {
    if (const Status16 status = idlist_create(status_list); status != 1) return status;
  }
  StatusLineRec* existing = nullptr;
  // A frame has at most one line; a second request changes nothing, not even the text or font.
  if (statline_find(frame, existing) == 1) return 0;
  auto* record = new (std::nothrow)
      StatusLineRec{.id = static_cast<std::int16_t>(id), .frame = frame, .marker = status_marker};
  if (!record) return 999;
  // Until the insertion succeeds the record belongs to this function and is deleted here;
  // afterwards it has to be unlinked as well, which drop does.
  if (const Status16 status = idlist_insert(status_list, ListEnd::head, record); status != 1) {
    delete record;
    return status;
  }
  // Made with an empty rectangle; the layout below gives it its place once the font has been
  // measured.
  record->window =
      xl_CreateWindow(status_line_class, text, Style::child | Style::visible, {}, frame, {}, id);
  if (!record->window) {
    drop(record);
    return 0;
  }
  (void)statline_set_font(frame, face, size);
  (void)statline_layout(frame);
  // Font and layout failures do not count: the line exists, if need be in the standard font.
  return 1;
}

Status16 statline_set_font(Window frame, std::string_view face, int size) {
  StatusLineRec* record = nullptr;
  if (const Status16 status = statline_find(frame, record); status != 1) return status;
  // A font chosen earlier is kept here, and no layout is done, so a caller that needs the strip
  // moved has to call statline_layout.
  if (face.empty() || size == 0) {
    measure(*record);
    return 1;
  }
  record->font.reset();
  record->font = font_create_checked(record->window, face, size);
  if (!record->font) {
    // The line keeps the height of the font it then writes in, so its text can still be read.
    measure(*record);
    (void)statline_layout(frame);
    return 0;
  }
  measure(*record);
  return statline_layout(frame);
}

// Works from the frame's present client area, so it has to run again when the frame changes size.
// With a client area 300 high and a character height of 16 the strip is 19 high and its top is at
// 281.
Status16 statline_layout(Window frame) {
  StatusLineRec* record = nullptr;
  if (const Status16 status = statline_find(frame, record); status != 1) return status;
  PixelRect client;
  (void)xl_GetClientRect(frame, client);
  const int height = record->char_height + 3;
  PixelRect place;
  (void)rect_make(place, 0, static_cast<std::int16_t>(client.bottom - height),
                  static_cast<std::int16_t>(client.width()), static_cast<std::int16_t>(height));
  return xl_SetWindowPos(record->window, place);
}

Status16 statline_set_text(Window frame, std::string_view text) {
  StatusLineRec* record = nullptr;
  if (const Status16 status = statline_find(frame, record); status != 1) return status;
  (void)xl_SetWindowText(record->window, text);
  // The new text shows at once, not at the next read of the queue.
  (void)ws::invalidate(record->window);
  (void)ws::update_window(record->window);
  return 1;
}

Status16 statline_height(Window frame, int& height) {
  height = 0;
  StatusLineRec* record = nullptr;
  const Status16 status = statline_find(frame, record);
  // Has to stay the same sum as in statline_layout, or the height reported differs from the
  // strip's real one.
  if (status == 1) height = record->char_height + 3;
  return status;
}

Status16 statline_destroy(Window frame) {
  StatusLineRec* record = nullptr;
  if (const Status16 status = statline_find(frame, record); status != 1) return status;
  // The record stays in the list until its window is gone, so messages sent during destruction
  // still find it, by now without a font.
  record->font.reset();
  (void)xl_DestroyWindow(record->window);
  drop(record);
  return 1;
}

std::int64_t statline_wndproc(const ws::Message& message) {
  switch (message.kind) {
    case ws::MessageKind::paint: paint(message.window); return 0;
    // The paint fills the whole strip itself.
    case ws::MessageKind::destroy:
    case ws::MessageKind::erase_background: return 0;
    case ws::MessageKind::get_font: {
      StatusLineRec* record = nullptr;
      // 0 stands for a line that has no font of its own, as well as for an unknown window.
      if (statline_find_by_window(message.window, record) != 1 || !record->font) return 0;
      return ws::font_handle(*record->font);
    }
    default: return ws::default_procedure(message);
  }
}

}  // namespace zor::window
