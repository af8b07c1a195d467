// The colour-map switch and the plot-file colour allocation. The switch gives raster display one
// set of colour operations whatever the target: device kind 1041 routes them to the output
// drivers' device colour table, 9999 to the workstation window's palette. The plot-file writer
// keeps a palette of its own in the colour map, every entry free: opened when the writer starts,
// set from colour records, and asked for the nearest entry of a record (or four percentage bytes
// in byte mode).
//
//   cmap_set_device(switch_device::window);
//   std::vector<std::int32_t> pixels(3);
//   (void)cmap_rgb_pixels(pixels, red, green, blue, 0);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "display/symbols/colour_models.h"
#include "display/symbols/device_colours.h"

namespace zor::symbols {

namespace switch_device {
inline constexpr int none = -1;
inline constexpr int output_drivers = 1041;
inline constexpr int window = 9999;
}  // namespace switch_device

/// The window palette's operations behind device kind 9999; the window layer's own unless a test
/// puts recorders in their place.
struct WindowPalette {
  std::function<window::PixelFormat()> pixel_format = window::display_pixel_format;
  std::function<void(std::span<std::uint32_t> pixels, std::span<const std::uint8_t> red,
                     std::span<const std::uint8_t> green, std::span<const std::uint8_t> blue)>
      allocate_image_colours = [](auto pixels, auto red, auto green, auto blue) {
        (void)window::allocate_9999_image_colors(pixels, red, green, blue);
      };
  std::function<void(std::span<std::int32_t>)> map_indexes = window::palette_map_indexes;
  std::function<void(std::span<std::int32_t>)> strip_flags = window::palette_strip_flags;
};
[[nodiscard]] WindowPalette& window_palette();

/// Stores the kind, whatever it is; 0.
int cmap_set_device(int kind);
[[nodiscard]] inline int cmap_dev_none() { return 0; }
[[nodiscard]] int cmap_device();

// Each operation below returns 1, or -1 without doing anything while the kind is neither 1041
// nor 9999.
[[nodiscard]] int cmap_query_caps(DeviceCaps& caps);
/// Stores a level that is not negative; 0.
int cmap_set_level(float value);
/// 0.75 at start.
[[nodiscard]] float cmap_get_level();
/// One pixel value a colour; the window first empties its free entries that are not in use
/// unless `keep` is set.
[[nodiscard]] int cmap_rgb_pixels(std::span<std::int32_t> pixels, std::span<const std::uint8_t> red,
                                  std::span<const std::uint8_t> green,
                                  std::span<const std::uint8_t> blue, int keep);
[[nodiscard]] int cmap_index_pixels(std::span<std::int32_t> pixels);
/// Pixel values as they are written out.
[[nodiscard]] int cmap_pixels_cmyk(std::span<std::int32_t> pixels);

/// Hands the colour map over again, as before a prompt: the map's canvases of class 1 first
/// release their colours (`CMREL`).
void CMRSET(int canvas);

// The plot-file colour allocation.
/// The palette size from the first digitizer colour count: 0 gives 1024, below 5 gives 5.
[[nodiscard]] int plot_palette_size(int colours);
/// 0 opened, or ignored while locked; -1 when the palette cannot be laid out.
[[nodiscard]] int CLROPN();
/// Sets an entry from a component record; nothing while locked.
void CLRSET(int entry, const ColorRecord& record);
/// The palette index of a record (a device record its own index), or in byte mode four bytes;
/// 1 while locked. `value` keeps bytes 2 and 3 of a device record in byte mode.
void CLRIDX(const ColorRecord& record, std::int32_t& value);
/// -1 when opened; otherwise locks the allocation for the process and gives 0.
[[nodiscard]] int CLRLCK();
void clr_bytes_on();
void clr_bytes_off();
/// 1 opened, -1 failed.
[[nodiscard]] int clr_open();
void clr_set(int entry, const ColorRecord& record);
[[nodiscard]] std::int32_t clr_idx(const ColorRecord& record);
/// Percentages of C, M, Y, K in bytes 0 to 3; for a device record 255 and the index's low byte.
void clr_bytes(const ColorRecord& record, std::array<std::uint8_t, 4>& bytes);

}  // namespace zor::symbols
