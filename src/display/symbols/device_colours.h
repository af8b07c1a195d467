// The device colour table: colour records to the pixel values that the output drivers write, in
// one of three models: a palette laid out by the colour map and announced to the driver entry by
// entry (`UPDCLT` of the output dispatch), packed CMYK values, or black and white by a threshold.
// Opening it makes it the target of the colour-map switch (device kind 1041).
//
//   if (CMPOPN(ColourModel::palette, 256, 216, 24) == 0) {  // 8 standard, 6^3 cube, 24 free
//     std::int32_t pixel = 0;
//     CMPIDX(record, pixel);
//   }
#pragma once

#include <cstdint>
#include <span>

#include "display/symbols/colour_models.h"

namespace zor::symbols {

/// The models; two device colours turn either into `two_colour`.
enum class ColourModel : int { closed = 0, palette = 1, packed_cmyk = 2, two_colour = 3 };

/// 0 opened, or ignored while locked; -1 for another model or a failed layout.
[[nodiscard]] int CMPOPN(ColourModel model, int device_colours, int cube_request, int free_request);
/// Sets a palette entry below the end of the free region from a component record.
void CMPSET(int entry, const ColorRecord& record);
/// The pixel value of a colour; 1 for a component colour while the table is locked.
void CMPIDX(const ColorRecord& record, std::int32_t& pixel);
struct CmykReals {
  float cyan = 0, magenta = 0, yellow = 0, black = 0;
};
/// The components of a packed CMYK value, 0..32000.
[[nodiscard]] CmykReals CMPGET(std::uint32_t pixel);
/// -1 when the table is open; otherwise locks it for the process and gives 0.
[[nodiscard]] int CMPLCK();

// The value-form cores.
/// 1 opened, -1 failed.
[[nodiscard]] int cmp_open(ColourModel model, int device_colours, int cube_request,
                           int free_request);
void cmp_set(int entry, const ColorRecord& record);
[[nodiscard]] std::int32_t cmp_idx(const ColorRecord& record);
/// A pixel for a raster colour: a free entry first, the nearest one when none is free.
[[nodiscard]] std::int32_t cmp_rgb_pixel(int red, int green, int blue);

/// Components 0..32000 as C, M, Y, K bytes from the high byte down.
[[nodiscard]] std::uint32_t cmyk_pack(const ColourFields& fields);
[[nodiscard]] inline CmykReals cmyk_unpack(std::uint32_t pixel) { return CMPGET(pixel); }
/// (255 - red) << 24 | (255 - green) << 16 | (255 - blue) << 8.
[[nodiscard]] std::uint32_t rgb_pack_inverse(int red, int green, int blue);
/// 0 (white) when the weighted grey passes 127, else 1 (black).
[[nodiscard]] std::int32_t rgb_to_grey(int red, int green, int blue);

// Device kind 1041 of the colour-map switch.
struct DeviceCaps {
  int direct = 0;
  int grey_levels = 0;
  int cube_entries = 0;
  int free_entries = 0;
  friend bool operator==(const DeviceCaps&, const DeviceCaps&) = default;
};
[[nodiscard]] DeviceCaps cmp_query_caps();
int cmp_rgb_pixels(std::span<std::int32_t> pixels, std::span<const std::uint8_t> red,
                   std::span<const std::uint8_t> green, std::span<const std::uint8_t> blue);
inline int cmp_index_pixels(std::span<std::int32_t>) { return 1; }
/// Each 0x00BBGGRR value becomes the packed CMYK value of its colour.
int cmp_pixels_cmyk(std::span<std::int32_t> values);

}  // namespace zor::symbols
