/*
 * Turns colour indexes, records and components into pixel values and keeps the pens and brushes of
 * the canvases in step with the chosen colours and line styles. A setter flushes buffered drawing,
 * changes the record's fields and builds the object anew from them; colours and tiles go to every
 * canvas in the list, line width, cap and join to the current one. `palette_setup` comes first for
 * the palette part: it fills one shared state with depth, table and entries, which the lookups
 * then read. Hooks of the map layer, where set, take part in the layout, matching and conversion
 * of colours.
 */
#include "window/colours/colours.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/window_system/windows/screen.h"
#include "window/canvases/drawing_operations.h"
#include "window/map_layer/map_layer.h"
#include "window/primitives/batch.h"
#include "window/registry/id_lists.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;

constexpr ListId canvas_list = list_id(RecordList::canvases);

// Merely stored for the caller; setting it changes no canvas and no brush.
std::uint32_t saved_fill = 0;

/// Runs `change` on every canvas record.
template <class Change>
void for_every_canvas(Change change) {
  // The walk uses the list's own current position, so `change` must not move through the canvas
  // list itself. An empty list means no calls.
  if (idlist_first(canvas_list) != 1) return;
  do {
    auto* canvas = idlist_current_as<CanvasRec>(canvas_list);
    if (!canvas) return;
    change(*canvas);
  } while (idlist_step(canvas_list, Toward::tail) == 1);
}

/// Ends an open drawing batch for a change of objects and opens it again on the current canvas.
class BatchPause {
 public:
  // The state is noted once, so the destructor reopens a batch only if this object closed one.
  BatchPause() : was_open_(batch_is_open()) {
    if (was_open_) (void)canvas_end_batch();
  }
  // A copy would open the batch a second time when it is destroyed.
  BatchPause(const BatchPause&) = delete;
  BatchPause& operator=(const BatchPause&) = delete;
  ~BatchPause() {
    // Runs when the enclosing function leaves, after the new pen or brush is in the record, so the
    // reopened batch can start with it.
    if (was_open_) (void)canvas_begin_batch();
  }

 private:
  bool was_open_;
};

Status16 current(CanvasRec*& canvas) {
  Window window;
  (void)canvas_get_current(window);
  return canvas_find_by_window(window, canvas);
}

// The palette of a display that has one: its entries as the device holds them.
constexpr int reserved_entries = 8;
constexpr int ramp_entries = 8;
// Marks the entries whose colour may change later: the free range at creation, and any entry set
// through `palette_set_entry`.
constexpr std::uint8_t animated_entry = 1;
constexpr int palette_size = 256;

struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

// `palette` has a value only between a creation and a release. The table and `has_palette` outlast
// `palette_release`, so index lookups still find their colours after it.
struct PaletteState {
  bool set_up = false;
  bool has_palette = false;
  std::optional<std::vector<PaletteEntry>> palette;
  int depth = 0;
  long long entries = 0;
  ColourTable table;
};

PaletteState& palette() {
  static PaletteState state;
  return state;
}

// Rounds up to a depth the callers deal with: 1 becomes 4, 6 becomes 8, 16 and 32 become 24. 4 and
// 8 stay, and so does 0, the value for no context.
int normalised_depth(int bits) {
  if (bits >= 1 && bits <= 3) return 4;
  if (bits >= 5 && bits <= 7) return 8;
  if (bits > 8) return 24;
  return bits;
}

// A hook that is not set counts as 0, so the map layer may leave out what it does not provide.
int hook_count(const std::function<int()>& hook) { return hook ? hook() : 0; }

/// The last allocatable entry, included.
int allocatable_end() { return reserved_entries + hook_count(map_layer().cmap_free_count); }

void palette_create() {
  PaletteState& state = palette();
  // Depends on `entries`, which `palette_setup` therefore sets before the call.
  if (state.entries < palette_size) return;
  const int count = static_cast<int>(state.entries);
  state.table = {std::vector<std::int32_t>(static_cast<std::size_t>(count)),
                 std::vector<std::int32_t>(static_cast<std::size_t>(count)),
                 std::vector<std::int32_t>(static_cast<std::size_t>(count))};
  // For 256 entries the layout hook starts from 8 reserved, 8 in the ramp, 240 in the cube and 256
  // in all. The limit of 24 on the shift keeps its last argument at 16777216 or less.
  int reserved = reserved_entries, ramp = ramp_entries, cube = count - 16, total = count;
  if (const auto& layout = map_layer().cmap_layout)
    (void)layout(reserved, ramp, cube, total, 0, 1 << std::min(state.depth, 24));
  // Entry 0 is the background and entry 1 its opposite: 0 and 255 in all components on black, 255
  // and 0 on white.
  const std::int32_t background = display_black_background() == 1 ? 0 : 255;
  for (auto* component : {&state.table.red, &state.table.green, &state.table.blue}) {
    (*component)[0] = background;
    (*component)[1] = 255 - background;
  }
  std::vector<PaletteEntry> entries(static_cast<std::size_t>(count));
  // With a free count of 100, entries 8 to 107 get the flag for later changes.
  const int free_end = reserved_entries + hook_count(map_layer().cmap_free_count);
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    entries[at] = {
        static_cast<std::uint8_t>(state.table.red[at]),
        static_cast<std::uint8_t>(state.table.green[at]),
        static_cast<std::uint8_t>(state.table.blue[at]),
        static_cast<std::uint8_t>(i >= reserved_entries && i < free_end ? animated_entry : 0)};
  }
  state.palette = std::move(entries);
}

constexpr int grey_ramp_start = 16;
constexpr int cube_start = 32;
constexpr int cube_levels = 6;
constexpr int cube_end = cube_start + cube_levels * cube_levels * cube_levels;  ///< 248

/// The colours of the indexes without a palette: after the named ones a ramp of sixteen greys
/// from black to white, then a cube of six levels a component with blue varying fastest, so that
/// every index gives a colour within 0 to 255; the rest is the foreground.
Rgb fixed_colour_of(int index) {
  const bool black = display_black_background() == 1;
  const Rgb background = black ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  const Rgb foreground = black ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  // Indexes 0 and 1 follow the background setting, so they change places when it changes.
  if (index == 0) return background;
  if (index == 1 || index >= cube_end || index < 0) return foreground;
  // Indexes 2 to 15 are the named colours, stored from 0 on, hence the 2 taken off.
  if (index < grey_ramp_start) return named_colours[static_cast<std::size_t>(index - 2)];
  if (index < cube_start) {
    // Multiplied before dividing, so that the integer steps come out even: index 16 gives 0, 20
    // gives 4 * 255 / 15 = 68 and 31 gives 255.
    const int grey = (index - grey_ramp_start) * 255 / (cube_start - grey_ramp_start - 1);
    return {grey, grey, grey};
  }
  constexpr int step = 255 / (cube_levels - 1);
  // Index 100 is 68 in the cube: red 68 / 36 = 1, green 11 % 6 = 5 and blue 68 % 6 = 2, which at
  // 51 a level is (51, 255, 102). The last index, 247, gives white.
  const int v = index - cube_start;
  return {v / (cube_levels * cube_levels) * step, v / cube_levels % cube_levels * step,
          v % cube_levels * step};
}

std::uint32_t rgb_pixel(int red, int green, int blue) {
  // Red lies in the lowest byte: (255, 128, 0) gives 0x0080FF. Components must be within 0 to 255,
  // since a larger one would run into its neighbour.
  return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8U |
         static_cast<std::uint32_t>(blue) << 16U;
}

ws::LineCap cap_of(std::int32_t bits) {
  // Cap and join have separate bits and each function masks out its own. A value that matches no
  // case gives a round cap.
  switch (bits & 0xF00) {
    case 0x100: return ws::LineCap::square;
    case 0x200: return ws::LineCap::flat;
    default: return ws::LineCap::round;
  }
}

ws::LineJoin join_of(std::int32_t bits) {
  switch (bits & 0xF000) {
    case 0x1000: return ws::LineJoin::bevel;
    case 0x2000: return ws::LineJoin::mitre;
    default: return ws::LineJoin::round;
  }
}

}  // namespace

Status16 canvas_make_pen(CanvasRec& canvas) {
  // Built from the colour, width, cap and join together, so a change to one of these fields shows
  // only after this has run again.
  canvas.pen = ws::Pen::solid(canvas.line_pixel, canvas.line_width, cap_of(canvas.line_cap),
                              join_of(canvas.line_join));
  return 1;
}

Status16 canvas_make_fill_brush(CanvasRec& canvas) {
  canvas.fill_brush = ws::Brush::solid(canvas.fill_pixel);
  return 1;
}

Status16 canvas_make_tile_brush(CanvasRec& canvas, const BitmapHandle& bitmap) {
  const ws::MonoBitmap* bits = bitmap ? bitmap->mono_bits() : nullptr;
  // A missing bitmap, one that is not one-bit or one without extent is refused, and the canvas
  // keeps the tile brush it had.
  if (!bits || bits->width() == 0 || bits->height() == 0) return 0;
  canvas.tile_brush = ws::Brush::pattern(*bits);
  return 1;
}

namespace {

/// Sets a colour of every canvas and makes its object anew; 0 when one could not be made.
Status16 set_colour_everywhere(std::uint32_t pixel, std::uint32_t CanvasRec::*colour,
                               Status16 (*make)(CanvasRec&)) {
  // What is buffered was drawn with the old colour and has to go out before the records change.
  flush_draw_buffer();
  const BatchPause pause;
  Status16 status = 1;
  for_every_canvas([&](CanvasRec& canvas) {
    canvas.*colour = pixel;
    // A failure is remembered but does not stop the walk, so the remaining canvases still get the
    // colour.
    if (make(canvas) != 1) status = 0;
  });
  return status;
}

}  // namespace

Status16 canvas_set_line_color(std::uint32_t pixel) {
  return set_colour_everywhere(pixel, &CanvasRec::line_pixel, canvas_make_pen);
}

Status16 canvas_set_fill_color(std::uint32_t pixel) {
  return set_colour_everywhere(pixel, &CanvasRec::fill_pixel, canvas_make_fill_brush);
}

Status16 canvas_set_tile_colors(std::uint32_t first, std::uint32_t second) {
  flush_draw_buffer();
  // Only the two values are stored here; the tile brush itself is left as it is.
  for_every_canvas([&](CanvasRec& canvas) {
    canvas.tile_color1 = first;
    canvas.tile_color2 = second;
  });
  return 1;
}

Status16 canvas_set_tile_brush(const BitmapHandle& bitmap) {
  flush_draw_buffer();
  Status16 status = 1;
  // All canvases get a brush from the same bitmap; a bitmap that is refused gives 0 and leaves
  // their brushes alone.
  for_every_canvas([&](CanvasRec& canvas) {
    if (canvas_make_tile_brush(canvas, bitmap) != 1) status = 0;
  });
  return status;
}

Status16 canvas_set_line_width(std::int16_t width) {
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  // The same width again costs neither a flush nor an interrupted batch.
  if (canvas->line_width == width) return 1;
  flush_draw_buffer();
  const BatchPause pause;
  // Set before the pen is made, because `canvas_make_pen` takes the width from the record.
  canvas->line_width = width;
  return canvas_make_pen(*canvas);
}

namespace {

/// A cap or join of the current canvas's pen; 1 without a change when pens have no styles.
Status16 set_pen_style(std::int32_t bits, std::int32_t CanvasRec::*style) {
  if (display_settings().extended_pens == 0) return 1;
  CanvasRec* canvas = nullptr;
  if (const Status16 status = current(canvas); status != 1) return status;
  flush_draw_buffer();
  // An unchanged style keeps its pen, although the buffer has been flushed by then.
  if (canvas->*style == bits) return 1;
  canvas->*style = bits;
  return canvas_make_pen(*canvas);
}

}  // namespace

Status16 canvas_set_line_cap(std::int32_t cap) { return set_pen_style(cap, &CanvasRec::line_cap); }

Status16 canvas_set_line_join(std::int32_t join) {
  return set_pen_style(join, &CanvasRec::line_join);
}

std::uint32_t saved_fill_pixel() { return saved_fill; }
void set_saved_fill_pixel(std::uint32_t pixel) { saved_fill = pixel; }

Status16 palette_setup(Window window) {
  PaletteState& state = palette();
  // A second setup first ends the one before, so the old entries do not stay behind on a display
  // without a palette.
  if (state.set_up) (void)palette_release();
  Context context;
  (void)xl_GetDC(window, context);
  int depth = 0;
  (void)display_depth(context.get(), depth);
  state.depth = depth;
  state.has_palette = ws::display_has_palette();
  if (state.has_palette) {
    state.entries = palette_size;
    palette_create();
  } else {
    // The shift stops at 24, so the count is at most 16777216.
    state.entries = 1LL << std::min(depth, 24);
  }
  (void)xl_ReleaseDC(window, context);
  // Told after the depth and the palette are in place, so a hook that asks for them gets the new
  // ones.
  if (const auto& device = map_layer().cmap_set_device) device(9999);
  state.set_up = true;
  win_invalidate(window);
  return 1;
}

Status16 palette_release() {
  // A second release finds `set_up` false and gives 0.
  PaletteState& state = palette();
  if (!state.set_up) return 0;
  state.palette.reset();
  state.set_up = false;
  return 1;
}

int palette_realize(Window window, int) {
  const PaletteState& state = palette();
  if (!state.palette) return 1;
  // The window is redrawn so that its picture picks up the entries; the result is their number, or
  // 1 when there is no palette.
  win_invalidate(window);
  return static_cast<int>(state.palette->size());
}

Status16 palette_select(DrawingContext* context, int& previous) {
  // Nothing is selected into the context. The result tells just whether there was one, and
  // `previous` is 0 either way.
  previous = 0;
  return context ? 1 : 0;
}

Status16 palette_unselect(DrawingContext* context, int) { return context ? 1 : 0; }

int palette_is_fixed() { return palette().has_palette ? 0 : 1; }

int palette_nearest_index(std::uint32_t colour) {
  const PaletteState& state = palette();
  // Without entries to compare, index 0 is the answer.
  if (!state.palette) return 0;
  const int red = static_cast<int>(colour & 0xFFU), green = static_cast<int>(colour >> 8U & 0xFFU),
            blue = static_cast<int>(colour >> 16U & 0xFFU);
  int best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < state.palette->size(); ++i) {
    const PaletteEntry& entry = (*state.palette)[i];
    // The squared distance in the three components orders the entries as the true distance would,
    // without a root. It is at most 3 * 255 * 255 = 195075.
    const long distance = (entry.red - red) * (entry.red - red) +
                          (entry.green - green) * (entry.green - green) +
                          (entry.blue - blue) * (entry.blue - blue);
    // Strictly smaller, so among equally near entries the lowest index wins.
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

Status16 palette_table(int& has_palette, int& entries, const ColourTable*& table) {
  const PaletteState& state = palette();
  if (!state.has_palette) {
    // All three outputs are set even without a palette, so the caller does not read old values.
    has_palette = entries = 0;
    table = nullptr;
    return 0;
  }
  has_palette = 1;
  entries = palette_size;
  // Points at the shared state, not at a copy: later calls of `palette_set_entry` show through it.
  table = &state.table;
  return 1;
}

void palette_map_indexes(std::span<std::int32_t> indexes) {
  if (!palette().has_palette) return;
  // Indexes 1 to 255 get the flag that marks a pixel as an index; 0 and anything outside become
  // -1. Without a palette the values stay as they are.
  for (std::int32_t& index : indexes)
    index = index >= 1 && index <= 255 ? static_cast<std::int32_t>(palette_index_flag) + index : -1;
}

void palette_strip_flags(std::span<std::int32_t> values) {
  // Keeps the low 24 bits: 0x02123456 becomes 0x123456, and a -1 becomes 0xFFFFFF.
  for (std::int32_t& value : values)
    value &= 0xFFFFFF;
}

Status16 palette_set_entry(int index, int red, int green, int blue) {
  PaletteState& state = palette();
  // The free count comes from a hook and may exceed the palette, so the index is also checked
  // against the real size.
  if (!state.has_palette || !state.palette || index < 0 || index > allocatable_end() ||
      static_cast<std::size_t>(index) >= state.palette->size())
    return 0;
  const auto at = static_cast<std::size_t>(index);
  // Table and palette are written together: `palette_color_of` reads the one and
  // `palette_nearest_index` the other.
  state.table.red[at] = red;
  state.table.green[at] = green;
  state.table.blue[at] = blue;
  (*state.palette)[at] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                          static_cast<std::uint8_t>(blue), animated_entry};
  return 1;
}

Rgb cmyk_to_rgb(int cyan, int magenta, int yellow, int black) {
  constexpr float per_step = 125.4902F;  // 32000 / 255
  const int k = std::max(black, 0);
  const auto component = [k](int value) {
    // The stronger of ink and black counts, not their sum: cyan 10000 with black 20000 is treated
    // as 20000.
    const int level = std::max(std::max(value, 0), k);
    // 32000 / 125.4902 lies a hair under 255, and the cast cuts off fractions; the small addition
    // keeps a component without ink at 255. An ink of 16000 gives 127.
    const auto result = static_cast<int>(static_cast<float>(32000 - level) / per_step + 0.0001F);
    // A component above 32000 would go below 0 and spill into the other colours of a pixel.
    return std::clamp(result, 0, 255);
  };
  return {component(cyan), component(magenta), component(yellow)};
}

Status16 palette_color_of(int index, Rgb& colour) {
  const PaletteState& state = palette();
  // The table answers for the indexes it covers; others, and all indexes on a display without a
  // palette, fall back to the fixed colours, so the status is 1 either way.
  if (state.has_palette && index >= 0 && static_cast<std::size_t>(index) < state.table.red.size()) {
    const auto at = static_cast<std::size_t>(index);
    colour = {state.table.red[at], state.table.green[at], state.table.blue[at]};
    return 1;
  }
  colour = fixed_colour_of(index);
  return 1;
}

Status16 allocate_9999_image_colors(std::span<std::uint32_t> pixels,
                                    std::span<const std::uint8_t> red,
                                    std::span<const std::uint8_t> green,
                                    std::span<const std::uint8_t> blue) {
  // The shortest of the four spans sets the count; pixels beyond it are left as they were.
  const std::size_t count = std::min({pixels.size(), red.size(), green.size(), blue.size()});
  for (std::size_t i = 0; i < count; ++i) {
    if (!palette().has_palette) {
      pixels[i] = rgb_pixel(red[i], green[i], blue[i]);
      continue;
    }
    const auto& match = map_layer().cmap_match;
    // The map layer's match comes first and is used as it is. When it has none, the nearest entry
    // is taken, with the index flag added.
    const auto matched = match ? match(red[i], green[i], blue[i]) : std::nullopt;
    pixels[i] = matched.value_or(
        palette_index_flag +
        static_cast<std::uint32_t>(palette_nearest_index(rgb_pixel(red[i], green[i], blue[i]))));
  }
  return 1;
}

PixelFormat display_pixel_format() {
  // The depth is 0 until `palette_setup` has run, so before that the counts come from the hooks.
  if (palette().depth >= 24) return {1, 0, 0, 0x1000000};
  return {0, hook_count(map_layer().cmap_ramp_start), hook_count(map_layer().cmap_cube_size),
          hook_count(map_layer().cmap_free_count)};
}

Status16 display_depth(const DrawingContext* context, int& depth) {
  // A palette display is an 8-bit one; the window system's own pictures are 32-bit.
  const int bits = !context ? 0 : context->is_mono() ? 1 : ws::display_has_palette() ? 8 : 32;
  depth = normalised_depth(bits);
  return 1;
}

int display_bits_per_pixel() { return palette().depth; }

std::int16_t color_record_value(const ColorRecord& in_order, std::size_t n) {
  // In order, value 2i lies in the low half of word i and value 2i + 1 in its high half.
  const auto word = static_cast<std::uint32_t>(in_order[n / 2]);
  // Value 3 is the high half of word 1. The cast to a signed type lets a half of 0xFFFF come out
  // as -1, which `ColorRecordToPixel` needs to tell its two kinds of record apart.
  return static_cast<std::int16_t>(n % 2 == 0 ? word & 0xFFFFU : word >> 16U);
}

std::uint32_t ColorRecordToPixel(const ColorRecord& in_order) {
  // A rule of the map layer replaces everything below.
  if (const auto& rule = map_layer().color_record_to_pixel) return rule(in_order);
  const auto value = [&in_order](std::size_t n) { return color_record_value(in_order, n); };
  // A negative first value means that cyan, magenta, yellow and black follow in values 1 to 4;
  // otherwise the first value is a colour index.
  if (value(0) < 0) {
    const Rgb rgb = cmyk_to_rgb(value(1), value(2), value(3), value(4));
    const std::uint32_t pixel = rgb_pixel(rgb.red, rgb.green, rgb.blue);
    if (!palette().has_palette) return pixel;
    // On a palette display the mixed colour becomes the nearest entry's index, while an index
    // record, further down, becomes its colour with the palette-relative flag.
    return palette_index_flag + static_cast<std::uint32_t>(palette_nearest_index(pixel));
  }
  Rgb colour;
  (void)palette_color_of(value(0), colour);
  return palette_relative_flag | rgb_pixel(colour.red, colour.green, colour.blue);
}

std::uint32_t colorrec_to_pixel(const ColorRecord& stored) {
  // The swap works in place, so it is done on a copy and the stored record keeps its order.
  ColorRecord in_order = stored;
  SwapColorRecord(in_order);
  return ColorRecordToPixel(in_order);
}

}  // namespace zor::window
