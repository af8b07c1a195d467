/*
 * Draws pictures as Windows metafiles by turning the dispatch's operations into calls of the
 * metafile writer. `wmf_open` works out the extent, from a measured graphic file or the current
 * page, and creates the file, in some cases under a scratch name; `wmf_begin` reports the page to
 * the kernel and `wmf_end` hands both names to `wmf_close`. One static `MetafileDriver`, reset at
 * each open, carries resolution, page size and current fill between calls. Colours and tiles must
 * be set before the shapes that use them, and `install_metafile_driver` must run before kinds 7
 * and 8 can be opened.
 */
#include "display/plot/metafile/metafile_driver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "display/kernel/output_calls.h"
#include "display/kernel/text_bridge.h"
#include "display/maps/pages.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/dispatch/image_resolution.h"
#include "display/plot/metafile/metafile_writer.h"
#include "display/plot/options/keywords.h"
#include "display/plot/replay/graphic_files.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/patterns.h"
#include "display/text/strokes/stroke_text.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/scratch.h"
#include "window/checked_calls/trace.h"
#include "window/colours/colours.h"

namespace zor::drawing::plot {
namespace {

constexpr int default_resolution = 500;
constexpr std::size_t polyline_points = 510;
// Room for the largest tile: 256 pixels take 32 bytes a row, and 256 such rows make 8192 bytes.
constexpr std::size_t tile_buffer = 8192;
constexpr int largest_tile = 256;
// In a Windows colour value a high byte of 2 asks for the closest match in the logical palette.
constexpr ColourValue palette_relative = 0x02000000U;

struct MetafileDriver {
  int kind = 7;
  std::string output;
  std::string scratch;
  bool no_output_name = false;
  int resolution = default_resolution;
  std::int32_t page_width = 0;
  std::int32_t page_height = 0;
  // The starting sizes of -1 match no real tile, so the first tile fill after an open builds its
  // brush.
  std::array<std::int32_t, 3> tile{0, -1, -1};  ///< number, height and width of the tile brush
  FillMode fill = FillMode::solid;
  bool open = false;
};

MetafileDriver& driver() {
  static MetafileDriver d;
  return d;
}

// Only kind 7 has a ceiling: 1200 becomes 500 there and stays 1200 for kind 8. Zero or less gives
// 500 for both.
int capped(int kind, int resolution) {
  if (resolution <= 0) return default_resolution;
  return kind == 7 ? std::min(resolution, default_resolution) : resolution;
}

/// A count of dots, held to what a metafile's extent can be.
std::int32_t dots(float value) {
  // Converting a float outside the integer's range is undefined, so NaN and infinities become 0
  // and the rest is held within two thousand million, just inside 32 bits. Fractions are cut off.
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, -2.0e9F, 2.0e9F));
}

// The extent of the metafile's window in dots, kept apart from the page size that the driver
// reports to the kernel.
struct Extent {
  std::int32_t window_width = 0;
  std::int32_t window_height = 0;
};

/// Measured mode: the graphic file's extent at the resolution, the window times SCALE.
std::optional<Extent> measured_extent(MetafileDriver& d, const std::string& input) {
  updcmn().input_name = ANAME(input, PathCode::optional_file);
  float scale = 1;
  (void)kwd_get_real("SCALE", scale);
  updcmn().output_scale = scale;
  std::int32_t resolution = d.resolution;
  (void)kwd_get_int("RESOLUTION", resolution);
  d.resolution = capped(d.kind, resolution);
  GraphicExtent measured = GRAEXT(updcmn().input_name);
  // Written as a negation so that NaN fails as well; `units[1]` is the divisor for everything
  // below.
  if (measured.status != 0 || !(measured.units[1] > 0)) return std::nullopt;
  GRAPCL(measured.box, measured.units[1]);
  const float u = measured.units[1];
  const float x2 = measured.box[2];
  const float y2 = measured.box[3];
  // A SCALE of 0 counts as 1 for the window, while the shared block keeps the value as read.
  const float s = scale == 0 ? 1.0F : scale;
  const auto r = static_cast<float>(d.resolution);
  // The window is the page times the scale: both must be had without clamping.
  const std::array<double, 4> inches{0, 0, x2 / u, y2 / u};
  // Taking the larger of 1 and the scale covers page and window in one test: SCALE 0.5 is tested
  // at the plain resolution, SCALE 3 at three times it.
  if (!extent_fits_page(inches, std::max(1.0F, std::abs(s)) * r, updcmn().input_name, 1)) {
    return std::nullopt;
  }
  // The page leaves the scale out and the window includes it. A box reaching 2000 at 1000 units an
  // inch and 500 dots an inch gives a page width of 1001; with SCALE 2 the window is 2001 wide, as
  // the extra dot is not scaled.
  d.page_width = dots(x2 / u * r) + 1;
  d.page_height = dots(y2 / u * r) + 1;
  return Extent{dots(s * (x2 / u * r) + 1), dots(s * (y2 / u * r) + 1)};
}

/// Page mode: the current page's extent at the resolution on a page 100 inches square.
Extent page_extent(MetafileDriver& d) {
  std::int32_t resolution = 0;
  if (kwd_get_int("RESOLUTION", resolution) == 0 && resolution > 0)
    d.resolution = capped(d.kind, resolution);
  float x2 = maps::VALPGE(11);
  float y2 = maps::VALPGE(12);
  const float units = maps::VALPGE(4);
  const float u = units > 0 ? units : 1;
  // The negated tests also catch NaN. One side out of range resets both, so 120 by 80 becomes 100
  // by 100.
  if (!(x2 > 0 && x2 <= 100) || !(y2 > 0 && y2 <= 100)) x2 = y2 = 100;
  const auto r = static_cast<float>(d.resolution);
  // The page is fixed at 100 inches square, 50000 dots at resolution 500, and only the window
  // follows the current page: 11 by 8.5 with units of 1 gives 5500 by 4250.
  d.page_width = d.page_height = 100 * d.resolution;
  return {dots(x2 / u * r), dots(y2 / u * r)};
}

std::int32_t wmf_open(std::int32_t kind, std::string_view name) {
  MetafileDriver& d = driver();
  // The reset drops whatever the previous picture left. The kind has to be stored before the
  // extents are worked out, because `capped` depends on it.
  d = MetafileDriver{};
  d.kind = kind;
  updcmn().output_scale = 1;
  std::string input;
  (void)kwd_get_string("INPUT", input);
  const bool blank = name.find_first_not_of(' ') == std::string_view::npos;
  std::optional<Extent> extent;
  // INPUT selects measured mode even when a name is given. A blank name without INPUT leaves the
  // extent empty and the open fails below, before any file has been made.
  if (blank || !input.empty()) {
    d.no_output_name = blank;
    if (!input.empty()) extent = measured_extent(d, input);
  } else {
    extent = page_extent(d);
  }
  if (!extent) return -1;
  d.output = blank ? "stdout" : std::string(name);
  // This only reports the size; the open carries on.
  if (kind == 7 && std::max(extent->window_width, extent->window_height) > windows_metafile_limit) {
    // The file could be made, but not a placeable metafile of a picture this large.
    NONFTL(
        "The picture is %1% x %2% units, more than the %3% a side of a placeable metafile; a "
        "lower RESOLUTION or a smaller page makes it fit.",
        extent->window_width, extent->window_height, windows_metafile_limit);
  }
  // Kind 7 goes through a scratch file every time, kind 8 only when the output is standard output
  // or a device. An empty `scratch` records that the output is written directly.
  const bool scratch = kind == 7 || d.output == "stdout" || wmf_names_a_device(d.output);
  d.scratch = scratch ? SCRNAM() : std::string();
  if (wmf_create(scratch ? d.scratch : d.output, kind, d.resolution, extent->window_width,
                 extent->window_height) == 0) {
    NONFTL("Error opening %1%.", d.output);
    // `open` is still false here, so a later `wmf_end` would not try to close the file.
    if (scratch) (void)ADELET(d.scratch);
    return -1;
  }
  d.open = true;
  return 0;
}

std::optional<DeviceDescription> wmf_begin() {
  MetafileDriver& d = driver();
  DeviceDescription description;
  description.width = d.page_width;
  description.height = d.page_height;
  description.resolution = d.resolution;
  description.words = {0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 4000, 1};
  std::int32_t image_resolution = 0;
  // IMGRES becomes a divisor by whole-number division: 500 over 150 gives 3. 500 over 300 gives 1,
  // and then the divisor already in force stays.
  if (kwd_get_int("IMGRES", image_resolution) == 0 && image_resolution > 0 &&
      d.resolution / image_resolution > 1)
    (void)set_image_resolution(d.resolution / image_resolution);
  TXBMOD(2);
  return description;
}

void wmf_end() {
  MetafileDriver& d = driver();
  // `wmf_close` runs only for an open file, and 0 from it means failure. `open` is cleared either
  // way, so a second end does not close again.
  if (d.open && wmf_close(d.output, d.scratch, d.no_output_name) == 0)
    NONFTL("Error writing %1%.", d.output);
  d.open = false;
  TXBMOD(2);
}

// Each step is one less than the piece length: 1000 points go out as points 0 to 509 and 509 to
// 999. The loop stops when only a shared end is left, so 510 points make one piece and a single
// point draws nothing.
void wmf_polyline(std::span<const OutputPoint> points) {
  // Longer lines go in pieces that share their ends.
  for (std::size_t at = 0; at + 1 < points.size(); at += polyline_points - 1)
    (void)wmf_draw_polyline(points.subspan(at, std::min(polyline_points, points.size() - at)));
}

void wmf_polygon(std::span<const OutputPoint> points) {
  (void)wmf_fill_polygon(points, driver().fill, false);
}

void SETLINECOLOR(const ColorRecord& colour) {
  window::trace_call("SETLINECOLOR");
  (void)wmf_set_line_colour(wmf_colour_value(colour));
}

// Width 0 is written as 1, but the caller's variable is left alone although the entry would allow
// a replacement.
void SETLINEWIDTH(std::int32_t& width) {
  window::trace_call("SETLINEWIDTH");
  (void)wmf_set_line_width(width == 0 ? 1 : width);
}

// Values other than 1 and 2 fall back to flat ends, just as the joins below fall back to mitred
// ones.
void SETVKLINECAP(std::int32_t& cap) {
  window::trace_call("SETVKLINECAP");
  (void)wmf_set_end_cap(cap == 1 ? cap_round : cap == 2 ? cap_square : cap_flat);
}

void SETVKLINEJOIN(std::int32_t& join) {
  window::trace_call("SETVKLINEJOIN");
  (void)wmf_set_join(join == 1 ? join_round : join == 2 ? join_bevel : join_mitre);
}

// Besides setting the colour this ends a tile fill, since `wmf_polygon` reads the mode from the
// driver state.
void SETFILLCOLOR(const ColorRecord& colour) {
  window::trace_call("SETFILLCOLOR");
  (void)wmf_set_fill_colour(wmf_colour_value(colour));
  driver().fill = FillMode::solid;
}

void WMFSFP(std::int32_t) { window::trace_call("WMFSFP"); }

// Each word of `bits` carries one byte of the tile in its low 8 bits, and rows are padded to 32
// bits. A tile 40 wide and 10 high has 8 bytes a row and needs 80 words.
void WMFLTL(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> bits) {
  window::trace_call("WMFLTL");
  // Negative sizes would turn into huge values in the unsigned arithmetic below.
  if (width < 1 || height < 1) return;
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  // Taking `first` beyond the end of a span is undefined, so a tile with too few words is ignored.
  if (bits.size() < stride * static_cast<std::size_t>(height)) return;
  std::vector<std::uint8_t> rows;
  rows.reserve(stride * static_cast<std::size_t>(height));
  std::ranges::transform(bits.first(stride * static_cast<std::size_t>(height)),
                         std::back_inserter(rows),
                         [](std::int32_t word) { return static_cast<std::uint8_t>(word); });
  (void)symbols::pat_define(tile, width, height, rows);
}

/// A new tile brush from the slot's bitmap, its rows repacked to 2 bytes as monochrome bitmaps
/// want them.
void build_tile_brush(std::int32_t tile, std::int32_t width, std::int32_t height) {
  int w = std::min(width, largest_tile);
  int h = std::min(height, largest_tile);
  // The sign and the offset of 10000 choose the fill mode in `WMFSTL`; the slot is what remains,
  // so 5, -5 and 10005 all use slot 5.
  int slot = std::abs(tile);
  if (slot > 10000) slot -= 10000;
  std::vector<std::uint8_t> stored(tile_buffer);
  if (symbols::pat_get(slot, 0, w, h, stored) != 0 || w < 1 || h < 1) return;
  // Stored rows are padded to 4 bytes and the brush's rows to 2: a width of 40 takes 8 and 6
  // bytes. The brush row is never the longer one, so copying its length from each stored row drops
  // only padding.
  const auto from_stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  const auto to_stride = (static_cast<std::size_t>(w) + 15) / 16 * 2;
  metafiles::MonochromeBitmap bitmap{w, h, static_cast<int>(to_stride), {}};
  bitmap.bits.assign(to_stride * static_cast<std::size_t>(h), 0);
  for (std::size_t r = 0; r < static_cast<std::size_t>(h); ++r)
    std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(r * from_stride), to_stride,
                bitmap.bits.begin() + static_cast<std::ptrdiff_t>(r * to_stride));
  (void)wmf_set_tile_brush(bitmap);
}

void WMFSTL(std::int32_t tile, std::int32_t width, std::int32_t height, const ColorRecord& ones,
            const ColorRecord& zeros) {
  window::trace_call("WMFSTL");
  MetafileDriver& d = driver();
  // The brush is rebuilt only when number, height or width changes. The colours are sent on each
  // call, since the same tile may come with new ones.
  if (d.tile != std::array{tile, height, width}) {
    d.tile = {tile, height, width};
    build_tile_brush(tile, width, height);
  }
  (void)wmf_set_tile_colours(wmf_colour_value(zeros), wmf_colour_value(ones));
  // The tile number picks the mode: 10005 fills solid, -5 leaves the tile's background
  // transparent, 5 paints it opaque.
  d.fill = tile > 10000 ? FillMode::solid
           : tile < 0   ? FillMode::transparent_tile
                        : FillMode::opaque_tile;
}

void wmf_text(const OutputText& text) {
  std::vector<std::int32_t> codes;
  codes.reserve(text.characters.size());
  // The cast makes bytes above 127 negative on every platform, whatever the sign of plain `char`:
  // byte 200 is passed as -56.
  for (const char c : text.characters)
    codes.push_back(static_cast<signed char>(c));
  text::EMTEXT(codes);
}

// Refuses every font, so the kernel is told each time that the driver cannot use it.
std::int32_t wmf_font_encoding(std::int32_t) { return -1; }

std::int32_t wmf_page_extent(std::int32_t x, std::int32_t y) { return wmf_resize(x, y); }

void wmf_cell_array(const ImageCells& cells) {
  (void)wmf_draw_image(cells.x, cells.y, cells.width, cells.height, cells.columns, cells.rows,
                       cells.pixels);
}

void DRAWDOT(OutputPoint at, std::int32_t size, const ColorRecord& colour) {
  window::trace_call("DRAWDOT");
  (void)wmf_set_line_colour(wmf_colour_value(colour));
  (void)wmf_draw_dot(at.x, at.y, size);
}

// Entries not named here stay null and the dispatch skips them. As `clip` is among them, `UPDCLP`
// reaches this driver only through `window_extent`. The table has static storage, which
// `register_driver` needs because it keeps the address.
constexpr DriverOperations metafile_operations{
    .open = wmf_open,
    .begin = wmf_begin,
    .end = wmf_end,
    .line = wmf_polyline,
    .line_colour = SETLINECOLOR,
    .line_width = SETLINEWIDTH,
    .line_cap = SETVKLINECAP,
    .line_join = SETVKLINEJOIN,
    .polygon = wmf_polygon,
    .fill_colour = SETFILLCOLOR,
    .solid_fill = WMFSFP,
    .load_tile = WMFLTL,
    .tile_fill = WMFSTL,
    .text = wmf_text,
    .encode = wmf_font_encoding,
    .window_extent = wmf_page_extent,
    .cells = wmf_cell_array,
    .dot = DRAWDOT,
};

}  // namespace

// Packs a colour with red in the lowest byte, then green, then blue: 255, 128, 0 gives 255 + 256 *
// 128 = 33023. A negative index marks a process colour, which is converted directly and carries no
// palette flag.
metafiles::ColourValue wmf_colour_value(const ColorRecord& record) {
  const auto f = symbols::ColourFields::of(record);
  if (f.index < 0) {
    const auto rgb = window::cmyk_to_rgb(f.cyan, f.magenta, f.yellow, f.black);
    return static_cast<ColourValue>(rgb.red + 256 * rgb.green + 65536 * rgb.blue);
  }
  // Index 0 is white and 1 is black without a look at the palette; other indexes are looked up.
  window::Rgb rgb{255, 255, 255};
  if (f.index == 1) {
    rgb = {0, 0, 0};
  } else if (f.index != 0) {
    (void)window::palette_color_of(f.index, rgb);
  }
  return static_cast<ColourValue>(rgb.red + 256 * rgb.green + 65536 * rgb.blue) | palette_relative;
}

// Glyph bitmaps arrive through `glyph_calls` instead of the operations table, so they do not pass
// through the dispatch's check of the open kind.
void WMFMOV(std::span<const std::uint8_t> bitmap, int words_per_row, int rows,
            const ColorRecord& colour, std::int32_t x, std::int32_t y) {
  (void)wmf_draw_glyph_runs(bitmap, words_per_row, rows, x, y, wmf_colour_value(colour));
}

void install_metafile_driver() {
  register_driver(kind::placeable_metafile, kind::enhanced_metafile, metafile_operations);
  glyph_calls().metafile_bitmap = WMFMOV;
}

}  // namespace zor::drawing::plot
