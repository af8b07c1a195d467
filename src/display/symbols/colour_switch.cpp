/*
 * Gives raster code one set of colour calls and keeps the palette used when plot files are
 * written. A stored device kind steers the cmap_ calls here either to the cmp_ functions or to the
 * operations in window_palette, and with neither kind set the pixel and capability calls return
 * -1. The plot side works directly on the shared colour map: clr_open lays it out, clr_set changes
 * entries and clr_idx looks them up, so opening has to come first. The capitalised CLR calls add
 * the lock and byte mode on top of those cores, which ignore both. All state is process-wide and
 * has no locking between threads.
 */
#include "display/symbols/colour_switch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "display/maps/canvases.h"
#include "display/symbols/colour_map.h"
#include "platform/vkbase/window_services.h"
#include "zorlib/digitizer/digitizer_environment.h"

namespace zor::symbols {
namespace {

struct SwitchState {
  int device = switch_device::none;
  float level = 0.75F;
};

SwitchState& current() {
  static SwitchState state;
  return state;
}

// `opened` and `locked` exclude each other: CLRLCK refuses once `opened` is set, and CLROPN
// returns early while `locked` is set. Neither is cleared again, so whichever is set first holds
// for the process. A failed CLROPN sets neither.
struct PlotColours {
  bool opened = false;
  bool locked = false;
  bool bytes = false;
  int size = 0;
};

PlotColours& plot() {
  static PlotColours state;
  return state;
}

bool on_window() { return current().device == switch_device::window; }
bool on_drivers() { return current().device == switch_device::output_drivers; }

/// A 32-bit word as four bytes in memory order.
std::array<std::uint8_t, 4> bytes_of(std::int32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &value, bytes.size());
  return bytes;
}
std::int32_t value_of(const std::array<std::uint8_t, 4>& bytes) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data(), bytes.size());
  return value;
}

}  // namespace

WindowPalette& window_palette() {
  static WindowPalette operations;
  return operations;
}

void CMRSET(int canvas) {
  constexpr int map_class = 1;
  // A canvas of 0 or below, or one of another class, skips only the release; the close and open
  // calls run regardless.
  if (canvas > 0 && drawing::maps::canvas_class_of(canvas) == map_class) window::CMREL(canvas);
  CMCLOS();
  CMOPEN();
}

int cmap_set_device(int kind) {
  current().device = kind;
  return 0;
}

int cmap_device() { return current().device; }

int cmap_query_caps(DeviceCaps& caps) {
  if (on_drivers()) {
    caps = cmp_query_caps();
    caps.grey_levels = 0;
    return 1;
  }
  if (!on_window()) return -1;
  // True colour reports 1 << 24 = 16777216 as free entries, with no greys or cube. When the result
  // is -1, `caps` keeps its old contents.
  if (window_palette().pixel_format().true_colour != 0) {
    caps = {1, 0, 0, 1 << 24};
  } else {
    caps = {0, cmap_grey_count(), cmap_cube_size(), cmap_free_count()};
  }
  return 1;
}

int cmap_set_level(float value) {
  // The comparison also rejects a value that is not a number, and the result is 0 even when
  // nothing was stored.
  if (value >= 0) current().level = value;
  return 0;
}

float cmap_get_level() { return current().level; }

int cmap_rgb_pixels(std::span<std::int32_t> pixels, std::span<const std::uint8_t> red,
                    std::span<const std::uint8_t> green, std::span<const std::uint8_t> blue,
                    int keep) {
  if (on_drivers()) return cmp_rgb_pixels(pixels, red, green, blue);
  if (!on_window()) return -1;
  if (keep == 0) cmap_release_unused();
  // The palette call writes unsigned words, so a zeroed buffer as long as `pixels` stands in
  // between. Every pixel is then overwritten with the same bits, or with 0 where the call wrote
  // nothing.
  std::vector<std::uint32_t> values(pixels.size());
  window_palette().allocate_image_colours(values, red, green, blue);
  std::ranges::transform(values, pixels.begin(),
                         [](std::uint32_t v) { return std::bit_cast<std::int32_t>(v); });
  return 1;
}

int cmap_index_pixels(std::span<std::int32_t> pixels) {
  if (on_drivers()) return cmp_index_pixels(pixels);
  if (!on_window()) return -1;
  window_palette().map_indexes(pixels);
  return 1;
}

int cmap_pixels_cmyk(std::span<std::int32_t> pixels) {
  if (on_drivers()) return cmp_pixels_cmyk(pixels);
  if (!on_window()) return -1;
  window_palette().strip_flags(pixels);
  return 1;
}

int plot_palette_size(int colours) {
  if (colours == 0) return 1024;
  // The floor of 5 leaves room for the five fixed colours that clr_open sets.
  return std::max(colours, 5);
}

int clr_open() {
  PlotColours& p = plot();
  p.size = plot_palette_size(DVICLR()[0]);
  cmap_set_threshold(0);
  ColourMapLayout layout{.total = p.size, .maximum = p.size};
  if (cmap_layout_plain(layout) < 0) return -1;
  // Entries 0 to 4 become white, black, red, green and blue; CLRSET may replace them later.
  constexpr std::array<RgbBytes, 5> first{
      {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
  for (std::size_t i = 0; i < first.size(); ++i)
    (void)cmap_set_entry(static_cast<int>(i), first[i].red, first[i].green, first[i].blue);
  return 1;
}

int CLROPN() {
  PlotColours& p = plot();
  if (p.locked) return 0;
  if (clr_open() < 0) return -1;
  p.opened = true;
  return 0;
}

void clr_set(int entry, const ColorRecord& record) {
  const ColourFields f = ColourFields::of(record);
  // A device record carries an index and no colour to store, and entries from cmap_ramp_start
  // upwards are not open to change.
  if (f.index >= 0 || entry < 0 || entry >= cmap_ramp_start()) return;
  const Rgb c = cmyk_to_rgb(f.cyan, f.magenta, f.yellow, f.black);
  (void)cmap_set_entry(entry, c.red, c.green, c.blue);
}

void CLRSET(int entry, const ColorRecord& record) {
  if (!plot().locked) clr_set(entry, record);
}

std::int32_t clr_idx(const ColorRecord& record) {
  const ColourFields f = ColourFields::of(record);
  if (f.index >= 0) return f.index;
  const Rgb c = cmyk_to_rgb(f.cyan, f.magenta, f.yellow, f.black);
  // Takes the nearest existing entry and never adds one, unlike palette_entry of the device table.
  const int entry = cmap_match(c.red, c.green, c.blue).index;
  cmap_mark_in_use(entry);
  return entry;
}

void clr_bytes(const ColorRecord& record, std::array<std::uint8_t, 4>& bytes) {
  const ColourFields f = ColourFields::of(record);
  if (f.index >= 0) {
    bytes[0] = 255;
    bytes[1] = static_cast<std::uint8_t>(f.index & 0xFF);
    return;
  }
  // Integer division drops the remainder: 32000 gives 100, 16000 gives 50 and 319 gives 0.
  const auto percent = [](int component) { return static_cast<std::uint8_t>(component / 320); };
  bytes = {percent(f.cyan), percent(f.magenta), percent(f.yellow), percent(f.black)};
}

void CLRIDX(const ColorRecord& record, std::int32_t& value) {
  const PlotColours& p = plot();
  // The lock is tested before byte mode and covers device records too, so both kinds give 1.
  if (p.locked) {
    value = 1;
  } else if (p.bytes) {
    // Starts from the caller's word because clr_bytes writes just two bytes for a device record;
    // `value` must therefore be initialised in byte mode.
    std::array<std::uint8_t, 4> bytes = bytes_of(value);
    clr_bytes(record, bytes);
    value = value_of(bytes);
  } else {
    value = clr_idx(record);
  }
}

int CLRLCK() {
  PlotColours& p = plot();
  if (p.opened) return -1;
  p.locked = true;
  return 0;
}

void clr_bytes_on() { plot().bytes = true; }
void clr_bytes_off() { plot().bytes = false; }

}  // namespace zor::symbols
