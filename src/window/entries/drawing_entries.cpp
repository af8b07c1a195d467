/*
 * Turns the graphics kernel's drawing calls into canvas operations, tracing nearly every call by
 * name first. While capture is on, lines and filled polygons go to the recorder instead of the
 * canvases, whereas colours, widths, caps and joins are recorded through capture_attribute and
 * still applied. Results of the canvas operations are mostly dropped, so a failure there does not
 * reach the caller. What must last between calls sits in the tile cache, the saved fill pixel and
 * the shared interaction state.
 */
#include "window/entries/drawing_entries.h"

#include <algorithm>
#include <cstdlib>
#include <source_location>
#include <vector>

#include "platform/window_system/windows/screen.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/drawing_operations.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/checked_calls/trace.h"
#include "window/colours/colours.h"
#include "window/controls/centring.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/settings/display_settings.h"
#include "window/status_line/status_line.h"

namespace zor::window {
namespace {

// The last tile request as the caller gave it, before any clamping, together with the fill state.
// The first three fields decide whether SETTILEPAT has work to do; the state is read by
// TILEPOLYGON.
struct TileCache {
  int pattern = 0, rows = 0, columns = 0;
  int state = 0;
};

// One cache serves the whole program and is made on first use, so a tile pattern is remembered
// across canvases.
TileCache& tiles() {
  static TileCache kept;
  return kept;
}

/// Records an attribute while capture is on; a failed recording ends capture.
void capture_attribute(CaptureCommand command, std::int64_t value) {
  if (capture_on() && !CaptureSimpleCommand(command, value)) capture_off();
}

/// The pairs the count names, no more than the array holds.
std::span<const float> counted(int count, std::span<const float> points) {
  // A negative count gives no points and a large one stops at the array. With 7 floats and a count
  // of 5, 3 pairs are left, so 6 floats are used and the odd last one is dropped.
  const auto pairs =
      std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(points.size() / 2));
  return points.first(static_cast<std::size_t>(pairs) * 2);
}

// The default argument is evaluated at the call, so the assertion names the line of the entry that
// called, not this function. It only reports; the caller goes on with all its points.
void report_above(std::span<const float> points, int most,
                  std::source_location place = std::source_location::current()) {
  if (static_cast<int>(points.size() / 2) > most)
    assert_failed(source_name(place.file_name()), static_cast<int>(place.line()));
}

constexpr int most_tile_side = 256;
// Holds the largest tile: 256 columns at one bit each are 32 bytes a row, and 256 such rows make
// 8192 bytes.
constexpr std::size_t tile_buffer_bytes = 8192;

/// Rows padded to 4 bytes repacked to the window system's 2.
std::vector<std::uint8_t> rows_of_two(std::span<const std::uint8_t> buffer, int columns, int rows) {
  const std::size_t bytes = (static_cast<std::size_t>(columns) + 7) / 8;
  // For 40 columns a row has 5 bytes of pixels, padded to 8 in the source and to 6 in the result,
  // so the second row is read at offset 8 and written at offset 6.
  const std::size_t from = (bytes + 3) / 4 * 4, to = (bytes + 1) / 2 * 2;
  // Zero filling matters for rows with an odd number of bytes, whose last padding byte is never
  // copied.
  std::vector<std::uint8_t> packed(to * static_cast<std::size_t>(rows), 0);
  for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row)
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(row * from), bytes,
                packed.begin() + static_cast<std::ptrdiff_t>(row * to));
  return packed;
}

}  // namespace

void VGKTRANS(const KernelMatrix& forward, const KernelMatrix& inverse) {
  trace_call("VGKTRANS");
  (void)canvas_set_transform(forward, inverse);
}

void MAPTRANS(const std::array<double, 12>& matrices) {
  trace_call("MAPTRANS");
  MapMatrix forward{}, inverse{};
  std::copy_n(matrices.begin(), 6, forward.begin());
  std::copy_n(matrices.begin() + 6, 6, inverse.begin());
  (void)canvas_set_map_transform(forward, inverse);
}

void DRAWLINE(int x1, int y1, int x2, int y2) {
  trace_call("DRAWLINE");
  if (capture_on()) {
    DrawCapturedLine(x1, y1, x2, y2);
    return;
  }
  const std::array<float, 4> points{static_cast<float>(x1), static_cast<float>(y1),
                                    static_cast<float>(x2), static_cast<float>(y2)};
  (void)canvas_draw_lines(points, 1);
}

void DRAWLINES(int count, std::span<const float> points) {
  trace_call("DRAWLINES");
  const auto used = counted(count, points);
  if (capture_on()) {
    // The canvas operation reports a long line itself; the recorder does not.
    report_above(used, most_polyline_points);
    DrawCapturedPolyline(used);
    return;
  }
  (void)canvas_draw_lines(used, 0);
}

void FILLPOLYGON(int count, std::span<const float> points) {
  trace_call("FILLPOLYGON");
  const auto used = counted(count, points);
  if (capture_on()) {
    report_above(used, most_polygon_points);
    DrawCapturedPolygon(used);
    return;
  }
  (void)canvas_fill_polygon(used, static_cast<int>(FillMode::solid));
}

void TILEPOLYGON(int count, std::span<const float> points) {
  trace_call("TILEPOLYGON");
  // The mode follows the state left by the latest SETTILEPAT or SetTileState, so the tile has to
  // be set before the polygon is filled.
  const FillMode mode = GetTileState() == 1 ? FillMode::tiled_transparent : FillMode::tiled;
  (void)canvas_fill_polygon(counted(count, points), static_cast<int>(mode));
}

void DRAWBOX(int x1, int y1, int x2, int y2) {
  trace_call("DRAWBOX");
  (void)canvas_draw_box(x1, y1, x2, y2);
}

void DRAWDOT(int x, int y, int size, const ColorRecord& colour) {
  trace_call("DRAWDOT");
  (void)canvas_set_line_color(colorrec_to_pixel(colour));
  (void)canvas_draw_dot(x, y, size);
}

void SETLINECOLOR(const ColorRecord& colour) {
  trace_call("SETLINECOLOR");
  const std::uint32_t pixel = colorrec_to_pixel(colour);
  capture_attribute(CaptureCommand::line_color, pixel);
  (void)canvas_set_line_color(pixel);
}

void SETFILLCOLOR(const ColorRecord& colour) {
  trace_call("SETFILLCOLOR");
  const std::uint32_t pixel = colorrec_to_pixel(colour);
  capture_attribute(CaptureCommand::fill_color, pixel);
  // Kept so that RESETFILLPIXEL can return to this colour after SETFILLPIXEL or SETFILLPAT has put
  // another on the canvases; neither of those two changes the saved pixel.
  set_saved_fill_pixel(pixel);
  (void)canvas_set_fill_color(pixel);
}

// For a passing change of fill: the pixel is used as given, and it is neither recorded nor saved
// here.
void SETFILLPIXEL(std::uint32_t pixel) {
  trace_call("SETFILLPIXEL");
  (void)canvas_set_fill_color(pixel);
}
void RESETFILLPIXEL() {
  trace_call("RESETFILLPIXEL");
  (void)canvas_set_fill_color(saved_fill_pixel());
}

// Index 3 becomes 0x30000 in the record, which is then converted like any other colour. The shift
// is done on an unsigned value so that it is well defined for a negative index too.
void SETFILLPAT(int colour_index) {
  trace_call("SETFILLPAT");
  // The index in the first value, as a stored record holds it in its high half.
  const ColorRecord record{
      static_cast<std::int32_t>(static_cast<std::uint32_t>(colour_index) << 16U), 0, 0};
  const std::uint32_t pixel = colorrec_to_pixel(record);
  capture_attribute(CaptureCommand::fill_pattern, pixel);
  (void)canvas_set_fill_color(pixel);
}

void SETLINEWIDTH(int width) {
  trace_call("SETLINEWIDTH");
  capture_attribute(CaptureCommand::line_width, width);
  (void)canvas_set_line_width(static_cast<std::int16_t>(width == 0 ? 1 : width));
}

void SETVKLINECAP(int cap_code) {
  trace_call("SETVKLINECAP");
  // The recorder gets the translated bits, not the caller's code, so code 2 is stored as 0x100.
  const std::int32_t bits = cap_code == 1 ? 0 : cap_code == 2 ? 0x100 : cap_flat;
  capture_attribute(CaptureCommand::line_cap, bits);
  (void)canvas_set_line_cap(bits);
}

void SETVKLINEJOIN(int join_code) {
  trace_call("SETVKLINEJOIN");
  // As with the cap, the translated bits are what is recorded: code 2 is stored as 0x1000.
  const std::int32_t bits = join_code == 1 ? 0 : join_code == 2 ? 0x1000 : join_mitre;
  capture_attribute(CaptureCommand::line_join, bits);
  (void)canvas_set_line_join(bits);
}

void CLEARVIEW() {
  trace_call("CLEARVIEW");
  (void)canvas_clear();
}
void DRAGMODE(int flag) {
  trace_call("DRAGMODE");
  interaction().drag_mode = flag;
}
int GETDRAGMODE() {
  trace_call("GETDRAGMODE");
  return drag_mode();
}
// The flag has no effect; the call shows only in the trace.
void PANMODE(int) { trace_call("PANMODE"); }

void DRAWBATCHING(int flag) {
  trace_call("DRAWBATCHING");
  if (flag != 0)
    (void)canvas_begin_batch();
  else
    (void)canvas_end_batch();
}

void MAKECURRENT() {
  trace_call("MAKECURRENT");
  // The queue runs before the flush, so lines that its handlers put in the buffer are drawn by
  // this call too.
  event_drain();
  (void)flush_draw_buffer();
}

// Stores the brush width rather than fetching one, and its result is always 0. The fraction is
// dropped, so 2.7 is kept as 2, and what remains must fit in 16 bits.
int GETBWID(double width) {
  trace_call("GETBWID");
  interaction().brush_width = static_cast<std::int16_t>(width);
  return 0;
}

void SETBRUSHCOLOR(const ColorRecord& colour) {
  trace_call("SETBRUSHCOLOR");
  interaction().brush_color = colorrec_to_pixel(colour);
}
int GETDYNPAN() {
  trace_call("GETDYNPAN");
  return display_settings().dynamic_pan;
}
// Forgets the last tile request, so that asking for the same pattern again builds its brush anew
// instead of returning early. The fill state is left alone, and TILEPOLYGON keeps its mode.
void GRACONTEXTRESET() {
  trace_call("GRACONTEXTRESET");
  TileCache& cache = tiles();
  cache.pattern = cache.rows = cache.columns = 0;
}

void SETTILEPAT(int pattern, int rows, int columns) {
  trace_call("SETTILEPAT");
  TileCache& cache = tiles();
  // The comparison uses the caller's raw values, so an unchanged request costs no pattern lookup
  // and no new bitmap.
  if (pattern == cache.pattern && rows == cache.rows && columns == cache.columns) return;
  // The request is kept before its pattern is read: repeating it returns above even if the read
  // failed, until a different request or GRACONTEXTRESET comes in between.
  cache.pattern = pattern, cache.rows = rows, cache.columns = columns;
  // Rows give the height and columns the width, each cut to 16 bits and then held to 0..256: 300
  // becomes 256 and -4 becomes 0.
  const int height = std::clamp<int>(static_cast<std::int16_t>(rows), 0, most_tile_side);
  const int width = std::clamp<int>(static_cast<std::int16_t>(columns), 0, most_tile_side);
  int slot = std::abs(pattern);
  // Patterns 10003 and -10003 both read slot 3, while 10000 itself stays as it is. The sign plays
  // no part in the slot; it only chooses the fill state at the end.
  if (slot > 10000) slot -= 10000;
  std::vector<std::uint8_t> buffer(tile_buffer_bytes, 0);
  // When the slot cannot be read, the previous brush and fill state stay in use.
  if (pat_get(slot, width, height, buffer) != 0) return;
  BitmapHandle bitmap;
  if (xl_CreateBitmap(width, height, rows_of_two(buffer, width, height), bitmap) == 1)
    (void)canvas_set_tile_brush(bitmap);
  SetTileState(pattern < 0 ? 1 : 0);
}

void SETTILEFILLLCOLOR(const ColorRecord& first, const ColorRecord& second) {
  trace_call("SETTILEFILLLCOLOR");
  (void)canvas_set_tile_colors(colorrec_to_pixel(second), colorrec_to_pixel(first));
}

void RESETCMAP(int index, const ColorRecord& colour) {
  trace_call("RESETCMAP");
  // Without a palette there are no entries to change.
  if (!window_system::display_has_palette()) return;
  ColorRecord in_order = colour;
  // The values are put in order on a copy, as the caller's record is read-only here.
  SwapColorRecord(in_order);
  const auto value = [&in_order](std::size_t n) { return color_record_value(in_order, n); };
  // Only a record whose first value is negative goes on; its next four values are then read as
  // cyan, magenta, yellow and black.
  if (value(0) >= 0) return;
  const Rgb rgb = cmyk_to_rgb(value(1), value(2), value(3), value(4));
  // The map layer's hook is optional and, when set, hears of the new colour before the palette
  // gets it.
  if (const auto& entry = map_layer().cmap_set_entry) entry(index, rgb.red, rgb.green, rgb.blue);
  (void)palette_set_entry(index, rgb.red, rgb.green, rgb.blue);
}

// The caller gives left, right, top, bottom, but the canvas operation takes left, top, right,
// bottom; keep the reordering.
void SETCLIPEDGE(int left, int right, int top, int bottom) {
  trace_call("SETCLIPEDGE");
  (void)canvas_set_clip(left, top, right, bottom);
}

int RASINI() {
  trace_call("RASINI");
  return 0;
}

void WINDOWWAIT(int flag) {
  trace_call("WINDOWWAIT");
  (void)canvas_enable_all(flag != 0 ? 1 : 0);
}

void setxorline(int mode, int width) {
  trace_call("setxorline");
  // Writes the same field as DRAGMODE, so the later of the two calls decides. Any nonzero mode is
  // stored as 1, and mode 2 sets the line width as well.
  interaction().drag_mode = mode != 0 ? 1 : 0;
  if (mode == 2) (void)canvas_set_line_width(static_cast<std::int16_t>(width == 0 ? 1 : width));
}

std::optional<char> GetXKeyStroke() {
  trace_call("GetXKeyStroke");
  const int key = canvas_take_key();
  if (key == 0) return std::nullopt;
  // Code 5 gives '5'; codes above 9 run on past the digits, so 10 gives ':'.
  return static_cast<char>('0' + key);
}

int rasdsp(std::span<const std::uint16_t> words, int width, int height, const ColorRecord& colour,
           int x, int y) {
  trace_call("rasdsp");
  (void)canvas_draw_mask(words, width, height, x, y, ColorRecordToPixel(colour));
  return 1;
}

// The result is 1 whatever the canvas operation answers, and the same goes for rasdsp,
// vgk_restore_at and vgk_space_after, so callers cannot use it to detect a failure.
int vgk_save_rect(double x1, double y1, double x2, double y2, int& width, int& height) {
  trace_call("vgk_save_rect");
  (void)canvas_save_rect(x1, y1, x2, y2, width, height);
  return 1;
}

int vgk_restore_at(double x, double y) {
  trace_call("vgk_restore_at");
  (void)canvas_restore_at(x, y);
  return 1;
}

int vgk_space_after(double x, double y, int& px, int& py, int& right, int& down) {
  trace_call("vgk_space_after");
  (void)canvas_space_after(x, y, px, py, right, down);
  return 1;
}

std::uint32_t vgk_background_rgb() {
  trace_call("vgk_background_rgb");
  // Only a setting of exactly 1 means black; any other value gives white.
  return display_black_background() == 1 ? 0 : 0xFFFFFF;
}
int GetTileState() { return tiles().state; }
// A state set here lasts until a SETTILEPAT call reaches its end; one that repeats the last
// request returns early and leaves it.
void SetTileState(int state) { tiles().state = state; }

}  // namespace zor::window
